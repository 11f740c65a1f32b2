#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "TSEffectUIControllerView.h"

class QCheckBox;
class QLabel;
class QWidget;
class TSCGBackground;
class TSImageElement;

// One row of the effects list: an effect the engine offers (the prototype),
// its instance on the edited element while it is on, the row's title bar
// with its enable box, and the effect's controls below it while shown.
class TSEffectsWrapper : public QObject, public TSEffectsUIController {
    Q_OBJECT
public:
    explicit TSEffectsWrapper(QObject* parent = nullptr);
    ~TSEffectsWrapper() override;

    static TSEffectsWrapper* wrapperForEffect(const std::shared_ptr<TSEffect>& effect, QObject* parent = nullptr);

    std::shared_ptr<TSEffect> prototype() const override { return m_prototype; }
    std::shared_ptr<TSEffect> representedObject() const override { return m_representedObject; }
    void setRepresentedObject(const std::shared_ptr<TSEffect>& effect);
    QString representedObjectTitle() const { return m_representedObjectTitle; }
    std::shared_ptr<TSImageElement> observedEffectsObject() const { return m_observedEffectsObject.lock(); }
    void setObservedEffectsObject(const std::shared_ptr<TSImageElement>& element) { m_observedEffectsObject = element; }

    // The row's view: the title strip and, while shown, the controls.
    QWidget* titleBarView() const { return m_titleBarView; }
    TSCGBackground* titleBarBackgroundView() const { return m_titleBarBackgroundView; }
    QCheckBox* checkBox() const { return m_checkBox; }
    TSEffectUIControllerView* controlView() const { return m_controlView; }
    // Loads the row's view once; null when it cannot be made.
    QWidget* titleBarViewForNibName(const QString& name);

    bool isActive() const { return m_isActive; }
    bool isShown() const { return m_isShown; }
    void setIsShown(bool shown);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    double initialHeight() const { return m_initialHeight; }

    void enableEffect(bool on);
    void enable();
    void disable();
    void setDefaults() override;
    void selectMode(const std::shared_ptr<TSEffectMode>& mode) override;

signals:
    // A click on the title strip (not on the box).
    void titleBarClicked(TSEffectsWrapper* wrapper);
    // The controls changed their height.
    void controlsHeightChanged(TSEffectsWrapper* wrapper);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<TSEffect> m_prototype;
    std::shared_ptr<TSEffect> m_representedObject;
    QString m_representedObjectTitle;
    std::weak_ptr<TSImageElement> m_observedEffectsObject;
    QPointer<QWidget> m_titleBarView;
    TSCGBackground* m_titleBarBackgroundView = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_titleField = nullptr;
    TSEffectUIControllerView* m_controlView = nullptr;
    bool m_isActive = false;
    bool m_isShown = false;
    qint64 m_tag = 0;
    double m_initialHeight = 0;
};
