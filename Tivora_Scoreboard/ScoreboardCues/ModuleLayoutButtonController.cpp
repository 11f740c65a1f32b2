#include "ModuleLayoutButtonController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "TSDisplaySlide.h"
#include "TSModuleLayoutController.h"
#include "TSModuleLayoutWindowController.h"

ModuleLayoutButtonController::ModuleLayoutButtonController(TSModuleLayoutWindowController* delegate)
    : m_delegate(delegate)
{
}

ModuleLayoutButtonController::~ModuleLayoutButtonController() { delete m_view.data(); }

void ModuleLayoutButtonController::setRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide)
{
    m_representedObject = slide;
    if (m_titleField)
        m_titleField->setText(slide ? slide->label() : QString());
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
    m_titleField = new QLabel(m_representedObject ? m_representedObject->label() : QString());
    m_titleField->setObjectName(QStringLiteral("titleField"));
    layout->addWidget(m_titleField);
    return m_view;
}

void ModuleLayoutButtonController::clearSlide()
{
    const auto slide = m_representedObject;
    QPointer<TSModuleLayoutWindowController> window = m_delegate;
    if (!slide || !window || !window->moduleLayoutController())
        return;
    // This controller may be released by the clear.
    window->clearSlide(slide);
    if (window && window->moduleLayoutController())
        window->moduleLayoutController()->untrigger(slide);
}

#include "moc_ModuleLayoutButtonController.cpp"
