#include "SportsController.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "SportsDocumentCue.h"

SportsController::SportsController(SportsControllerDelegate* delegate) : m_delegate(delegate) {}

SportsController::~SportsController() { delete m_view.data(); }

QWidget* SportsController::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("SportsChooser"));
    auto* grid = new QGridLayout(m_view);
    auto* title = new QLabel(QObject::tr("Choose a sport"));
    QFont font = title->font();
    font.setPointSize(18);
    title->setFont(font);
    grid->addWidget(title, 0, 0, 1, 3, Qt::AlignCenter);
    const TSSportMode modes[] = {TSSportMode::Baseball,   TSSportMode::Lacrosse,   TSSportMode::Soccer,
                                 TSSportMode::Football,   TSSportMode::Basketball, TSSportMode::Hockey,
                                 TSSportMode::Tennis,     TSSportMode::Volleyball, TSSportMode::AustralianFootball,
                                 TSSportMode::WaterPolo,  TSSportMode::CustomSport};
    int i = 0;
    for (TSSportMode mode : modes) {
        auto* button = new QPushButton(TSSportModeLocalizedName(mode));
        button->setObjectName(TSSportModeName(mode) + QStringLiteral("Button"));
        button->setMinimumSize(150, 48);
        QObject::connect(button, &QPushButton::clicked, m_view, [this, mode] { chooseSport(mode); });
        grid->addWidget(button, 1 + i / 3, i % 3);
        ++i;
    }
    m_view->resize(500, 300);
    return m_view;
}

void SportsController::chooseSport(TSSportMode mode)
{
    if (m_delegate)
        m_delegate->prepareSportsForMode(mode, [this, mode] { loadScoreboardTemplateFor(mode); });
}

void SportsController::loadScoreboardTemplateFor(TSSportMode mode)
{
    if (m_delegate)
        m_delegate->openItem(std::make_shared<SportsDocumentCue>(mode));
}
