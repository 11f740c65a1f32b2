#pragma once

#include <QImage>
#include <QLabel>
#include <QVariant>

class QMimeData;

// The photo well of the player inspector. A dropped file is not shown by the
// drop itself: the view keeps the file's path as its represented object and
// sends its action; the owner stores the path in the player, and the well
// shows the new photo through its binding.
class PlayerImageView : public QLabel {
    Q_OBJECT
public:
    explicit PlayerImageView(QWidget* parent = nullptr);

    // The path of the last dropped file (text), or nothing.
    QVariant representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object) { m_representedObject = object; }

    // The shown picture, scaled proportionally to fit; a null image shows none.
    QImage image() const { return m_image; }
    void setImage(const QImage& image);

    // Takes the first file URL of data as the represented object (nothing
    // when data holds no file URL). False only without data.
    bool performDragOperation(const QMimeData* data);

signals:
    // Sent after a drop has set the represented object.
    void action(PlayerImageView* sender);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePixmap();

    QVariant m_representedObject;
    QImage m_image;
};
