#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "TSObject.h"

class QSpinBox;
class QTreeWidget;

// The rows of the DMX preference outline.
class TSDMXNodeItem {
public:
    explicit TSDMXNodeItem(QString title = {}) : m_title(std::move(title)) {}
    virtual ~TSDMXNodeItem() = default;
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    TSDMXNodeItem* parent() const { return m_parent; }
    void setParent(TSDMXNodeItem* parent) { m_parent = parent; }
    const QList<std::shared_ptr<TSDMXNodeItem>>& children() const { return m_children; }
    void setChildren(QList<std::shared_ptr<TSDMXNodeItem>> children) { m_children = std::move(children); }
    void addChild(const std::shared_ptr<TSDMXNodeItem>& child);
    QString description() const;
    virtual QString className() const { return QStringLiteral("TSDMXNodeItem"); }

private:
    QString m_title;
    TSDMXNodeItem* m_parent = nullptr;
    QList<std::shared_ptr<TSDMXNodeItem>> m_children;
};

class TSDMXDataItem : public TSDMXNodeItem {
public:
    using TSDMXNodeItem::TSDMXNodeItem;
    QString infoText() const { return m_infoText; }
    void setInfoText(const QString& text) { m_infoText = text; }
    std::optional<qint64> dmxAddress() const { return m_dmxAddress; }
    void setDmxAddress(std::optional<qint64> address) { m_dmxAddress = address; }
    QString className() const override { return QStringLiteral("TSDMXDataItem"); }

private:
    QString m_infoText;
    std::optional<qint64> m_dmxAddress;
};

class TSDMXFixtureItem : public TSDMXNodeItem {
public:
    TSDMXFixtureItem(const QString& title, TSDMXNodeItem* parent);
    static std::shared_ptr<TSDMXFixtureItem> groupWithTitle(const QString& title);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isGroup() const { return m_isGroup; }
    qint64 dmxStart() const { return m_dmxStart; }
    // Numbers the data children consecutively from the start.
    void setDmxStart(qint64 start);
    QString className() const override { return QStringLiteral("TSDMXFixtureItem"); }

private:
    bool m_enabled = true;
    bool m_isGroup = false;
    qint64 m_dmxStart = 0;
};

// The DMX preferences: the global fixture's channels at the base address
// ("TSDMXBaseAddress"), the control channel's value ranges below it. Shown as
// a sheet of the Communications pane. Main thread.
class TSDMXPrefViewController : public QWidget {
    Q_OBJECT
public:
    explicit TSDMXPrefViewController(QWidget* parent = nullptr);

    TSDMXFixtureItem* rootDMXItem() const { return m_root.get(); }
    QTreeWidget* dataOutlineView() const { return m_outline; }
    QSpinBox* baseAddressField() const { return m_baseAddress; }
    // Stores the base as the global fixture's start and rebuilds the rows.
    void refreshData();

signals:
    void closeSheet();

private:
    void reloadOutline();

    std::shared_ptr<TSDMXFixtureItem> m_root;
    QTreeWidget* m_outline = nullptr;
    QSpinBox* m_baseAddress = nullptr;
    TSObservation m_baseObservation;
};
