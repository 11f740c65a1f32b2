#pragma once

#include "TSTaggingViewDataSource.h"

#include <QLineEdit>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <limits>

class TSTaggingView;

class TSTaggingViewDelegate {
public:
    virtual ~TSTaggingViewDelegate() = default;
    virtual void taggingViewTagIndex(TSTaggingView* view, quint64 index) = 0;
    virtual void taggingViewUnTagIndex(TSTaggingView* view, quint64 index) = 0;
};

// The compact tag picker of the media bin's item menu: a grid of coloured
// dots, one per known tag, a label telling what a click would do, and a
// round "+" that opens a field for a new tag. Geometry in points with the
// origin at the bottom left, as the layout rules are written; drawing and
// events convert from Qt's top-left coordinates.
class TSTaggingView : public QWidget {
    Q_OBJECT
public:
    static constexpr quint64 NotFound = quint64(std::numeric_limits<qint64>::max());
    static constexpr quint64 AdditionIndex = NotFound - 1;
    using Callback = std::function<void(TSTaggingView*, quint64)>;
    using TaggedCallback = std::function<bool(TSTaggingView*, quint64)>;

    explicit TSTaggingView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    TSTaggingViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TSTaggingViewDataSource* source) { m_dataSource = source; }
    TSTaggingViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSTaggingViewDelegate* delegate) { m_delegate = delegate; }
    void setTagCallback(Callback callback) { m_tagCallback = std::move(callback); }
    void setUnTagCallback(Callback callback) { m_unTagCallback = std::move(callback); }
    void setIsTaggedCallback(TaggedCallback callback) { m_isTaggedCallback = std::move(callback); }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    quint64 hoverIndex() const { return m_hoverIndex; }
    void setHoverIndex(quint64 index);
    quint64 mouseDownIndex() const { return m_mouseDownIndex; }
    QLineEdit* textField() const { return m_textField; }

    int columns() const;
    int rows() const;
    void updateSize();
    // Cells in index order, in the bottom-left coordinates.
    void enumerateGridCellsWithBlock(const std::function<void(quint64 index, const QRectF& cell, bool& stop)>& block) const;
    quint64 gridCellAtPoint(const QPointF& point) const;
    QRectF additionCellFrame() const;
    QRectF textFieldFrame() const;
    // What the label strip reads now ("No Tags", "Add Custom Tag...", Add Tag "Blue").
    QString labelText() const;
    bool isTagged(quint64 index) const;
    void addEditFields();
    void removeEditFields();
    void textFieldAction();

    // The bottom-left point of a Qt position, and back.
    QPointF fromQt(const QPointF& point) const { return QPointF(point.x(), height() - point.y()); }
    QRectF toQt(const QRectF& rect) const { return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double layoutWidth() const;
    quint64 trackingIndexAt(const QPointF& point) const;

    TSTaggingViewDataSource* m_dataSource = nullptr;
    TSTaggingViewDelegate* m_delegate = nullptr;
    Callback m_tagCallback;
    Callback m_unTagCallback;
    TaggedCallback m_isTaggedCallback;
    double m_maxWidth = 200.0;
    quint64 m_hoverIndex = NotFound;
    quint64 m_mouseDownIndex = NotFound;
    QPointer<QLineEdit> m_textField;
};
