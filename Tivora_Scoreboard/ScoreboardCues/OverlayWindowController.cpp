#include "OverlayWindowController.h"

#include <QLabel>
#include <QVBoxLayout>

#include "TSModuleLayoutController.h"
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"

OverlayWindowController::OverlayWindowController(std::shared_ptr<TSModuleLayoutController> layout)
    : m_layout(std::move(layout))
{
}

OverlayWindowController::~OverlayWindowController() { delete m_window.data(); }

bool OverlayWindowController::isShowingWindow() const { return m_window && m_window->isVisible(); }

void OverlayWindowController::showWindow()
{
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Tool);
        m_window->setWindowTitle(QObject::tr("Overlay"));
        auto* layout = new QVBoxLayout(m_window);
        const auto document = m_layout ? m_layout->document() : nullptr;
        QStringList labels;
        if (document)
            for (const auto& slide : document->allSlides())
                labels.append(slide->label());
        layout->addWidget(new QLabel(labels.join(QLatin1Char('\n'))));
        m_window->resize(360, 240);
    }
    m_window->show();
    m_window->raise();
}

void OverlayWindowController::closeWindow()
{
    if (m_window)
        m_window->hide();
}
