/*
 * Joins one offered effect, held as a prototype, to the copy of it that works on the element.
 * Ticking the box puts a fresh copy on the element and unticking takes it off;
 * setRepresentedObject brings the box, the bindings and the controls into line with either. The
 * controller uses the same method when the element's list changes from elsewhere. While the effect
 * is off, defaults and modes go to the prototype, from which the next copy is made.
 */
#include "TSEffectsWrapper.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "TSCGBackground.h"
#include "TSEffect.h"
#include "TSImageElement.h"

Q_LOGGING_CATEGORY(lcEffects, "editor.effects")

namespace {
constexpr int kTitleBarHeight = 22;
}

TSEffectsWrapper::TSEffectsWrapper(QObject* parent) : QObject(parent) {}

TSEffectsWrapper::~TSEffectsWrapper()
{
    if (m_titleBarView && !m_titleBarView->parent())
        delete m_titleBarView;
}

TSEffectsWrapper* TSEffectsWrapper::wrapperForEffect(const std::shared_ptr<TSEffect>& effect, QObject* parent)
{
    auto* wrapper = new TSEffectsWrapper(parent);
    wrapper->m_prototype = effect ? effect->copy() : std::make_shared<TSEffect>();
    // The controls and the title must exist before the title bar is built, as it puts both into
    // its layout. The height is measured last, with the controls still hidden, so it is the
    // strip's 22.
    wrapper->m_controlView = TSEffectUIControllerView::controllerViewForEffect(effect, wrapper);
    wrapper->m_controlView->setObjectName(QStringLiteral("effectControlView"));
    wrapper->m_controlView->setFillColor(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.2f));
    wrapper->m_representedObjectTitle = effect ? effect->displayName() : QString();
    if (wrapper->titleBarViewForNibName(QStringLiteral("TSEffectsTitleBarView")))
        wrapper->m_titleBarBackgroundView->setFillColor(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.4f));
    wrapper->m_initialHeight = wrapper->m_titleBarView ? wrapper->m_titleBarView->height() : 0;
    return wrapper;
}

QWidget* TSEffectsWrapper::titleBarViewForNibName(const QString& name)
{
    if (m_titleBarView)
        return m_titleBarView;
    if (name != QStringLiteral("TSEffectsTitleBarView")) {
        qCWarning(lcEffects, "failed to load configuration nib for class: %s", qPrintable(name));
        return nullptr;
    }
    // The bar starts without a parent. Until a layout adopts it, the wrapper's destructor is what
    // deletes it.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("effectTitleBarView"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBarBackgroundView = new TSCGBackground(bar);
    m_titleBarBackgroundView->setObjectName(QStringLiteral("titleBarBackgroundView"));
    m_titleBarBackgroundView->setFixedHeight(kTitleBarHeight);
    auto* strip = new QHBoxLayout(m_titleBarBackgroundView);
    strip->setContentsMargins(6, 0, 6, 0);
    m_checkBox = new QCheckBox(m_titleBarBackgroundView);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setToolTip(tr("Switches the effect on and off"));
    m_titleField = new QLabel(m_representedObjectTitle, m_titleBarBackgroundView);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    QPalette palette = m_titleField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleField->setPalette(palette);
    strip->addWidget(m_checkBox);
    strip->addWidget(m_titleField, 1);
    column->addWidget(m_titleBarBackgroundView);
    column->addWidget(m_controlView);
    column->addStretch(1);
    m_controlView->hide();
    bar->resize(180, kTitleBarHeight);
    m_titleBarBackgroundView->installEventFilter(this);
    // toggled also fires when code sets the box, so such places block its signals to keep enable
    // and disable from running again.
    connect(m_checkBox, &QCheckBox::toggled, this, &TSEffectsWrapper::enableEffect);
    m_titleBarView = bar;
    return bar;
}

bool TSEffectsWrapper::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the strip alone. The box handles its own clicks, so they do not fold the
    // row, while the label passes its mouse events up to the strip.
    if (watched == m_titleBarBackgroundView && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit titleBarClicked(this);
    return QObject::eventFilter(watched, event);
}

void TSEffectsWrapper::setRepresentedObject(const std::shared_ptr<TSEffect>& effect)
{
    m_representedObject = effect;
    m_isActive = effect != nullptr;
    if (m_checkBox) {
        QSignalBlocker block(m_checkBox);
        m_checkBox->setChecked(m_isActive);
    }
    m_controlView->updateBindings();
    // Shown with the new controls, or hidden.
    m_isShown = !m_isActive;
    // setIsShown returns early when the flag does not change, so the flag was first set to the
    // opposite. An active row that gets another instance is thus sized anew for its controls.
    setIsShown(m_isActive);
}

void TSEffectsWrapper::enableEffect(bool on)
{
    if (on)
        enable();
    else
        disable();
}

void TSEffectsWrapper::enable()
{
    auto element = observedEffectsObject();
    if (!element) {
        // With no element to edit, the box goes back to the real state.
        if (m_checkBox) {
            QSignalBlocker block(m_checkBox);
            m_checkBox->setChecked(m_isActive);
        }
        return;
    }
    auto effect = m_prototype->copy();
    // The row takes the copy before the element does. When the changed list reaches updateData,
    // the row already holds that instance and is left alone.
    setRepresentedObject(effect);
    element->addEffect(effect);
}

void TSEffectsWrapper::disable()
{
    if (!m_representedObject)
        return;
    // The local pointer keeps the effect alive through the removal, during which updateData may
    // already clear m_representedObject. The row is cleared below even if the element is gone.
    auto effect = m_representedObject;
    if (auto element = observedEffectsObject())
        element->removeEffect(effect);
    setRepresentedObject(nullptr);
}

void TSEffectsWrapper::setDefaults()
{
    if (auto effect = m_representedObject ? m_representedObject : m_prototype)
        effect->setDefaults();
}

void TSEffectsWrapper::selectMode(const std::shared_ptr<TSEffectMode>& mode)
{
    auto effect = m_representedObject ? m_representedObject : m_prototype;
    if (!effect || !mode)
        return;
    effect->setSelectedMode(mode);
    m_controlView->updateVariablesForMode(mode);
    // Sent after the controls have changed, because the controller measures the row in its
    // handler.
    emit controlsHeightChanged(this);
}

void TSEffectsWrapper::setIsShown(bool shown)
{
    if (m_isShown == shown)
        return;
    m_isShown = shown;
    if (!m_titleBarView)
        return;
    if (shown) {
        m_titleBarView->resize(m_titleBarView->width(), int(m_initialHeight) + m_controlView->heightConstant());
        m_controlView->show();
    } else {
        m_controlView->hide();
    }
}

#include "moc_TSEffectsWrapper.cpp"
