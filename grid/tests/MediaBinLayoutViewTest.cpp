/*
 * Exercises the media bin grid against an in-memory data source, from the column count derived
 * from a stored setting to the badges, labels and colours it shows. The fixture writes a small
 * picture into a temporary folder and points the shared zone controller there, so cues have a real
 * file and zones can be added. The painting test hosts the view in a scroll area, lets the event
 * loop run, grabs an image and samples pixels at rectangles the view itself reports. The zone
 * controller is shared between tests, so the fixture removes its zones afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>

#include "TSImageElement.h"
#include "TSMediaBinLayoutView.h"
#include "TSMediaCue.h"
#include "TSTestSupport.h"
#include "TSUIColor.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"

namespace {

class MediaSource : public TSMediaBinLayoutViewDataSource {
public:
    QList<std::shared_ptr<TSMediaCue>> cues;
    TSIndexSet selection;
    qint64 triggered = TSNotFound;

    qint64 numberOfItemsInSection(qint64) const override { return cues.size(); }
    qint64 numberOfSections() const override { return 1; }
    QString notesAtIndexPath(const TSIndexPath&) const override { return {}; }
    QString labelAtIndexPath(const TSIndexPath& p) const override
    {
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(itemAtIndexPath(p));
        return cue ? cue->displayName() : QString();
    }
    TSGridItem itemAtIndexPath(const TSIndexPath& p) const override
    {
        // A path outside the list gives null, and labelAtIndexPath turns that into an empty label
        // because casting a null pointer gives null again. The section is not looked at, as there
        // is just one.
        return p.item >= 0 && p.item < cues.size() ? cues.at(p.item) : nullptr;
    }
    bool isActive() const override { return true; }
    bool hasFocus() const override { return false; }
    bool shouldDrawActiveFocusHighlight() const override { return false; }
    bool canDrag() const override { return true; }
    QSizeF sizeForRepresentedObject() const override { return QSizeF(1920, 1080); }
    QList<TSIndexPath> selectedIndexPaths() const override
    {
        QList<TSIndexPath> paths;
        for (qsizetype i : selection)
            paths.append(TSIndexPath{0, i});
        return paths;
    }
    void addSelectedIndexPath(const std::optional<TSIndexPath>& p) override
    {
        if (p)
            selection.addIndex(p->item);
    }
    void addSelectedIndexPaths(const QList<TSIndexPath>& paths) override
    {
        for (const auto& p : paths)
            addSelectedIndexPath(p);
    }
    void removeIndexPath(const TSIndexPath& p) override { selection.removeIndex(p.item); }
    void removeAllSelectedIndexPaths() override { selection.clear(); }
    void selectAllIndexPaths() override {}
    qint64 indexOfObject(const TSGridItem& item) const override
    {
        // Compares pointers, so two cues made from the same file still count as different items.
        for (qsizetype i = 0; i < cues.size(); ++i)
            if (cues[i] == item)
                return i;
        return TSNotFound;
    }
    TSIndexSet selectionIndexes() const override { return selection; }
    void setSelectionIndexes(const TSIndexSet& indexes) override { selection = indexes; }
    qint64 triggeredIndex() const override { return triggered; }
    void setTriggeredIndex(qint64 index) override { triggered = index; }
};

std::shared_ptr<TSMediaCue> stillCue(const QString& path, const QString& name, quint64 behaviour)
{
    auto cue = TSMediaCue::initWithFilePath(path);
    cue->setDisplayName(name);
    // The cast result is used unchecked, so the path must lead to a cue whose element is a
    // TSImageElement.
    std::dynamic_pointer_cast<TSImageElement>(cue->element())->setPlaybackBehavior(behaviour);
    return cue;
}

class MediaBinLayoutViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage picture(64, 36, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        path = dir.filePath(QStringLiteral("still.png"));
        // A failed save ends SetUp with a fatal failure, and the test body is then not run.
        ASSERT_TRUE(picture.save(path));
        TSZoneController::setUserDataPathProvider([this] { return dir.path(); });
        TSZoneController::sharedController().loadDataFile();
    }
    void TearDown() override
    {
        auto& zones = TSZoneController::sharedController();
        // The zone controller outlives the fixture, so a zone left behind would still be there for
        // the next test.
        if (!zones.zones().isEmpty())
            zones.removeZonesAtIndexes(TSIndexSet::fromRange(0, zones.zones().size()));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(MediaBinLayoutViewTest, TheColumnSettingGivesThirteenLessColumns)
{
    TSMediaBinLayoutView view;
    // The columns are 13 minus the setting: 5 gives 8, 12 gives 1 and 1 gives 12. The first entry
    // spells out std::pair to fix the element type for the braced ones after it.
    for (auto [setting, columns] : {std::pair{5, 8}, {12, 1}, {1, 12}}) {
        TSUserDefaults::standardUserDefaults().setInteger(setting, QStringLiteral("TivMediaBinColumns"));
        // The same view is asked after each change, so the setting has to be read anew and not
        // kept from construction.
        EXPECT_EQ(view.storedColumns(), quint64(columns)) << setting;
    }
}

TEST_F(MediaBinLayoutViewTest, BadgesLabelsAndTheTriggeredRing)
{
    auto& zones = TSZoneController::sharedController();
    auto left = zones.zoneWithRect(QRectF(0, 0, 960, 1080));
    left->setDisplayName(QStringLiteral("Left"));
    zones.insertZones({left}, TSIndexSet(0));

    MediaSource source;
    auto next = stillCue(path, QStringLiteral("Intro"), 2);
    auto stop = stillCue(path, QString(), 0);
    next->setTargetZoneUUID(left->UUID());
    stop->setTargetZoneUUID(left->UUID());
    auto missing = stillCue(path, QStringLiteral("Gone"), 0);
    missing->element()->setElementSourceNotFound(true);
    source.cues = {next, stop, missing};
    // The badge depends on the kind of element as well as the behaviour: 0 gives none on a still
    // picture but one on a video.
    EXPECT_TRUE(TSMediaBinLayoutView::showsBadgeForItem(next));
    EXPECT_FALSE(TSMediaBinLayoutView::showsBadgeForItem(stop));
    auto video = std::make_shared<TSMediaCue>();
    video->setElement(std::make_shared<TSVideoElement>());
    std::dynamic_pointer_cast<TSVideoElement>(video->element())->setPlaybackBehavior(0);
    EXPECT_TRUE(TSMediaBinLayoutView::showsBadgeForItem(video));

    // 13 - 10 gives three columns, enough to hold the three cues in one row.
    TSUserDefaults::standardUserDefaults().setInteger(10, QStringLiteral("TivMediaBinColumns"));
    QScrollArea scroll;
    scroll.resize(700, 400);
    auto* view = new TSMediaBinLayoutView;
    scroll.setWidget(view);
    scroll.setWidgetResizable(true);
    // The source is declared before the scroll area that owns the view, so it is destroyed after
    // the view that points to it.
    view->setDataSource(&source);
    scroll.show();
    TSTestSupport::processEventsFor(50);
    // Zone and cue name are combined as "[zone] name"; when one of them is missing, the other
    // stands alone without brackets.
    EXPECT_EQ(view->displayedLabelAtIndexPath({0, 0}), QStringLiteral("[Left] Intro"));
    EXPECT_EQ(view->displayedLabelAtIndexPath({0, 1}), QStringLiteral("Left"));
    EXPECT_EQ(view->displayedLabelAtIndexPath({0, 2}), QStringLiteral("Gone"));

    // Item 0 triggered and selected: ringed orange. Item 1 selected: blue.
    source.triggered = 0;
    source.selection = TSIndexSet{0, 1};
    // The fields were set directly on the source, which tells the view nothing, so a repaint has
    // to be asked for.
    view->update();
    TSTestSupport::processEventsFor(50);
    const QImage shot = view->grab().toImage();
    shot.save(QDir::temp().filePath(QStringLiteral("ts-media-bin-grid.png")));
    auto ringColour = [&](qint64 item) {
        const QRectF r = view->rectForItemAtIndexPath(TSIndexPath{0, item});
        // The view's rectangles are in logical units and the image in device pixels: at ratio 2 an
        // item at x = 10 is sampled at (10 + 0.5) * 2 = 21. Half a unit inside the left edge hits
        // the ring, and mid height keeps clear of the corners.
        const double ratio = shot.devicePixelRatio();
        return shot.pixelColor(QPointF((r.x() + 0.5) * ratio, r.center().y() * ratio).toPoint());
    };
    const QColor orange = TSUIColor::tsHighlightColor();
    const QColor triggered = ringColour(0);
    // The three channel differences are added up, so being off by 10, 20 and 20 gives 50 and still
    // passes, while a clearly different colour does not. Item 0 is selected too, so this also
    // shows that the triggered ring wins over the selected one.
    EXPECT_LT(std::abs(triggered.red() - orange.red()) + std::abs(triggered.green() - orange.green()) + std::abs(triggered.blue() - orange.blue()), 60)
        << triggered.name().toStdString();
    const QColor selected = ringColour(1);
    EXPECT_GT(selected.blue(), selected.red()) << selected.name().toStdString();

    // The missing file's tile is darkened.
    const QRectF gone = view->rectForItemAtIndexPath(TSIndexPath{0, 2});
    const QRectF kept = view->rectForItemAtIndexPath(TSIndexPath{0, 1});
    const double ratio = shot.devicePixelRatio();
    // Both tiles show the same picture and are sampled at the same relative spot, 30 % down the
    // middle, so a difference in lightness comes from how the tile is drawn.
    const QColor dark = shot.pixelColor((QPointF(gone.center().x(), gone.y() + gone.height() * 0.3) * ratio).toPoint());
    const QColor lit = shot.pixelColor((QPointF(kept.center().x(), kept.y() + kept.height() * 0.3) * ratio).toPoint());
    EXPECT_LT(dark.lightness(), lit.lightness()) << dark.name().toStdString() << " " << lit.name().toStdString();
}

} // namespace
