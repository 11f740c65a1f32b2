#pragma once

#include "TSRowViews.h"
#include "TSSocialItem.h"
#include "TSTextFields.h"

#include <QColor>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class TSSocialMediaConnection;

// The cell of one post: the author's picture and names, the date, the text,
// the service logo, the media image (small normally, large in the detail
// state) and the hover controls (approve, reject, show now).
class TSSocialTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit TSSocialTableCellView(QWidget* parent = nullptr);
    ~TSSocialTableCellView() override;

    // Fills the pictures: the item's when it has them, else they are fetched
    // through the connection ("UserIcon" shows meanwhile). A fetch that ends
    // after the cell shows another item writes into the item only.
    void configureCellForTwitterItem(const TSSocialItemPtr& item, bool approved, TSSocialMediaConnection* connection);
    TSSocialItemPtr item() const { return m_item.lock(); }

    void setSelected(bool selected, bool toggleDetailed);
    bool isSelected() const { return m_selected; }
    virtual void setMouseInside(bool inside);
    bool mouseInside() const { return m_mouseInside; }
    void setShowsControlsOnHover(bool shows);
    bool showsControlsOnHover() const { return m_showsControlsOnHover; }

    QLabel* screenNameField() const { return m_screenNameField; }
    QLabel* dateField() const { return m_dateField; }
    TSFadeoutTextField* textualContentField() const { return m_textualContentField; }
    QLabel* presentableNameField() const { return m_presentableNameField; }
    QLabel* typeImageView() const { return m_typeImageView; }
    QLabel* linkedMediaImageView() const { return m_linkedMediaImageView; }
    QLabel* tweetSmallImage() const { return m_tweetSmallImage; }
    QLabel* twitterSmallImage() const { return m_twitterSmallImage; }
    QPushButton* approveButton() const { return m_approveButton; }
    QPushButton* disapproveButton() const { return m_disapproveButton; }
    QPushButton* showNowButton() const { return m_showNowButton; }
    QWidget* hoverItemsView() const { return m_hoverItemsView; }
    QLabel* profilePictureImageView() const { return m_profilePictureImageView; }
    // The opacity of the large media image (0 hidden, 1 shown).
    double linkedMediaOpacity() const;
    void setLinkedMediaOpacity(double opacity);
    // Fades the large media image in.
    void fadeInLinkedMedia();

    static void showImage(QLabel* view, const QImage& image);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    virtual void selectionChanged(bool selected, bool toggleDetailed);

    QLabel* m_screenNameField;
    QLabel* m_dateField;
    TSFadeoutTextField* m_textualContentField;
    QLabel* m_presentableNameField;
    QLabel* m_typeImageView;
    QLabel* m_linkedMediaImageView;
    QLabel* m_tweetSmallImage;
    QLabel* m_twitterSmallImage;
    QPushButton* m_approveButton;
    QPushButton* m_disapproveButton;
    QPushButton* m_showNowButton;
    QWidget* m_hoverItemsView;
    QLabel* m_profilePictureImageView;
    QGraphicsOpacityEffect* m_linkedMediaOpacity;
    bool m_mouseInside = false;
    bool m_showsControlsOnHover = false;
    bool m_selected = false;
    std::weak_ptr<TSSocialItem> m_item;
    quint64 m_configuration = 0;
};

// The cell of a post with a media image beside its text.
class TSMediaSocialTableCellView : public TSSocialTableCellView {
    Q_OBJECT
public:
    explicit TSMediaSocialTableCellView(QWidget* parent = nullptr);
    QLabel* mediaImageView() const { return m_mediaImageView; }
    void setMouseInside(bool inside) override;

protected:
    void selectionChanged(bool selected, bool toggleDetailed) override;

private:
    QLabel* m_mediaImageView;
};

// The row of the available list: a faint bar of its colour at its left edge.
class TSSocialMediaRowView : public TSInsetSeparatorTableRowView {
    Q_OBJECT
public:
    explicit TSSocialMediaRowView(const QColor& backgroundColor, QWidget* parent = nullptr);
    QColor bgColor() const { return m_bgColor; }
    // The bar's rectangle in the bounds.
    static QRectF barRect(const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_bgColor;
};

// The holder of a row's view in a list: the view follows its size, moved
// sideways by the offset while the row slides in.
class TSSocialRowHolder : public QWidget {
    Q_OBJECT
public:
    explicit TSSocialRowHolder(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }
    int offset() const { return m_offset; }
    void setOffset(int offset);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    int m_offset = 0;
};

// The lists of the module: no grid, the system background.
class TSSocialTableView : public QListWidget {
    Q_OBJECT
public:
    enum class RowAnimation { None, SlideUp, SlideDown, SlideLeft, SlideRight };
    // Milliseconds a row animation runs.
    static constexpr int rowAnimationDuration = 200;

    explicit TSSocialTableView(QWidget* parent = nullptr);
    // The cell of a row without making one; null when the row has none.
    TSSocialTableCellView* cellAtRow(int row) const;
    // Rows span the list's width.
    void fitRowsToWidth();
    // A row of the view at the row: it opens (slide down or up) or comes
    // in from the side (slide left: from the right edge).
    void insertAnimatedRow(int row, QWidget* view, int height, RowAnimation animation);
    // The row goes at once (the rows keep their places in the list); a
    // picture of it closes up or leaves by the side meanwhile.
    void removeAnimatedRow(int row, RowAnimation animation);
    // Row animations still running.
    int runningRowAnimations() const { return *m_running; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void track(QVariantAnimation* animation);
    // Shared with the animations: the last may go while the view does.
    std::shared_ptr<int> m_running = std::make_shared<int>(0);
};
