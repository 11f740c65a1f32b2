#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

#include "TSDocumentCue.h"
#include "TSSportMode.h"
#include "TSXMLClassRegistry.h"

class QMenu;

// The scoreboard cue of a sport: a document cue naming the sport's scoreboard
// presentation, its sport mode and its operator screen, and building the
// data-link menu by which slide text elements are named after the values the
// screen writes into them. It holds nothing of its own; each sport's class
// overrides the builders below, which the menu algorithm calls virtually.
// A plain SportsDocumentCue is the cue of sport mode 0.
//
// XML: the document cue's element named after the class; the element name
// gives the sport on reading.
class SportsDocumentCue : public TSDocumentCue {
    TS_OBJECT(SportsDocumentCue, TSDocumentCue)
public:
    // Group title -> statistic keys ("stats.<name>"), as the sport data give them.
    using StatKeyGroups = QMap<QString, QStringList>;
    // (title, key suffix) pairs of a team submenu.
    using TeamMenuItems = QList<QPair<QString, QString>>;

    SportsDocumentCue();
    ~SportsDocumentCue() override;
    static std::shared_ptr<SportsDocumentCue> initWithFilePath(const QString& path);
    static std::shared_ptr<SportsDocumentCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<SportsDocumentCue>(node); }
    static std::shared_ptr<SportsDocumentCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<SportsDocumentCue>(list, type);
    }
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<SportsDocumentCue>(); }
    static void registerXMLClass();
    // Registers every scoreboard cue class, so that reading XML creates them.
    static void registerXMLClasses();

    // A new cue of the class of a sport mode (0 a plain SportsDocumentCue,
    // 88 the custom cue); null for a number outside the table.
    static std::shared_ptr<SportsDocumentCue> cueForSportMode(TSSportMode mode);

    // The whole data-link menu, rebuilt from nothing.
    void updateElementLabelsForMenu(QMenu* menu) override;

    // The builders a sport overrides.
    virtual QString homeTitle() const;
    virtual QString visitorTitle() const;
    virtual TeamMenuItems teamMenuItems() const;
    virtual void addTeamMenu(QMenu* menu, const QString& title, const QString& teamKey);
    virtual void addSportItems(QMenu* menu);
    virtual void addClockItems(QMenu* menu);
    virtual void buildTeamMenu(QMenu* submenu, const QString& teamKey);
    virtual void addLiveDataMenu(TSSportMode mode, QMenu* menu);
    virtual void addLiveDataHeader(QMenu* liveData, const QString& team);
    virtual void addTeamStatsMenu(QMenu* liveData, const QString& team, const StatKeyGroups& groups);
    // A new menu (the caller adopts it with TSDataLinkMenu::addHeading): one
    // submenu per group, groups and keys sorted.
    virtual QMenu* statsMenu(const QString& prefix, const StatKeyGroups& groups);
    virtual void addExtraStatsItems(QMenu* statsMenu, const QString& team);

    // Common pieces the sport cues call.
    void addSetScoreItems(QMenu* menu, const QString& teamKey);
    void addTimeOutItems(QMenu* menu, const QString& teamKey);
    void addPenaltyItems(QMenu* menu, const QString& teamKey);
    void addStatItem(const QString& key, QMenu* menu, const QString& prefix);
    // Each (title, suffix) pair as a key item keyed teamKey + suffix.
    void addTeamItems(QMenu* menu, const QString& teamKey);

    // The title of a key: "stats." dropped, every character that is no letter
    // or digit a space, every word capitalised ("team_name" -> "Team Name").
    static QString keyTitle(const QString& key);
    // The localised text of key, or fallback where the table has none.
    static QString localized(const char* key, const char* fallback);
    // The team statistic key groups of a sport (empty for those without).
    static StatKeyGroups teamStatKeyGroups(TSSportMode mode);
    // The player statistic key groups of a sport (empty for those without).
    static StatKeyGroups playerStatKeyGroups(TSSportMode mode);
    // A new empty submenu, for addHeading to adopt.
    static QMenu* newMenu();
};

// The four factories, the class's copy and its registration for a scoreboard
// cue class that adds no stored field.
#define TS_SCOREBOARD_CUE(Class, Base)                                                                            \
    TS_OBJECT(Class, Base)                                                                                        \
public:                                                                                                           \
    static std::shared_ptr<Class> initWithFilePath(const QString& path)                                          \
    {                                                                                                             \
        auto cue = std::make_shared<Class>();                                                                     \
        cue->takeFilePath(path);                                                                                  \
        return cue;                                                                                               \
    }                                                                                                             \
    static std::shared_ptr<Class> initWithTSXMLNode(const TSXMLNode& node) { return readCue<Class>(node); }      \
    static std::shared_ptr<Class> initWithPasteboardPropertyList(const QVariant& list, const QString& type)      \
    {                                                                                                             \
        return TSCue::initWithPasteboardPropertyList<Class>(list, type);                                          \
    }                                                                                                             \
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<Class>(); }             \
    static void registerXMLClass() { TSXMLClassRegistry::registerModelClass<Class>(QStringLiteral(#Class)); }    \
                                                                                                                  \
private:
