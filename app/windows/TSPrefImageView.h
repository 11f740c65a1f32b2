#pragma once

// An image view with a click menu, and the logo well of the preferences.

#include <QImage>
#include <QLabel>
#include <QList>
#include <QAction>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;

// Clicking shows a "Tools" menu of the hidden items given to it, last first.
class TSImageView : public QLabel {
    Q_OBJECT
public:
    explicit TSImageView(QWidget* parent = nullptr);

    QColor strokeColor() const { return m_strokeColor; }
    QColor fillColor() const { return m_fillColor; }
    bool mouseIsOver() const { return m_mouseIsOver; }
    // The items the menu offers (the tool strip's items that do not fit).
    void setHiddenItems(const QList<QAction*>& items)
    {
        m_hiddenItems.clear();
        for (QAction* item : items)
            m_hiddenItems.append(item);
    }
    virtual QMenu* menuForEvent();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void setMouseIsOver(bool over);

private:
    QColor m_strokeColor;
    QColor m_fillColor;
    bool m_mouseIsOver = false;
    QList<QPointer<QAction>> m_hiddenItems;
};

// The logo well: shows the general settings' logo file, takes a dropped
// image or video file, and offers add, change, remove and reveal.
class TSPrefImageView : public TSImageView {
    Q_OBJECT
public:
    // The file chooser of "add": the chosen path, or empty when cancelled.
    using FileChooser = std::function<QString(const QString& prompt, const QString& title, const QStringList& types)>;

    explicit TSPrefImageView(QWidget* parent = nullptr);

    QImage logoImage() const { return m_logoImage; }
    void setLogoImage(const QImage& image);
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QMenu* menuForEvent() override;
    void addImage();
    void removeImage();
    void showInFinder();
    // A preview of the logo file, made off the main thread.
    void refreshLogoImage();
    // Drops of file URLs: the last importable file becomes the logo.
    bool dropFileURLs(const QList<QUrl>& urls);

signals:
    void logoImageChanged(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_logoImage;
    FileChooser m_chooser;
    quint64 m_request = 0;
    QPointer<QMenu> m_menu;
};
