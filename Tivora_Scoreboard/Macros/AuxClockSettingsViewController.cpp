/*
 * Builds a one-line settings row for the shot or play clock and keeps it in step with the clock.
 * The checkbox writes the show flag to the settings record and hides or shows the duration
 * controls, while a finished edit goes to the clock and resets it. Undo and redo notifications
 * refill the duration field. Clock and settings are fetched from the data source at each use, and
 * either may be absent.
 */
#include "AuxClockSettingsViewController.h"

#include <QHBoxLayout>

#include "SportScreenCollaborators.h"
#include "TSLocalizedString.h"
#include "TSSportsData.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"

namespace {
using TSLocalized::L;
} // namespace

AuxClockSettingsViewController::AuxClockSettingsViewController(SportsEditorDataSource* dataSource, QObject* parent)
    : QObject(parent), m_dataSource(dataSource)
{
}

AuxClockSettingsViewController::~AuxClockSettingsViewController() { delete m_view.data(); }

QString AuxClockSettingsViewController::typeLabel() const
{
    if (m_dataSource && m_dataSource->sportMode() == TSSportMode::Football)
        return L("TS_PLAY_CLOCK", "Play Clock");
    return L("TS_SHOT_CLOCK", "Shot Clock");
}

QWidget* AuxClockSettingsViewController::view()
{
    if (m_view)
        return m_view;
    // The undo manager is looked up through the data source on each request, so the row does not
    // hold on to a particular clock.
    m_view = new TSUndoResponderWidget([this] {
        const auto clock = m_dataSource ? m_dataSource->auxClock() : nullptr;
        return clock ? clock->undoManager() : nullptr;
    });
    m_view->setObjectName(QStringLiteral("auxClockSettingsView"));
    m_view->setFixedHeight(24);
    auto* row = new QHBoxLayout(m_view);
    row->setContentsMargins(8, 0, 8, 0);
    m_enabledCheckbox = new QCheckBox(L("TS_ENABLE", "Enable") + QLatin1Char(' ') + typeLabel());
    m_enabledCheckbox->setObjectName(QStringLiteral("enabledCheckbox"));
    // The clicked signal comes from the user alone, so the setChecked() call further down does not
    // write the flag back.
    connect(m_enabledCheckbox, &QCheckBox::clicked, this, [this] { enableClock(); });
    m_auxClockLabel = new QLabel(L("TS_DURATION", "Duration") + QLatin1Char(':'));
    m_auxClockDuration = new QLineEdit;
    m_auxClockDuration->setObjectName(QStringLiteral("auxClockDuration"));
    m_auxClockDuration->setFixedWidth(60);
    connect(m_auxClockDuration, &QLineEdit::editingFinished, this, [this] { setAuxClock(); });
    updateDurationField();
    // The observers are tied to the undo manager of the clock present while the view is built. The
    // guard turns a late notification into a no-op once the controller is gone.
    if (const auto clock = m_dataSource ? m_dataSource->auxClock() : nullptr; clock && clock->undoManager()) {
        QPointer<AuxClockSettingsViewController> guard(this);
        for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
            m_undoTokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
                name, clock->undoManager(), [guard](const TSNotification&) {
                    if (guard)
                        guard->updateDurationField();
                }));
    }
    row->addWidget(m_enabledCheckbox);
    row->addWidget(m_auxClockLabel);
    row->addWidget(m_auxClockDuration);
    row->addStretch(1);
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    const bool on = data && data->showAuxClock();
    m_enabledCheckbox->setChecked(on);
    m_auxClockLabel->setVisible(on);
    m_auxClockDuration->setVisible(on);
    return m_view;
}

void AuxClockSettingsViewController::updateDurationField()
{
    const auto clock = m_dataSource ? m_dataSource->auxClock() : nullptr;
    if (!clock || !m_auxClockDuration)
        return;
    const auto format = clock->format();
    // The clock's own format is preferred; without one, its ready-made string is shown.
    m_auxClockDuration->setText(format ? format->stringFromSeconds(clock->fromTime()) : clock->fromTimeString());
}

// The duration controls follow the checkbox even when there is no settings record to write to.
void AuxClockSettingsViewController::enableClock()
{
    const bool on = m_enabledCheckbox && m_enabledCheckbox->isChecked();
    if (const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr)
        data->setShowAuxClock(on);
    if (m_auxClockLabel)
        m_auxClockLabel->setVisible(on);
    if (m_auxClockDuration)
        m_auxClockDuration->setVisible(on);
}

void AuxClockSettingsViewController::setAuxClock()
{
    const auto clock = m_dataSource ? m_dataSource->auxClock() : nullptr;
    if (!clock || !m_auxClockDuration)
        return;
    // The new duration is set before the reset, so that the reset works with the new value.
    clock->setFromTimeFrom(m_auxClockDuration->text());
    clock->reset();
    // Focus moves from the field to the surrounding row, so further typing does not land in the
    // duration.
    if (m_auxClockDuration->window() && m_auxClockDuration->parentWidget()) {
        m_auxClockDuration->parentWidget()->setFocusPolicy(Qt::StrongFocus);
        m_auxClockDuration->parentWidget()->setFocus();
    }
}

#include "moc_AuxClockSettingsViewController.cpp"
