#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "TSCue.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSXMLClassRegistry.h"

namespace {

// A cue that writes itself, as the horn's audio cue does.
class HornCue : public TSCue {
    TS_OBJECT(HornCue, TSCue)
public:
    static std::shared_ptr<HornCue> initWithTSXMLNode(const TSXMLNode& node)
    {
        auto cue = std::make_shared<HornCue>();
        cue->sound = node.toElement().attributeForName(QStringLiteral("sound")).stringValue();
        return cue;
    }
    QString tsXMLClassName() const override { return QStringLiteral("HornCue"); }
    TSXMLElement tsXMLElement() const override
    {
        TSXMLElement element(tsXMLClassName());
        element.setAttribute(QStringLiteral("sound"), sound);
        return element;
    }
    QString sound;
};

class TSSportsDataTest : public SportDataFileTest {
protected:
    void SetUp() override
    {
        TSRegisterSportDataClasses();
        TSXMLClassRegistry::registerModelClass<HornCue>(QStringLiteral("HornCue"));
    }

    static std::shared_ptr<TSSportsData> read(const QString& attributes, const QString& children = QString())
    {
        return TSSportsData::initWithTSXMLNode(parsed(
            QStringLiteral("<Tivora_Scoreboard.TSSportsData %1>%2</Tivora_Scoreboard.TSSportsData>").arg(attributes, children)));
    }
};

TEST_F(TSSportsDataTest, newRecordHasTheDefaults)
{
    TSSportsData data;
    EXPECT_FALSE(data.showRadar() || data.showClock() || data.showHorn() || data.showAuxClock() || data.holdSpeed()
                 || data.liveDataEnabled());
    EXPECT_TRUE(data.autoCalculateTotals());
    EXPECT_EQ(data.innings(), 9);
    EXPECT_EQ(data.timeOuts(), 3);
    EXPECT_EQ(data.defaultGameTime(), QStringLiteral("20:00"));
    EXPECT_EQ(data.timeOutDuration(), QStringLiteral("1:00"));
    EXPECT_EQ(data.clockFormat(), QStringLiteral("H:MM:SS"));
    EXPECT_EQ(data.timeOutOverlayUUID(), QStringLiteral(""));
    EXPECT_EQ(data.gameClockType(), TSTimerMode::countdown);
    EXPECT_EQ(data.horn(), nullptr);
}

TEST_F(TSSportsDataTest, elementOrderAndOptionalChildren)
{
    TSSportsData data;
    const TSXMLElement element = data.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.TSSportsData"));
    EXPECT_EQ(attributeNames(element),
              (QStringList{"defaultGameTime", "clockFormat", "timeOutDuration", "timeOutOverlayUUID", "liveDataFilePath",
                           "gamePk", "showClock", "showRadar", "showHorn", "showAuxClock", "holdSpeed",
                           "autoCalculateTotals", "innings", "timeOuts", "liveDataEnabled", "gameClockType"}));
    QStringList children;
    for (const TSXMLElement& child : element.childElements())
        children.append(child.attributeForName(TSXMLNames::ivarName).stringValue());
    EXPECT_EQ(children, (QStringList{"macros", "keyCodes"}));

    TSSportsDataC base;
    base.setClockFormat(std::nullopt);
    const TSXMLElement baseElement = base.tsXMLElement();
    EXPECT_EQ(baseElement.name(), QStringLiteral("TSSportsDataC"));
    EXPECT_TRUE(baseElement.attributeForName(QStringLiteral("clockFormat")).isNull());
    EXPECT_TRUE(baseElement.attributeForName(QStringLiteral("gameClockType")).isNull());
}

TEST_F(TSSportsDataTest, recordRoundTripsThroughAFile)
{
    TSSportsData data;
    data.setShowRadar(true);
    data.setShowAuxClock(true);
    data.setAutoCalculateTotals(false);
    data.setLiveDataEnabled(true);
    data.setInnings(7);
    data.setTimeOuts(5);
    data.setDefaultGameTime(QStringLiteral("15:00"));
    data.setClockFormat(QStringLiteral("MM:SS"));
    data.setTimeOutOverlayUUID(QStringLiteral("SLIDE-1"));
    data.setLiveDataFilePath(QStringLiteral("https://example.invalid/feed.xml"));
    data.setGamePk(QStringLiteral("716463"));
    data.setGameClockType(TSTimerMode::elapsed);
    data.setZones({QStringLiteral("left"), QStringLiteral("right")});
    data.setKeyCodes({QStringLiteral("36")});
    const auto macro = TSSportsMacro::initWithTSXMLNode(
        parsed(QStringLiteral("<TSSportsMacro name=\"Goal\"><array tsXMLIvarName=\"steps\"/></TSSportsMacro>")));
    const auto advertisement =
        TSSportsAdvertisement::initWithTSXMLNode(parsed(QStringLiteral("<TSSportsAdvertisement title=\"Sponsor\"/>")));
    data.setMacros({macro});
    data.setAdvertisements({advertisement});
    auto horn = std::make_shared<HornCue>();
    horn->sound = QStringLiteral("horn.wav");
    data.setHorn(horn);

    const auto read = TSSportsData::initWithTSXMLNode(writtenAndRead(data.tsXMLElement(), QStringLiteral("HockeyData.xml")));
    for (const char* key : {"showRadar", "showClock", "showHorn", "showAuxClock", "holdSpeed", "autoCalculateTotals",
                            "liveDataEnabled", "innings", "timeOuts", "defaultGameTime", "timeOutDuration",
                            "clockFormat", "timeOutOverlayUUID", "liveDataFilePath", "gamePk", "zones", "keyCodes"})
        EXPECT_EQ(read->valueForKey(QString::fromLatin1(key)), data.valueForKey(QString::fromLatin1(key))) << key;
    EXPECT_EQ(read->gameClockType(), TSTimerMode::elapsed);
    ASSERT_EQ(read->macros().size(), 1);
    EXPECT_EQ(read->macros().first()->tsXMLElement().xmlString(), macro->tsXMLElement().xmlString());
    ASSERT_EQ(read->advertisements().size(), 1);
    EXPECT_EQ(read->advertisements().first()->tsXMLElement().attributeForName("title").stringValue(),
              QStringLiteral("Sponsor"));
    const auto readHorn = std::dynamic_pointer_cast<HornCue>(read->horn());
    ASSERT_TRUE(readHorn);
    EXPECT_EQ(readHorn->sound, QStringLiteral("horn.wav"));

    // Empty lists: macros and key codes are written, the others are not.
    const auto empty = TSSportsData::initWithTSXMLNode(writtenAndRead(TSSportsData().tsXMLElement()));
    EXPECT_TRUE(empty->macros().isEmpty());
    EXPECT_TRUE(empty->zones().isEmpty());
    EXPECT_TRUE(empty->advertisements().isEmpty());
    EXPECT_EQ(empty->horn(), nullptr);
}

TEST_F(TSSportsDataTest, missingAttributesReadAsTheFormSays)
{
    const auto data = read(QStringLiteral("defaultGameTime=\"10:00\""));
    EXPECT_EQ(data->timeOuts(), 0);
    EXPECT_EQ(data->innings(), 9);
    EXPECT_FALSE(data->autoCalculateTotals());
    EXPECT_EQ(data->clockFormat(), std::nullopt);
    EXPECT_EQ(data->defaultGameTime(), QStringLiteral("10:00"));
    EXPECT_EQ(data->gamePk(), std::nullopt);

    const auto flags = read(QStringLiteral("showClock=\"YES\" holdSpeed=\" +01\" showHorn=\"no\" innings=\"12x\" timeOuts=\"2\""));
    EXPECT_TRUE(flags->showClock());
    EXPECT_TRUE(flags->holdSpeed());
    EXPECT_FALSE(flags->showHorn());
    EXPECT_EQ(flags->innings(), 12);
    EXPECT_EQ(flags->timeOuts(), 2);
}

TEST_F(TSSportsDataTest, unusableGameClockTypesGiveCountDown)
{
    struct Row {
        const char* attribute;
        TSTimerMode expected;
    };
    const Row rows[] = {
        {"gameClockType=\"2\"", TSTimerMode::elapsed},   {"gameClockType=\"1\"", TSTimerMode::countdownToTime},
        {"gameClockType=\"3\"", TSTimerMode::countdown}, {"gameClockType=\"-1\"", TSTimerMode::countdown},
        {"gameClockType=\"x\"", TSTimerMode::countdown}, {"gameClockType=\"2x\"", TSTimerMode::countdown},
        {"", TSTimerMode::countdown},
    };
    for (const Row& row : rows)
        EXPECT_EQ(read(QString::fromLatin1(row.attribute))->gameClockType(), row.expected) << row.attribute;
}

TEST_F(TSSportsDataTest, malformedContentRaisesNamedExceptions)
{
    EXPECT_EQ(raisedName([] { TSSportsData::initWithTSXMLNode(TSXMLNode::textWithStringValue("x")); }),
              QStringLiteral("Invalid Node Kind"));
    EXPECT_EQ(raisedName([] { read(QString(), QStringLiteral("<array/>")); }), QStringLiteral("Missing ivarName"));
    EXPECT_EQ(raisedName([] { read(QString(), QStringLiteral("<array tsXMLIvarName=\"macros\"><NoSuchClass/></array>")); }),
              QStringLiteral("Invald Class Name"));
    // Unknown ivar names and horns of no known cue class are passed over.
    const auto data = read(QString(), QStringLiteral("<array tsXMLIvarName=\"other\"/><TSSportsMacro tsXMLIvarName=\"horn\"/>"));
    EXPECT_EQ(data->horn(), nullptr);
    // An old-form child only sets a key the record declares.
    EXPECT_EQ(raisedName([] { read(QString(), QStringLiteral("<gamePk tsXMLClassName=\"NSString\">1</gamePk>")); }),
              QString());
}

} // namespace
