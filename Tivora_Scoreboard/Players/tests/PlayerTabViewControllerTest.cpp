/*
 * Checks the inspector tab that shows and edits one player: its labels, its statistics fields per
 * sport, its undo support and its photo well. The tab watches the record it shows, so an edit
 * typed into a field and a change made directly on the record are both undoable, while a record
 * that is no longer shown is left alone. Switching players needs a fixed order, kept in the
 * fixture's show helper. A photo travels in two steps, from the drop to a path held by the well,
 * and from there to the player, whose stored path yields the picture.
 */
#include "PathToImageTransformer.h"
#include "PlayerImageView.h"
#include "PlayerTabViewController.h"
#include "PlayersViewsTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using namespace PlayersViewsTesting;

class PlayerTabTest : public PlayersViewsTest {
protected:
    // The view is built first so that the fields exist. The old player must stop being observed
    // while the tab still refers to it, since its identity is taken from tab.player(); only then
    // is the new one set, handed to the fields and observed. Both the old and the new player may
    // be null.
    void show(const std::shared_ptr<PlayerData>& player)
    {
        tab.view();
        tab.stopObserving(tab.player());
        tab.setPlayer(player);
        tab.objectController()->setContent(player);
        tab.startObserving(player);
    }

    // Fields are named by their key path, so "number" is a field of the player and "stats.hits"
    // one of its statistics.
    QLineEdit* field(const QString& key) { return findNamed<QLineEdit>(tab.view(), key); }

    PlayerTabViewController tab;
};

TEST(PlayerTabLabels, LabelsFollowTheKeyRule)
{
    // The label uses the part after the last dot, with underscores as spaces, capitalised words
    // and a colon: "stats.runs_batted_in" becomes "Runs Batted In:". "stats.average" is an
    // exception, since the rule alone would give "Average:".
    const struct {
        const char* key;
        const char* label;
    } rows[] = {
        {"first_name", "First Name:"},
        {"id", "Id:"},
        {"stats.runs_batted_in", "Runs Batted In:"},
        {"stats.average", "Batting Average:"},
        {"stats.on_base_plus_slugging", "On Base Plus Slugging:"},
        {"stats.punts_over_50_yards", "Punts Over 50 Yards:"},
        {"stats.goalie_saves_by_period", "Goalie Saves By Period:"},
        {"stats.fieldgoals_made", "Fieldgoals Made:"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PlayerTabViewController::labelForKey(QString::fromLatin1(row.key)), QString::fromLatin1(row.label))
            << row.key;
}

TEST(PlayerTabStatistics, EachSportShowsItsSectionsAndRows)
{
    // Sports without statistics expect zero sections and zero rows, but still a view object, as
    // the loop uses the returned pointer unchecked.
    const struct {
        TSSportMode mode;
        int sections;
        int rows;
        const char* firstTitle;
    } rows[] = {
        {TSSportMode::Baseball, 5, 53, "Batting (Game Stats)"},
        {TSSportMode::Football, 12, 83, "Passing"},
        {TSSportMode::Lacrosse, 5, 46, "Shots"},
        {TSSportMode::Soccer, 5, 31, "Shots"},
        {TSSportMode::Basketball, 3, 23, "Points"},
        {TSSportMode::Volleyball, 5, 17, "Serve"},
        {TSSportMode::Hockey, 0, 0, ""},
        {TSSportMode::Tennis, 0, 0, ""},
        {TSSportMode::WaterPolo, 0, 0, ""},
        {TSSportMode::CustomSport, 0, 0, ""},
        {TSSportMode::None, 0, 0, ""},
    };
    for (const auto& row : rows) {
        PlayerTabViewController tab;
        // The returned view is owned by the caller and freed at the end of each round.
        std::unique_ptr<QWidget> view(tab.statisticsView(row.mode));
        EXPECT_EQ(view->findChildren<QLineEdit*>().size(), row.rows) << int(row.mode);
        // QLabel is itself a QFrame, so the search for frames also finds the title labels.
        // Subtracting the labels leaves the section boxes, and looking at direct children keeps
        // frames inside the sections out of the count.
        EXPECT_EQ(view->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).size()
                      - view->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(),
                  row.sections)
            << int(row.mode);
        const auto& sections = PlayerStatisticsSections::sections(row.mode);
        EXPECT_EQ(sections.size(), row.sections);
        // first() must not be called on an empty list, which is what the sports without statistics
        // return.
        if (!sections.isEmpty()) {
            EXPECT_EQ(sections.first().localizedTitle(), QString::fromLatin1(row.firstTitle));
        }
    }
    // Soccer and lacrosse use different keys for their goal sections.
    EXPECT_EQ(PlayerStatisticsSections::sections(TSSportMode::Soccer)[1].titleKey, QStringLiteral("TS_GOALS"));
    EXPECT_EQ(PlayerStatisticsSections::sections(TSSportMode::Lacrosse)[1].titleKey, QStringLiteral("TS_GOAL"));
    EXPECT_EQ(PlayerStatisticsSections::sections(TSSportMode::Football)[6].localizedTitle(), QStringLiteral("P.A.T."));
}

TEST_F(PlayerTabTest, WithoutPlayerEditableFieldsAndWellAreDisabledAndIdStaysEnabled)
{
    tab.view();
    EXPECT_FALSE(field(QStringLiteral("first_name"))->isEnabled());
    EXPECT_FALSE(tab.photoWell()->isEnabled());
    // The ID is read-only rather than disabled, so its text can still be selected and copied even
    // though it cannot be edited.
    EXPECT_TRUE(field(QStringLiteral("id"))->isEnabled());
    EXPECT_TRUE(field(QStringLiteral("id"))->isReadOnly());
    EXPECT_TRUE(field(QStringLiteral("id"))->text().isEmpty());

    const auto player = addPlayer(QStringLiteral("A7"), QStringLiteral("3"), QStringLiteral("Ann"));
    show(player);
    EXPECT_TRUE(field(QStringLiteral("first_name"))->isEnabled());
    EXPECT_EQ(field(QStringLiteral("first_name"))->text(), QStringLiteral("Ann"));
    EXPECT_EQ(field(QStringLiteral("id"))->text(), QStringLiteral("A7"));
}

TEST_F(PlayerTabTest, EditingNumberIsStoredAndUndoneAndRedone)
{
    // Set before show builds the view.
    tab.setSportMode(TSSportMode::Baseball);
    const auto player = addPlayer(QStringLiteral("p1"), QStringLiteral("12"));
    show(player);
    step([&] { typeInto(field(QStringLiteral("number")), QStringLiteral("21")); });
    EXPECT_EQ(player->number(), QStringLiteral("21"));

    undo().undo();
    EXPECT_EQ(player->number(), QStringLiteral("12"));
    // Undo changes the record, and the field has to follow it; checking the record alone would
    // miss a field left on 21.
    EXPECT_EQ(field(QStringLiteral("number"))->text(), QStringLiteral("12"));
    undo().redo();
    EXPECT_EQ(player->number(), QStringLiteral("21"));
    EXPECT_EQ(field(QStringLiteral("number"))->text(), QStringLiteral("21"));
}

TEST_F(PlayerTabTest, StatisticFieldsFollowTheShownPlayer)
{
    tab.setSportMode(TSSportMode::Baseball);
    const auto first = addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    const auto second = addPlayer(QStringLiteral("p2"), QStringLiteral("2"));
    // Stored before the second player is shown, so the tab is not observing it and the undo below
    // has just the typed 7 to take back.
    second->stats()->setValueForKey(QStringLiteral("hits"), QStringLiteral("4"));
    show(first);
    step([&] { typeInto(field(QStringLiteral("stats.hits")), QStringLiteral("7")); });
    EXPECT_EQ(first->stats()->valueForKey(QStringLiteral("hits")).toString(), QStringLiteral("7"));

    show(second);
    EXPECT_EQ(field(QStringLiteral("stats.hits"))->text(), QStringLiteral("4"));
    // The second player is on screen now, yet the undo reaches the first one: the action belongs
    // to the record that was edited, not to the field it was typed into. The statistic had no
    // value before, so it reads as empty again.
    undo().undo();
    EXPECT_EQ(first->stats()->valueForKey(QStringLiteral("hits")).toString(), QString());
}

TEST_F(PlayerTabTest, ChangesMadeElsewhereAreUndoableOnlyWhileShown)
{
    const auto player = addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    const auto other = addPlayer(QStringLiteral("p2"), QStringLiteral("2"));
    show(player);
    // Changed on the record, not through a field, so the undo action can only come from the tab's
    // observation.
    step([&] { player->setName(QStringLiteral("Somebody")); });
    EXPECT_TRUE(undo().canUndo());
    undo().undo();
    EXPECT_EQ(player->name(), QString());

    // Switching to another player ends every observation of the first one.
    undo().removeAllActions();
    show(other);
    step([&] { player->setName(QStringLiteral("Nobody")); });
    EXPECT_FALSE(undo().canUndo());
    // The statistics are a separate object from the player, and this shows that they are observed
    // along with it.
    step([&] { other->stats()->setValueForKey(QStringLiteral("at_bats"), QStringLiteral("3")); });
    EXPECT_TRUE(undo().canUndo());

    undo().removeAllActions();
    // Showing no player must also end the observation of the last one.
    show(nullptr);
    step([&] { other->setName(QStringLiteral("Nobody")); });
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(PlayerTabTest, ARecordWithoutDocumentIsChangedWithoutUndo)
{
    // This player has no document to supply an undo manager. The edit must still be stored, simply
    // without an undo action.
    auto loose = std::make_shared<PlayerData>();
    show(loose);
    step([&] { typeInto(field(QStringLiteral("last_name")), QStringLiteral("Stone")); });
    EXPECT_EQ(loose->last_name(), QStringLiteral("Stone"));
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(PlayerTabTest, ADroppedPhotoIsStoredAndUndoneToAbsent)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("12.png"));
    // The unusual 8 by 6 size lets the later check recognise this picture by its size.
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(photo));

    const auto player = addPlayer(QStringLiteral("p1"), QStringLiteral("12"));
    show(player);
    EXPECT_TRUE(tab.photoWell()->image().isNull());

    QMimeData data;
    // Two files are dropped and the first one counts. The second does not exist on disk, so it
    // could not produce a picture.
    data.setUrls({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(folder.filePath(QStringLiteral("other.png")))});
    ASSERT_TRUE(tab.photoWell()->performDragOperation(&data));
    EXPECT_EQ(tab.photoWell()->representedObject().toString(), photo);
    // The drop alone does not change the picture; the stored path does.
    EXPECT_TRUE(tab.photoWell()->image().isNull());
    // The well's action signal is what makes the tab copy the path into the player; the picture
    // then follows from the stored path.
    step([&] { emit tab.photoWell()->action(tab.photoWell()); });
    EXPECT_EQ(player->photo_file_path(), std::optional<QString>(photo));
    EXPECT_EQ(tab.photoWell()->image().size(), QSize(8, 6));

    undo().undo();
    // Undo goes back to no path at all, not to an empty one.
    EXPECT_FALSE(player->photo_file_path().has_value());
    EXPECT_TRUE(tab.photoWell()->image().isNull());
}

TEST_F(PlayerTabTest, DropsWithoutFileOrWithoutPlayerChangeNothing)
{
    tab.view();
    QMimeData imageOnly;
    imageOnly.setImageData(QImage(2, 2, QImage::Format_ARGB32));
    // A leftover path is planted to show that a drop without a file clears it. Otherwise the next
    // action could store the photo of an earlier drop.
    tab.photoWell()->setRepresentedObject(QStringLiteral("stale"));
    EXPECT_TRUE(tab.photoWell()->performDragOperation(&imageOnly));
    EXPECT_FALSE(tab.photoWell()->representedObject().isValid());
    EXPECT_FALSE(tab.photoWell()->performDragOperation(nullptr));

    // A path dropped while no player is shown is ignored.
    tab.photoWell()->setRepresentedObject(QStringLiteral("/tmp/x.png"));
    // With no player there is nowhere to store the path. The final check also covers this call:
    // the path must not turn up in the player shown afterwards.
    tab.imageViewDropAction(tab.photoWell());

    const auto player = addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    show(player);
    tab.photoWell()->setRepresentedObject(QVariant());
    tab.imageViewDropAction(tab.photoWell());
    EXPECT_FALSE(player->photo_file_path().has_value());
}

TEST(PathToImageTransformerTest, AnswersTheImageOfAReadableFileOnly)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("a.png"));
    QImage image(3, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(photo));
    // Has a picture's file name but plain text inside, so the content and not the suffix decides.
    const QString text = folder.filePath(QStringLiteral("b.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    // Closing writes the buffered bytes to disk before the transformer reads the file.
    file.close();

    PathToImageTransformer transformer;
    EXPECT_FALSE(PathToImageTransformer::allowsReverseTransformation());
    EXPECT_EQ(transformer.transformedValue(photo).size(), QSize(3, 4));
    EXPECT_TRUE(transformer.transformedValue(text).isNull());
    EXPECT_TRUE(transformer.transformedValue(folder.filePath(QStringLiteral("none.png"))).isNull());
    EXPECT_TRUE(transformer.transformedValue(QVariant()).isNull());
    // A value that is not a path gives a null image too, like a missing file or an empty value.
    EXPECT_TRUE(transformer.transformedValue(QVariant(12)).isNull());
}

} // namespace
