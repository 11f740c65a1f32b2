/*
 * Ties one slide on the output to a small widget with a clear button and a title. Setting the
 * slide looks up its counterpart in the window's document by UUID and observes that slide's label,
 * so a rename reaches the title. The widget is built on first request, and pressing its button
 * clears the slide through the window and then untriggers it in the layout.
 */
#include "ModuleLayoutButtonController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSModuleLayoutController.h"
#include "TSModuleLayoutWindowController.h"

ModuleLayoutButtonController::ModuleLayoutButtonController(TSModuleLayoutWindowController* delegate)
    : m_delegate(delegate)
{
}

// The view is held through a QPointer, so if its parent widget has already destroyed it, this
// deletes null, which does nothing.
ModuleLayoutButtonController::~ModuleLayoutButtonController() { delete m_view.data(); }

void ModuleLayoutButtonController::setRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide)
{
    m_representedObject = slide;
    // Reset before the lookup, so that the former slide's observation is not kept when the new
    // slide has no counterpart in the document.
    m_labelObservation = TSObservation();
    // The copy on the output keeps the label it was put up with; the chip
    // names the document's slide, whose label the operator may change.
    if (const auto original = documentSlide()) {
        m_labelObservation = original->observe(QStringLiteral("label"), [this](const TSKeyValueChange&) { updateTitle(); });
    }
    updateTitle();
}

std::shared_ptr<TSDisplaySlide> ModuleLayoutButtonController::documentSlide() const
{
    // An empty UUID is refused, since it would match the first document slide whose UUID is also
    // empty.
    if (!m_representedObject || m_representedObject->UUID().isEmpty() || !m_delegate)
        return nullptr;
    if (const auto doc = m_delegate->document())
        for (const auto& slide : doc->allSlides())
            if (slide && slide->UUID() == m_representedObject->UUID())
                return slide;
    return nullptr;
}

void ModuleLayoutButtonController::updateTitle()
{
    // There is no label until view() has run; view() calls this method at its end to catch up.
    if (!m_titleField)
        return;
    const auto original = documentSlide();
    m_titleField->setText(original ? original->label() : m_representedObject ? m_representedObject->label() : QString());
}

QWidget* ModuleLayoutButtonController::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("ModuleLayoutButtonView"));
    auto* layout = new QHBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_button = new QPushButton(QStringLiteral("\u2715"));
    m_button->setObjectName(QStringLiteral("clearButton"));
    m_button->setToolTip(tr("Take this slide down"));
    m_button->setFixedWidth(24);
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { clearSlide(); });
    layout->addWidget(m_button);
    m_titleField = new QLabel;
    m_titleField->setObjectName(QStringLiteral("titleField"));
    layout->addWidget(m_titleField);
    updateTitle();
    return m_view;
}

void ModuleLayoutButtonController::clearSlide()
{
    // Local copies keep the slide alive and the window tracked, because the members are gone if
    // this controller is destroyed during the clear.
    const auto slide = m_representedObject;
    QPointer<TSModuleLayoutWindowController> window = m_delegate;
    if (!slide || !window || !window->moduleLayoutController())
        return;
    // This controller may be released by the clear.
    window->clearSlide(slide);
    // Checked again, as the window may have gone during the clear; from here on only locals are
    // used.
    if (window && window->moduleLayoutController())
        window->moduleLayoutController()->untrigger(slide);
}

#include "moc_ModuleLayoutButtonController.cpp"
