#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class QMimeData;
class TSObject;
class TSSportsImageView;

// Where a sports picture view hands the drops it receives.
class TSSportsImageViewDragSourceProtocol {
public:
    virtual ~TSSportsImageViewDragSourceProtocol() = default;
    // Qt::IgnoreAction refuses the drop.
    virtual Qt::DropAction validateDrop(TSSportsImageView* view, const QMimeData* data) = 0;
    virtual bool acceptDrop(TSSportsImageView* view, const QMimeData* data) = 0;
};

// A picture view that forwards drops to its delegate and stands for the
// object it represents.
class TSSportsImageView : public QWidget {
    Q_OBJECT
public:
    explicit TSSportsImageView(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    std::shared_ptr<TSObject> representedObject() const { return m_representedObject.lock(); }
    void setRepresentedObject(const std::shared_ptr<TSObject>& object) { m_representedObject = object; }
    TSSportsImageViewDragSourceProtocol* delegate() const { return m_delegate; }
    void setDelegate(TSSportsImageViewDragSourceProtocol* delegate) { m_delegate = delegate; }

    // Whether the delegate takes a drop of the data.
    bool prepareForDragOperation(const QMimeData* data);
    // The delegate's acceptance; the view is redrawn.
    bool performDragOperation(const QMimeData* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawImage(QPainter& painter);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_image;
    std::weak_ptr<TSObject> m_representedObject;
    TSSportsImageViewDragSourceProtocol* m_delegate = nullptr;
};
