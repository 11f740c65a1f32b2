/*
 * Stands in for a sport screen in the editor tests: getters return public fields that a test sets
 * beforehand, and requests are counted or appended to lists for it to check afterwards. The record
 * and timers are handed out as shared pointers, so what a panel changes in them is seen by the
 * test through the same objects.
 */
#pragma once

#include <QMenu>
#include <QToolButton>

#include "LiveDataController.h"
#include "SportScreenCollaborators.h"
#include "TSDisplaySlide.h"
#include "TSSportsData.h"
#include "TSTimer.h"

// A sport screen as the settings editor sees it, recording what it is asked.
class FakeEditorDataSource : public SportsEditorDataSource {
public:
    TSSportMode sportMode() const override { return mode; }
    QString sportsName() const override { return name; }
    std::shared_ptr<TSSportsData> sportsData() const override { return data; }
    std::shared_ptr<TSTimer> gameClock() const override { return game; }
    std::shared_ptr<TSTimer> timeOutClock() const override { return timeOut; }
    std::shared_ptr<TSTimer> auxClock() const override { return aux; }
    QString adLogFilePath() const override { return adLog; }
    // There is never a current slide here, so code under test has to cope with null.
    std::shared_ptr<TSDisplaySlide> currentSlide() const override { return nullptr; }
    std::shared_ptr<LiveDataController> liveDataController() override { return liveData; }
    QList<int> sportDataOptions() const override { return options; }
    void saveSportsData() override { ++saves; }
    void replaceScoreboardTemplate(const QString& path) override { replaced << path; }
    void setScoreboardTemplatePath(const QString& path) override { templates << path; }
    // Reports success each time; the counter tells how often it was asked.
    bool clearAdLog() override
    {
        ++adLogClears;
        return true;
    }
    QList<std::shared_ptr<TSDisplaySlide>> overlaySlides() const override { return overlays; }
    void setHorn(bool on) override { horns << on; }
    void setAutoCalculateTotals(bool on) override
    {
        // The request is recorded even when a test has reset the record; only the forwarding needs
        // one.
        totals << on;
        if (data)
            data->setAutoCalculateTotals(on);
    }
    QImage scoreboardThumbnail() override
    {
        ++thumbnails;
        QImage image(80, 45, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is filled to give the same opaque black picture
        // each time.
        image.fill(Qt::black);
        return image;
    }
    QVariantMap scores() const override { return scoreValues; }
    QString userDataPath() const override { return userData; }
    QWidget* optionControl(int option) override
    {
        // A control exists only for option 8, and only once a test sets offerTemplateMenu;
        // otherwise the caller gets null.
        if (option != 8 || !offerTemplateMenu)
            return nullptr;
        // The button has no parent, so whoever receives it must place it in a parent or delete it.
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("templateMenuButton"));
        // setMenu() does not take ownership; the button as parent is what deletes the menu. The
        // object names let a test find the actions without relying on their titles.
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("Add new Template"))->setObjectName(QStringLiteral("addGeneratedTemplate"));
        menu->addAction(QStringLiteral("Overwrite current Template"))->setObjectName(QStringLiteral("generateTemplate"));
        button->setMenu(menu);
        return button;
    }
    void showSlideSelector(QWidget* sender) override { selectorSenders << sender; }

    TSSportMode mode = TSSportMode::Basketball;
    QString name = QStringLiteral("Basketball");
    std::shared_ptr<TSSportsData> data = std::make_shared<TSSportsData>();
    // Three separate timers, so a change made to the wrong clock shows up in a test.
    std::shared_ptr<TSTimer> game = TSTimer::init();
    std::shared_ptr<TSTimer> timeOut = TSTimer::init();
    std::shared_ptr<TSTimer> aux = TSTimer::init();
    // Null until a test supplies one, unlike the record and the timers.
    std::shared_ptr<LiveDataController> liveData;
    QString adLog;
    QString userData;
    QList<int> options{1};
    QList<std::shared_ptr<TSDisplaySlide>> overlays;
    QVariantMap scoreValues;
    bool offerTemplateMenu = false;

    int saves = 0;
    int adLogClears = 0;
    int thumbnails = 0;
    QStringList replaced;
    QStringList templates;
    QList<bool> horns;
    QList<bool> totals;
    // Plain pointers for comparing only; a sender may be gone while its entry remains.
    QList<QWidget*> selectorSenders;
};
