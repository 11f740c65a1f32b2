#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QListView>
#include <QTreeWidget>
#include <QWidget>

#include "TSCGBackground.h"

// A background that fills what it draws with black.
class TSBlackDrop : public TSBackground {
    Q_OBJECT
public:
    using TSBackground::TSBackground;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The rubber-band rectangle of a drag selection: a white frame over white at
// 20 %.
class TSSelectionView : public QWidget {
    Q_OBJECT
public:
    explicit TSSelectionView(QWidget* parent = nullptr);
    QColor strokeColor() const { return m_strokeColor; }
    QColor fillColor() const { return m_fillColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_strokeColor = Qt::white;
    QColor m_fillColor = QColor::fromRgbF(1, 1, 1, 0.2f);
};

// Dims what lies under it to half with grey.
class TSProgressOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit TSProgressOverlayView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The list of communication devices; says "No Devices Added" while empty.
class TSCommModuleCollectionView : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    bool showsEmptyText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
