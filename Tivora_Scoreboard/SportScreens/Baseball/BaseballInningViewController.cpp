/*
 * Puts the inning number and the at-bat selector into one panel and stands between them and the
 * game's data source. The children ask the panel for values, and the panel forwards the request
 * under the same key. It adds its own limit for the inning and lets an outside controller lock the
 * selector.
 */
#include "BaseballInningViewController.h"

#include "AtBatViewController.h"
#include "NumberDisplayController.h"
#include "TSLocalizedString.h"

std::unique_ptr<BaseballInningViewController> BaseballInningViewController::init(GameViewControllerDelegate* delegate,
                                                                                  GameViewControllerDataSource* dataSource)
{
    std::unique_ptr<BaseballInningViewController> panel(new BaseballInningViewController);
    // The delegate and data source are set before the children are made, so a child that asks the
    // panel for a value finds it connected.
    panel->setDelegate(delegate);
    panel->setDataSource(dataSource);
    auto inning = NumberDisplayController::initWithDelegate(
        panel.get(), panel.get(), TSLocalizedString(QStringLiteral("TS_INNING"), QString(), QStringLiteral("Inning")),
        QStringLiteral("inning"), {1}, 1);
    panel->m_inningController = inning.get();
    panel->addControl(inning.release());
    auto atBat = AtBatViewController::init(panel.get(), panel.get(),
                                           TSLocalizedString(QStringLiteral("TS_ATBAT"), QString(), QStringLiteral("At Bat")),
                                           QStringLiteral("atBat"));
    panel->m_atBatViewController = atBat.get();
    panel->addControl(atBat.release());
    return panel;
}

void BaseballInningViewController::setStringValue(const QString& value, const QString& key)
{
    // Without a data source the write is dropped, and stringValue below answers with a null
    // string.
    if (dataSource())
        dataSource()->setStringValue(value, key);
}

QString BaseballInningViewController::stringValue(const QString& key)
{
    return dataSource() ? dataSource()->getStringValueForKey(key) : QString();
}

// The limit of 50 for the inning holds even with no data source. Other keys use the data source's
// limit, or 4 when there is none.
qint64 BaseballInningViewController::maximumValue(const QString& key)
{
    if (key == QLatin1String("inning"))
        return 50;
    return dataSource() ? dataSource()->maxIntegerForKey(key) : 4;
}

void BaseballInningViewController::setControlled(bool controlled)
{
    if (!m_atBatViewController)
        return;
    // The flag goes first, because updateEnabledState reads it to decide between clearing the
    // cells and selecting the stored side.
    m_atBatViewController->setEnabled(!controlled);
    m_atBatViewController->updateEnabledState();
}

#include "moc_BaseballInningViewController.cpp"
