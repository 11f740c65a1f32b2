/*
 * Implements the one-number panels for hits and errors. Their shared base builds the display and
 * locks or unlocks it, while the two subclasses differ in the title and data key they pass up. The
 * init functions return ownership to the caller.
 */
#include "BaseballHitsViewController.h"

#include "BaseballBattingViewController.h"
#include "NumberDisplayController.h"
#include "TSLocalizedString.h"

// The panel names itself as delegate and data source of the display, so reads and writes go
// through the panel, which is given its own delegate and data source first.
BaseballCountPanel::BaseballCountPanel(GameViewControllerDelegate* delegate, GameViewControllerDataSource* dataSource,
                                       const QString& title, const QString& key)
{
    setDelegate(delegate);
    setDataSource(dataSource);
    auto number = NumberDisplayController::initWithDelegate(this, this, title, key, {1}, 1);
    // The pointer is saved before release() gives the display to addControl; after that number is
    // empty.
    m_number = number.get();
    addControl(number.release());
}

void BaseballCountPanel::setControlled(bool controlled)
{
    // Going through the controls instead of m_number means that a number display added by a
    // subclass would be locked too. Controls of other types are skipped by the cast.
    for (SportsPanelController* control : controls())
        if (auto* number = dynamic_cast<NumberDisplayController*>(control))
            TSSetNumberDisplayEnabled(number, !controlled);
}

// The title is looked up with "Hits" as the given English text, while the data key "hits" is fixed
// and must not be translated.
BaseballHitsViewController::BaseballHitsViewController(GameViewControllerDelegate* delegate,
                                                       GameViewControllerDataSource* dataSource)
    : BaseballCountPanel(delegate, dataSource, TSLocalizedString(QStringLiteral("TS_HITS"), QString(), QStringLiteral("Hits")),
                         QStringLiteral("hits"))
{
}

std::unique_ptr<BaseballHitsViewController> BaseballHitsViewController::init(GameViewControllerDelegate* delegate,
                                                                              GameViewControllerDataSource* dataSource)
{
    return std::unique_ptr<BaseballHitsViewController>(new BaseballHitsViewController(delegate, dataSource));
}

// The errors title is the same in every language.
BaseballErrorViewController::BaseballErrorViewController(GameViewControllerDelegate* delegate,
                                                         GameViewControllerDataSource* dataSource)
    : BaseballCountPanel(delegate, dataSource, QStringLiteral("Error"), QStringLiteral("errors"))
{
}

std::unique_ptr<BaseballErrorViewController> BaseballErrorViewController::init(GameViewControllerDelegate* delegate,
                                                                               GameViewControllerDataSource* dataSource)
{
    // The constructor is private, so std::make_unique could not call it; plain new inside the
    // class can.
    return std::unique_ptr<BaseballErrorViewController>(new BaseballErrorViewController(delegate, dataSource));
}

#include "moc_BaseballHitsViewController.cpp"
