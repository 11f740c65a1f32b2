#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

#include "TSNotificationCenter.h"
#include "TSObject.h"

class QScrollArea;
class QVBoxLayout;
class QWidget;
class TSEffect;
class TSEffectsWrapper;
class TSImageElement;

// The effects list: one row for every effect the engine offers, each with
// its enable box and, while it is on, its controls. It edits the effects of
// one element (image, video or live video). Main thread only.
class TSEffectsViewController : public QObject {
    Q_OBJECT
public:
    // The rows of the engine's effects (the render bridge's list).
    explicit TSEffectsViewController(QObject* parent = nullptr);
    // The rows of these effects.
    TSEffectsViewController(const QList<std::shared_ptr<TSEffect>>& engineEffects, QObject* parent);
    ~TSEffectsViewController() override;

    QWidget* view() const { return m_view; }
    QScrollArea* effectsTableView() const { return m_table; }
    QList<TSEffectsWrapper*> effects() const { return m_effects; }

    std::shared_ptr<TSImageElement> observedEffectsObject() const { return m_observed.lock(); }
    void setObservedEffectsObject(const std::shared_ptr<TSImageElement>& element);
    // Matches the rows with the element's effects.
    void updateData();

    int numberOfRows() const { return int(m_effects.size()); }
    double heightOfRow(int row) const;
    QWidget* viewForRow(int row) const;
    // A click on a row: its controls shown or hidden.
    void effectsTableViewAction(int row);
    // "TSEffectRowChanged" (user info "UUID" and "value").
    void effectsWereChanged(const TSNotification& notification);
    void rowHeightChangedAtIndex(int row, bool scrollToVisible);

private:
    void build(const QList<std::shared_ptr<TSEffect>>& engineEffects);
    void reloadData();

    QPointer<QWidget> m_view;
    QScrollArea* m_table = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowLayout = nullptr;
    QList<TSEffectsWrapper*> m_effects;
    std::weak_ptr<TSImageElement> m_observed;
    TSObservation m_effectsObservation;
    TSNotificationToken m_rowChangedToken;
};
