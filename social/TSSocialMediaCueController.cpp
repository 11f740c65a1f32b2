/*
 * Builds a small editor for a cue's duration: moving the slider writes its value into the text
 * field, and Done parses the field and stores the number in the cue. Data runs one way, so typing
 * in the field does not move the slider. The cue is held weakly; if it is gone, Done only closes
 * the window.
 */
#include "TSSocialMediaCueController.h"

#include "TSSocialMediaCue.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <QVBoxLayout>

TSSocialMediaCueController::TSSocialMediaCueController(const std::shared_ptr<TSSocialMediaCue>& cue, QWidget* parent)
    : QWidget(parent), m_cue(cue)
{
    setObjectName(QStringLiteral("TSSocialMediaCueController"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Duration (seconds)"), this);
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    m_durationSlider = new QSlider(Qt::Horizontal, this);
    m_durationSlider->setObjectName(QStringLiteral("durationSlider"));
    m_durationSlider->setRange(0, 600);
    m_durationTextField = new QLineEdit(this);
    m_durationTextField->setObjectName(QStringLiteral("durationTextField"));
    m_durationTextField->setMaximumWidth(60);
    row->addWidget(m_durationSlider, 1);
    row->addWidget(m_durationTextField);
    layout->addLayout(row);
    m_doneButton = new QPushButton(tr("Done"), this);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    layout->addWidget(m_doneButton, 0, Qt::AlignRight);

    // The field follows the slider; the slider starts at the cue's duration.
    connect(m_durationSlider, &QSlider::valueChanged, this, [this] { sliderChanged(); });
    // Clamping before the cast keeps a large duration from overflowing int. For 900 the slider
    // stops at 600 and its signal writes 600 into the field; the text set afterwards restores 900,
    // so Done without an edit keeps the duration.
    m_durationSlider->setValue(int(std::clamp<qint64>(cue ? cue->durationTime() : 0, 0, 600)));
    m_durationTextField->setText(QString::number(cue ? cue->durationTime() : 0));
    connect(m_doneButton, &QPushButton::clicked, this, [this] { doneAction(); });
}

TSSocialMediaCueController::~TSSocialMediaCueController() = default;

void TSSocialMediaCueController::sliderChanged()
{
    m_durationTextField->setText(QString::number(m_durationSlider->value()));
}

void TSSocialMediaCueController::doneAction()
{
    if (auto cue = m_cue.lock()) {
        bool ok = false;
        // An empty field or "12.5" fails to parse and stores 0. A typed 900 is stored as it
        // stands, since the slider's limit does not apply here.
        const qint64 value = m_durationTextField->text().trimmed().toLongLong(&ok);
        cue->setDurationTime(ok ? value : 0);
    }
    if (QWidget* w = window())
        w->close();
}

void TSSocialMediaCueController::registerInputController()
{
    TSSocialMediaCue::setInputControllerFactory(
        [](const std::shared_ptr<TSSocialMediaCue>& cue) -> QWidget* { return new TSSocialMediaCueController(cue); });
}

#include "moc_TSSocialMediaCueController.cpp"
