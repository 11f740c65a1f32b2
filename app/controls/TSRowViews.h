#pragma once

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

#include "TSTextFields.h"


class QAbstractItemView;
class TSTransition;

// A row with a separator line along its bottom, 30 points in from the left;
// none while selected.
class TSInsetSeparatorTableRowView : public TSTableRowView {
    Q_OBJECT
public:
    explicit TSInsetSeparatorTableRowView(QWidget* parent = nullptr);
    void setSeparatorLineColor(const QColor& color) { m_sepLineColor = color; update(); }
    QColor separatorLineColor() const { return m_sepLineColor; }
    void drawSeparatorInRect(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_sepLineColor;
};

// A playlist row: its selection a gradient of the selected-control colour
// while its list has focus, of light gray otherwise.
class TSPlaylistTableRowView : public TSTableRowView {
    Q_OBJECT
public:
    using TSTableRowView::TSTableRowView;
    void drawSelectionInRect(QPainter& painter) const;
    static void drawSelection(QPainter& painter, const QRectF& rect, bool emphasized);
    static QColor selectionTop(bool emphasized);
    static QColor selectionBottom(bool emphasized);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A row of the slide-build list: builds that run together are drawn as one
// capsule over their rows.
// The rows of the playlist outlines and contents tables: a selected row is
// drawn with the playlist row's selection, emphasized while its view has
// the focus, and its text in the highlighted text colour.
class TSPlaylistRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Makes the delegate the view's, and keeps the style's own selection
    // colour out of the row (the branch area of an outline included).
    static void install(QAbstractItemView* view, TSPlaylistRowDelegate* delegate);
    // The text colour of a selected row.
    static QColor selectedTextColor(bool emphasized);

protected:
    // The row's background alone (its selection, or the style's panel),
    // without the item's text and icon: for cells that draw their own.
    void paintBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

class TSBuildInOutTableRowView : public TSTableRowView {
    Q_OBJECT
public:
    using TSTableRowView::TSTableRowView;
    std::shared_ptr<TSTransition> transition() const { return m_transition.lock(); }
    void setTransition(const std::shared_ptr<TSTransition>& transition) { m_transition = transition; update(); }
    bool joinsAbove() const;
    bool joinsBelow() const;
    // The row's part of the capsule (x + 20 to x + w - 10).
    QPainterPath pathForRect(const QRectF& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::weak_ptr<TSTransition> m_transition;
};

// A cue-sheet cell whose fire button shows only while the pointer is over it.
class TSCueSheetTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit TSCueSheetTableCellView(QWidget* parent = nullptr);
    QLabel* labelField() const { return m_labelField; }
    void setLabelField(QLabel* field) { m_labelField = field; }
    QPushButton* fireCueButton() const { return m_fireCueButton; }
    void setFireCueButton(QPushButton* button) { m_fireCueButton = button; }
    bool mouseInside() const { return m_mouseInside; }
    void setMouseInside(bool inside);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<QLabel> m_labelField;
    QPointer<QPushButton> m_fireCueButton;
    bool m_mouseInside = false;
};

// The media bin outline's cell with its zone label.
class TSMediaOutlineCellView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QLabel* zoneLabel() const { return m_zoneLabel; }
    void setZoneLabel(QLabel* label) { m_zoneLabel = label; }

private:
    QPointer<QLabel> m_zoneLabel;
};

// An image well that holds the file URL of the image it shows: chosen in
// an open panel on a click, or dropped on it.
class TSImagePathView : public QLabel {
    Q_OBJECT
public:
    explicit TSImagePathView(QWidget* parent = nullptr);
    // The stored file URL (not the image).
    QVariant objectValue() const { return m_fileURL.isEmpty() ? QVariant() : QVariant(m_fileURL); }
    // A URL or a path; anything else leaves no URL and the image as it was.
    void setObjectValue(const QVariant& value);
    QImage image() const { return m_image; }
    // The open panel, replaceable for tests: the chosen path or empty.
    static void setOpenPanel(std::function<QString(QWidget*)> panel);
    // The regular files of dropped URLs, hidden names left out.
    static QStringList validFilesFromImport(const QList<QUrl>& urls);
    // Takes the first valid file of a drop; true when one was taken.
    bool concludeDrop(const QList<QUrl>& urls);

signals:
    void action(TSImagePathView* sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QUrl m_fileURL;
    QImage m_image;
};

// The message module's transition button: a rounded, filled pop-up.
class TSTransitionPopUpButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TSPopUpImageView;

class TSPopUpImageViewDelegate {
public:
    virtual ~TSPopUpImageViewDelegate() = default;
    // The menu to show for the click; the delegate keeps it.
    virtual QMenu* menuForEvent(QMouseEvent* event, TSPopUpImageView* sender) = 0;
};

// A preview in the output's aspect ratio with a small triangle; a click
// opens the delegate's menu.
class TSPopUpImageView : public QWidget {
    Q_OBJECT
public:
    explicit TSPopUpImageView(QWidget* parent = nullptr);
    void setDelegate(TSPopUpImageViewDelegate* delegate) { m_delegate = delegate; }
    void setMenuActionTarget(QObject* target) { m_menuActionTarget = target; }
    QObject* menuActionTarget() const { return m_menuActionTarget; }
    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    // The output frame fitted into the view less the 12-point strip.
    QRectF imageRect() const;
    QPainterPath trianglePath() const;
    QMenu* shownMenu() const { return m_shownMenu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TSPopUpImageViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_menuActionTarget;
    QPointer<QMenu> m_shownMenu;
    QImage m_image;
};
