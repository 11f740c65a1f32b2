#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantMap>

#include <map>
#include <memory>
#include <vector>

#include "TSNotificationCenter.h"
#include "TSObject.h"

#include <QAbstractButton>
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;
class TSTransition;
class TSTransitionButton;

// The transition chooser: a grid of transition types with the duration,
// direction and motion controls, shown as a popover below a button or in a
// small window of its own. It edits the list of transitions its owner binds
// (every choice applies to all of them), or a default transition stored in
// the user defaults. Every owner makes its own chooser; opening one closes
// any other that is open. Main thread only.
class TSTransitionController : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(TSTransitionController, TSObject)
public:
    using TransitionList = QList<std::shared_ptr<TSTransition>>;

    explicit TSTransitionController(bool isForSlide = true, QObject* parent = nullptr);
    ~TSTransitionController() override;

    // A new chooser with the slide icons, or with the media icons.
    static TSTransitionController* mainTransitionController(QObject* parent = nullptr);
    static TSTransitionController* videoImageBinTransitionController(QObject* parent = nullptr);

    // The 16 offered types, each {"Title": localised name, "Tag": type},
    // made once for the whole run.
    static const QList<QVariantMap>& transitionDictionaryArray();

    QList<QVariantMap> commonTransitionArray() const { return m_commonTransitionArray; }
    bool isForSlide() const { return m_isForSlide; }
    bool ignoreExtendMotion() const { return m_ignoreExtendMotion; }
    void setIgnoreExtendMotion(bool ignore) { m_ignoreExtendMotion = ignore; }
    TransitionList bindingObject() const { return m_bindingObject; }
    QString bindingKey() const { return m_bindingKey; }

    QAbstractButton* transitionPopUpButton() const { return m_transitionPopUpButton; }
    QAbstractButton* alternativeTransitionPopUpButton() const { return m_alternativeTransitionPopUpButton; }
    void setTransitionPopUpButton(QAbstractButton* button);
    void setAlternativeTransitionPopUpButton(QAbstractButton* button);

    // The transitions to edit; an empty list disables the button and closes
    // an open chooser.
    void setBindingAgent(const TransitionList& transitions);
    // Edits the transition stored as a dictionary under key.
    void bindToUserDefaultsWithKey(const QString& key);

    // From a button: the popover below it. Without a sender: the window.
    void openTransitions(QWidget* sender = nullptr);
    // The popover at rect of anchor (anchor's bounds for an empty rect); a
    // second call while it is shown closes it.
    void openTransitionsForRect(QWidget* anchor, const QRectF& rect);
    void closeTransitions();

    // Copies the observed values of transition into every bound one.
    void updateTransition(const TSTransition& transition);

    void setupUI();
    void updatematrix();
    void updateBindingObject();
    void startObservingTransitionObject(const std::shared_ptr<TSTransition>& transition);
    void stopObservingTransitionObject(const std::shared_ptr<TSTransition>& transition);

    // Where the chooser shows; made when first asked for.
    QWidget* view() const { return builtView(); }
    QWidget* popover() const { return m_popover; }
    QWidget* window() const { return m_window; }
    bool isPopoverShown() const;
    bool isWindowVisible() const;
    bool isVisible() const { return isPopoverShown() || isWindowVisible(); }
    // The popover detaches into the chooser's window, which it returns.
    QWidget* detachableWindowForPopover();
    // A transient popover dismissed by a click elsewhere.
    void popoverDidClose();
    void windowDidResignKey();

    // The type cells, row by row (disabled cells included).
    QList<TSTransitionButton*> matrixCells() const { return builtView() ? m_cells : QList<TSTransitionButton*>(); }
    QDoubleSpinBox* durationField() const { return builtView() ? m_durationField : nullptr; }
    QCheckBox* motionEnabledButton() const { return builtView() ? m_motionEnabled : nullptr; }
    QComboBox* directionPopUp() const { return builtView() ? m_directionPopUp : nullptr; }

    // The icon of a type in this chooser's set.
    QImage imageForType(qint64 type) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void registerKeys(TSKeyRegistrar<TSTransitionController>& keys);

    void shouldCloseTransitions(const TSNotification& notification);
    void setUpBindindForPopUpButton(QAbstractButton* button);
    void updateButtonImages();
    void setButtonImageForType(qint64 type);
    void transitionValueChanged(const std::shared_ptr<TSTransition>& transition, const QString& key,
                                const QVariant& newValue);
    void startObservingAll();
    void stopObservingAll();
    void refreshControls();
    void applyToAll(const std::function<void(TSTransition&)>& change);
    void makeView();
    // The chooser's view, made on first use with the state it would have had.
    QWidget* builtView() const;
    void makePopover();
    void showPopover(QWidget* anchor, const QRect& anchorRect, bool staysOpen);

    QList<QVariantMap> m_commonTransitionArray;
    bool m_isForSlide = true;
    bool m_ignoreExtendMotion = false;
    TransitionList m_bindingObject;
    QString m_bindingKey;
    std::shared_ptr<TSTransition> m_defaultTransition;
    std::vector<TSObservation> m_defaultObservations;
    std::map<TSTransition*, std::vector<TSObservation>> m_observations;
    bool m_refreshing = false;
    bool m_detaching = false;

    QPointer<QAbstractButton> m_transitionPopUpButton;
    QPointer<QAbstractButton> m_alternativeTransitionPopUpButton;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_popover;
    QPointer<QWidget> m_window;
    QWidget* m_matrix = nullptr;
    QGridLayout* m_matrixLayout = nullptr;
    QButtonGroup* m_matrixGroup = nullptr;
    QList<TSTransitionButton*> m_cells;
    QDoubleSpinBox* m_durationField = nullptr;
    QSlider* m_durationSlider = nullptr;
    QLabel* m_durationLabel = nullptr;
    QComboBox* m_directionPopUp = nullptr;
    QCheckBox* m_motionEnabled = nullptr;
    QDoubleSpinBox* m_motionDurationField = nullptr;
    QSlider* m_motionDurationSlider = nullptr;
    QDoubleSpinBox* m_motionSpeedField = nullptr;
    QSlider* m_motionSpeedSlider = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPoint m_pressPoint;
    bool m_pressed = false;
    TSNotificationToken m_willOpenToken;
};
