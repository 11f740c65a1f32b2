/*
 * Checks the slide grid from its geometry up to a live import. Most view tests put a view in a
 * scroll area, feed it from the Source stub or a real presentation controller, and then compare
 * rectangles, pixels, render counts or the recorded triggers. Thumbnails are made by queued tasks,
 * so a test that counts them or reads their pixels first lets the queue run empty with settle.
 * Source plays both data source and trigger delegate, keeping its selection and triggers in plain
 * fields that a test can set or read directly. The later tests swap it for documents built from
 * groups of slides.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "TSCue.h"
#include "TSDisplaySlide.h"
#include "TSImageElement.h"
#include "TSMediaCue.h"
#include "TSDocumentCue.h"
#include "TSDocumentLayoutView.h"
#include "TSEditorLayoutView.h"
#include "TSGraphicsContext.h"
#include "TSGridPasteboard.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSPresentationViewController.h"
#include "TSSectionedLayoutView.h"
#include "TSSlideGrouping.h"
#include "TSTestSupport.h"
#include "TSUIColor.h"

namespace {

// Sets the colour and also turns its drawing on; the pixel checks below recognise a slide by that
// colour.
std::shared_ptr<TSDisplaySlide> makeSlide(const QString& label, const QColor& background = Qt::darkBlue)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    slide->setBackgroundColor(background);
    slide->setDrawingBackgroundColor(true);
    return slide;
}

// A data source over a list of sections of slides, with its own selection
// and trigger record.
class Source : public TSSectionedLayoutViewDatasource, public TSSectionedLayoutViewTriggerDelegate {
public:
    QList<QList<std::shared_ptr<TSDisplaySlide>>> sections;
    // A width and height pair, used as the slide's proportions. Tests set it to 16 × 9 or to zero
    // before asking the view for geometry.
    QSizeF aspect{1920, 1080};
    QList<TSIndexPath> selection;
    // The full history of triggers, repeats included, while triggered holds just the latest one.
    QList<TSIndexPath> triggers;
    std::optional<TSIndexPath> triggered;
    QStringList titles;
    bool active = true;
    bool focus = true;

    qint64 numberOfItemsInSection(qint64 s) const override
    {
        // Tells a missing section (TSNotFound) from an existing one without slides (0).
        return s >= 0 && s < sections.size() ? sections.at(s).size() : TSNotFound;
    }
    qint64 numberOfSections() const override { return sections.size(); }
    QString notesAtIndexPath(const TSIndexPath&) const override { return {}; }
    QString labelAtIndexPath(const TSIndexPath& p) const override
    {
        // The item comes back as the grid's general type, so it is cast to a slide. A path that
        // names nothing gives a null pointer, which passes through the cast and ends as an empty
        // label.
        auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(itemAtIndexPath(p));
        return slide ? slide->label() : QString();
    }
    TSGridItem itemAtIndexPath(const TSIndexPath& p) const override
    {
        // Both indexes are checked from below and above before the lists are read, because
        // QList::at needs a valid index.
        if (p.section < 0 || p.section >= sections.size() || p.item < 0 || p.item >= sections.at(p.section).size())
            return nullptr;
        return sections.at(p.section).at(p.item);
    }
    bool isActive() const override { return active; }
    bool hasFocus() const override { return focus; }
    bool shouldDrawActiveFocusHighlight() const override { return false; }
    bool canDrag() const override { return true; }
    QSizeF sizeForRepresentedObject() const override { return aspect; }
    QList<TSIndexPath> selectedIndexPaths() const override { return selection; }
    void addSelectedIndexPath(const std::optional<TSIndexPath>& p) override
    {
        // An absent path and a path already selected are both ignored, so the list holds no
        // duplicates and keeps the order in which paths were added.
        if (p && !selection.contains(*p))
            selection.append(*p);
    }
    void addSelectedIndexPaths(const QList<TSIndexPath>& paths) override
    {
        for (const auto& p : paths)
            addSelectedIndexPath(p);
    }
    void removeIndexPath(const TSIndexPath& p) override { selection.removeAll(p); }
    void removeAllSelectedIndexPaths() override { selection.clear(); }
    void selectAllIndexPaths() override {}
    QString titleForSection(qint64 s) const override { return titles.value(s); }

    std::optional<TSIndexPath> triggeredIndexPath() const override { return triggered; }
    void triggerIndexPath(const TSIndexPath& p) override
    {
        // Records the path twice: in the history that tests compare, and as the current trigger
        // that the view asks for when it draws its highlight.
        triggers.append(p);
        triggered = p;
    }
    bool canTriggerObjectAtIndexPath(const TSIndexPath&) const override { return true; }
};

// Counts the thumbnails it renders.
class CountingView : public TSModuleLayoutView {
public:
    int renders = 0;
    void drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect, TSGraphicsContext& context) override
    {
        // Counts before handing on to the normal drawing, so the cache still receives real
        // thumbnails.
        ++renders;
        TSModuleLayoutView::drawImageRepresentingItem(item, rect, context);
    }
};

// Labels count from 1, and the hue moves 40 degrees a slide, so nine slides pass before a colour
// repeats. The first slide has hue 0, a dull red.
QList<std::shared_ptr<TSDisplaySlide>> slides(int n)
{
    QList<std::shared_ptr<TSDisplaySlide>> list;
    for (int i = 0; i < n; ++i)
        list.append(makeSlide(QStringLiteral("Slide %1").arg(i + 1), QColor::fromHsv((i * 40) % 360, 200, 200)));
    return list;
}

// Waits until the view has no thumbnail tasks left, with a limit of 5000. The result of the wait
// is dropped, so a queue that doesn't empty shows up in the expectations that follow the call.
void settle(TSSectionedLayoutView& view)
{
    TSTestSupport::waitUntil([&] { return view.pendingCacheTasks() == 0; }, 5000);
}

} // namespace

TEST(SectionedLayoutViewTest, GeometryFollowsWidthColumnsAndAspect)
{
    Source source;
    source.aspect = QSizeF(16, 9);
    source.sections = {slides(10)};
    TSSectionedLayoutView view;
    view.setDataSource(&source);
    // Names the QWidget version because the view has its own resize without arguments, which hides
    // the inherited one.
    view.QWidget::resize(1000, 400);
    EXPECT_EQ(view.columns(), 7u);
    // Seven tiles of 126, six gaps of 12 and two margins of 20 take 994 of the 1000 points; 127
    // would need 1001. The height is 70, the whole points of 126 × 9 / 16, plus 22 below the
    // picture.
    EXPECT_EQ(view.itemSizeWithWidth(1000), QSizeF(126, 92));
    // Ten items in seven columns need two rows: 2 × 92 plus one gap of 12 is 196. The estimated
    // size then adds 12 above and 12 below, which makes 220.
    EXPECT_EQ(view._heightOfItems(10, 92), 196);
    EXPECT_EQ(view.estimatedSizeWithWidth(1000), QSizeF(1000, 220));
    EXPECT_EQ(view._heightOfItems(0, 92), 92) << "an empty section is one row high";

    // Item rectangles and hit testing agree; gutters map to the neighbour.
    const QRectF third = view.rectForItemAtIndexPath(TSIndexPath{0, 2});
    // The column stride is 138, the 126-point tile and its gap of 12; the row stride is 104 in the
    // same way.
    EXPECT_EQ(third, QRectF(20 + 2 * 138, 12, 126, 92));
    EXPECT_EQ(view.indexPathForItemAtPoint(third.center()), (TSIndexPath{0, 2}));
    const QRectF eighth = view.rectForItemAtIndexPath(TSIndexPath{0, 7});
    EXPECT_EQ(eighth.topLeft(), QPointF(20, 12 + 104));
    // The seventh tile ends at 20 + 6 × 138 + 126 = 974, so x 995 lies in the right margin and
    // still counts as that tile.
    EXPECT_EQ(view.indexPathForItemAtPoint(QPointF(995, 50)), (TSIndexPath{0, 6})) << "right of the last column";
    // x 600 falls in column 4 of the second row, which would be item 11, but the section ends at
    // item 9.
    EXPECT_FALSE(view.indexPathForItemAtPoint(QPointF(600, 200))) << "below the last item";
    // The overall index counts from 1, so item 3 of the first section is number 4. A path without
    // a section gives -1.
    EXPECT_EQ(view._overallIndexForIndexPath({0, 3}), 4);
    EXPECT_EQ(view._overallIndexForIndexPath({TSNotFound, 3}), -1);

    // Zero aspect: zero geometry, nothing to click.
    source.aspect = QSizeF(0, 0);
    EXPECT_EQ(view.itemSize(), QSizeF(0, 0));
    EXPECT_EQ(view.rectForItemAtIndexPath(TSIndexPath{0, 1}), QRectF());
    EXPECT_EQ(view.estimatedSizeWithWidth(1000), QSizeF(0, 0));
    // Hit testing is repeated with separated sections, where the zero item size must not yield a
    // path either.
    view.setShouldSeparateSections(true);
    EXPECT_FALSE(view.indexPathForItemAtPoint(QPointF(50, 50)));
}

TEST(SectionedLayoutViewTest, ListModeRowsAndColumnSetting)
{
    Source source;
    source.sections = {slides(3)};
    TSSectionedLayoutView view;
    view.setDataSource(&source);
    view.setDisplayViewType(1);
    // In list mode the stored column count sets the row height, 36 × (8 − stored): 7 gives 36, 6
    // gives 72 and 1 gives 252.
    for (const auto& [stored, height] : std::vector<std::pair<int, double>>{{7, 36}, {6, 72}, {1, 252}}) {
        view.setColumns(quint64(stored));
        EXPECT_EQ(view.columns(), 1u) << "list mode reports one column";
        EXPECT_EQ(view.itemSizeWithWidth(500).height(), height) << stored;
    }
    view.setColumns(0);
    // The stored value is still the 1 from the last pass of the loop, since the zero changed
    // nothing.
    EXPECT_EQ(view.storedColumns(), 1u) << "0 columns is ignored";
}

TEST(SectionedLayoutViewTest, SeparatedSectionsHaveHeadersAndTheirOwnRows)
{
    Source source;
    source.aspect = QSizeF(16, 9);
    source.sections = {slides(3), slides(9)};
    // The second title is empty, and that section gets no header. Its rectangle below is 196 high,
    // the height of two rows alone.
    source.titles = {QStringLiteral("Intro"), QString()};
    TSSectionedLayoutView view;
    view.setDataSource(&source);
    view.setShouldSeparateSections(true);
    view.QWidget::resize(1000, 600);
    // Section 0: one row of 92 plus its 24-point header, from y 12.
    EXPECT_EQ(view.rectForSection(0, 2), QRectF(0, 12, 1000, 116));
    EXPECT_EQ(view.rectForSection(1, 2), QRectF(0, 12 + 116 + 12, 1000, 196));
    EXPECT_EQ(view.rectForItemAtIndexPath(TSIndexPath{0, 0}).topLeft(), QPointF(20, 36));
    // Item 8 of the second section is in column 1 of its second row. Rows and columns start afresh
    // in each section, so y is the section's top, 140, plus one row stride of 104.
    EXPECT_EQ(view.rectForItemAtIndexPath(TSIndexPath{1, 8}).topLeft(), QPointF(20 + 138, 140 + 104));
    EXPECT_EQ(view.indexPathForItemAtPoint(QPointF(30, 50)), (TSIndexPath{0, 0}));
    EXPECT_EQ(view.indexPathForItemAtPoint(QPointF(170, 260)), (TSIndexPath{1, 8}));
    // The point is level with the first section's row but in column 4, and the section has three
    // items.
    EXPECT_FALSE(view.indexPathForItemAtPoint(QPointF(600, 50))) << "past the last item of section 0";
    // The two sections are 116 and 196 high, with 12 between them and 24 for the outer margins:
    // 348 in all.
    EXPECT_EQ(view.estimatedSizeWithWidth(1000).height(), 116 + 196 + 12 + 24);
}

TEST(SectionedLayoutViewTest, DropFineTuneZonesInOneColumn)
{
    Source source;
    source.sections = {slides(4)};
    TSSectionedLayoutView view;
    view.setDataSource(&source);
    view.setColumns(1);
    const QRectF target(20, 100, 200, 88);
    struct Case {
        double y;
        quint64 fineTune;
        double barY;
    };
    // The expected values are 2 and 1 above the tile's middle, 4 and 3 below it, with 2 and 3 for
    // the outer bands. The points 80 and 195 lie beyond all the zones and take the nearest outer
    // one.
    for (const Case& c : {Case{93, 2, 92.5}, Case{120, 1, 92.5}, Case{150, 4, 192.5}, Case{185, 3, 192.5},
                          Case{195, 3, 192.5}, Case{80, 2, 92.5}}) {
        view.fineTuneDropAtPoint(QPointF(100, c.y), target, false);
        EXPECT_EQ(view.targetDropFineTune(), c.fineTune) << c.y;
        // The bar is 3 high and centred in the 12-point gutter: 6 above the tile is y 94, so the
        // bar starts at 92.5. It reaches 6 past the tile on each side, which gives x 14 and width
        // 212.
        EXPECT_EQ(view.dropInsertionRect(), QRectF(14, c.barY, 212, 3)) << c.y;
    }
    // The zones depend on the target rectangle and not on the last point. Together they run
    // without a gap from 92.5 to 192.5, in heights of 10, 40, 40 and 10.
    EXPECT_EQ(view.tempSlightBefore(), QRectF(14, 92.5, 212, 10));
    EXPECT_EQ(view.tempBefore(), QRectF(14, 102.5, 212, 40));
    EXPECT_EQ(view.tempAfter(), QRectF(14, 142.5, 212, 40));
    EXPECT_EQ(view.tempSlightAfter(), QRectF(14, 182.5, 212, 10));
}

TEST(SectionedLayoutViewTest, ThumbnailsAreCachedOnceAndDrawnFromTheCache)
{
    Source source;
    source.sections = {slides(6)};
    QScrollArea scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(700, 400);
    // The scroll area takes ownership of the view in setWidget, so there is no delete. Source is
    // declared earlier and so outlives the view that points to it.
    auto* view = new CountingView;
    scroll.setWidget(view);
    view->setDataSource(&source);
    view->setColumns(3);
    scroll.show();
    view->resize();
    settle(*view);
    const QSizeF item = view->itemSize();
    ASSERT_GT(item.width(), 0);
    EXPECT_EQ(view->cachedImageCount(), 6);
    const QImage thumb = view->cachedImageForItem(source.sections[0][0]);
    // The cached picture covers the tile without the 22 points below it: half the gap of 12 plus
    // 16.
    EXPECT_EQ(thumb.deviceIndependentSize(), QSizeF(item.width(), item.height() - (12 / 2 + 16)));
    EXPECT_EQ(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2).rgb(),
              source.sections[0][0]->backgroundColor().rgb())
        << "the thumbnail is the slide, drawn by the renderer";

    const int rendered = view->renders;
    // Each grab forces a full repaint, so a view that rendered slides while painting would raise
    // the count here.
    for (int i = 0; i < 5; ++i)
        view->grab();
    settle(*view);
    EXPECT_EQ(view->renders, rendered) << "repainting draws cached images only";

    // The same data source again does not re-render.
    view->setDataSource(&source);
    settle(*view);
    EXPECT_EQ(view->renders, rendered);
    // Dropping the cache renders all six slides again, once each.
    view->invalidateCache();
    settle(*view);
    EXPECT_EQ(view->renders, rendered + 6);

    // A slide without an entry is drawn as a fill and queued once.
    view->removeCachedImageForItem(source.sections[0][1]);
    // Both repaints happen before the queue is emptied. The missing slide must be queued by the
    // first and not again by the second, so the total rises by one, from 6 to 7.
    view->grab();
    view->grab();
    settle(*view);
    EXPECT_EQ(view->renders, rendered + 7);

    // Slides that are gone leave the cache at the next full pass.
    source.sections[0].remove(0, 2);
    view->invalidateCache();
    settle(*view);
    EXPECT_EQ(view->cachedImageCount(), 4);
}

TEST(SectionedLayoutViewTest, DrawingStatesAndTinyItems)
{
    Source source;
    source.sections = {slides(3)};
    source.triggered = TSIndexPath{0, 1};
    QScrollArea scroll;
    scroll.resize(700, 400);
    auto* view = new TSModuleLayoutView;
    scroll.setWidget(view);
    view->setDataSource(&source);
    view->setTriggerDelegate(&source);
    view->setColumns(3);
    scroll.show();
    view->resize();
    settle(*view);

    const QImage shot = view->grab().toImage();
    const QRectF triggered = view->rectForItemAtIndexPath(TSIndexPath{0, 1});
    // One pixel below the top edge, at the middle of the tile, lies on the frame and clear of the
    // thumbnail.
    const QPoint onFrame(int(triggered.center().x()), int(triggered.top()) + 1);
    EXPECT_EQ(shot.pixelColor(onFrame).rgb(), TSUIColor::tsHighlightColor().rgb())
        << "a triggered tile is stroked in the highlight colour";
    const QRectF other = view->rectForItemAtIndexPath(TSIndexPath{0, 0});
    EXPECT_NE(shot.pixelColor(int(other.center().x()), int(other.top()) + 1).rgb(), TSUIColor::tsHighlightColor().rgb());

    // Neither focus nor active: no states.
    source.active = false;
    source.focus = false;
    const QImage plain = view->grab().toImage();
    EXPECT_NE(plain.pixelColor(onFrame).rgb(), TSUIColor::tsHighlightColor().rgb());

    // An item 7 points wide draws nothing, not even its frame.
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is read back.
        QPainter painter(&canvas);
        view->drawItemInRect(painter, QRectF(5, 5, 7, 30), {0, 0}, true);
    }
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(canvas.pixel(x, y), qRgb(255, 255, 255));
}

TEST(SectionedLayoutViewTest, ClickTriggersOnReleaseAndLeavesTheSelection)
{
    Source source;
    source.sections = {slides(4)};
    // Selects an item that is not going to be clicked, so that a plain click which touched the
    // selection would show.
    source.selection = {TSIndexPath{0, 3}};
    QScrollArea scroll;
    scroll.resize(700, 400);
    auto* view = new TSModuleLayoutView;
    scroll.setWidget(view);
    view->setDataSource(&source);
    view->setColumns(4);
    scroll.show();
    view->resize();
    const QPoint first = view->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint();
    const QPoint second = view->rectForItemAtIndexPath(TSIndexPath{0, 1}).center().toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, first);
    // One full click gives one trigger and leaves item 3 selected.
    EXPECT_EQ(source.triggers, (QList<TSIndexPath>{TSIndexPath{0, 0}}));
    EXPECT_EQ(source.selection, (QList<TSIndexPath>{TSIndexPath{0, 3}}));

    // Released over another item: nothing triggers, the selection empties.
    QTest::mousePress(view, Qt::LeftButton, {}, first);
    // The press above was on the first item; this release reaches the view over the second, so the
    // two don't form a click on one item.
    QMouseEvent release(QEvent::MouseButtonRelease, second, view->mapToGlobal(second), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    EXPECT_EQ(source.triggers.size(), 1);
    EXPECT_TRUE(source.selection.isEmpty());

    // Shift adds; Shift on a selected item removes.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, second);
    EXPECT_EQ(source.selection, (QList<TSIndexPath>{TSIndexPath{0, 1}}));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, second);
    EXPECT_TRUE(source.selection.isEmpty());
    EXPECT_EQ(source.triggers.size(), 1) << "modifier clicks trigger nothing";
}

TEST(SectionedLayoutViewTest, EditorViewKeysAndSize)
{
    Source source;
    source.aspect = QSizeF(16, 9);
    source.sections = {slides(2), slides(3)};
    // Counts the next and previous calls in place of the base class's handling. It is separate
    // from source, which supplies the slides here.
    struct Delegate : Source {
        int next = 0;
        int previous = 0;
        void triggerNext() override { ++next; }
        void triggerPrevious() override { ++previous; }
    } delegate;
    QScrollArea scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    // Without frame and scroll bars the viewport keeps the full width of 300, which the exact
    // sizes below depend on.
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.resize(300, 500);
    auto* view = new TSEditorLayoutView;
    EXPECT_EQ(view->columns(), 1u);
    EXPECT_FALSE(view->shouldSeparateSections());
    EXPECT_LT(view->intrinsicContentSize().height(), 1) << "no scroll view: width 0, no visible items";
    scroll.setWidget(view);
    view->setDataSource(&source);
    view->setTriggerDelegate(&delegate);
    scroll.show();
    view->resize();
    EXPECT_EQ(view->itemSize(), QSizeF(248, 161));
    // The five slides of both sections run on as one column: 5 × 161, four gaps of 12 and 24 for
    // the margins give 877.
    EXPECT_EQ(view->intrinsicContentSize(), QSizeF(300, 877));
    EXPECT_EQ(view->height(), 877);

    int closes = 0;
    int navs = 0;
    auto& center = TSNotificationCenter::defaultCenter();
    auto a = center.addObserverForName(QStringLiteral("CloseEditor"), nullptr, [&](const TSNotification&) { ++closes; });
    auto b = center.addObserverForName(QStringLiteral("TSNavKeyDownNotification"), nullptr,
                                       [&](const TSNotification&) { ++navs; });
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Up);
    // Space, Right and Down each step forward, and Up steps back. Left with the modifier, below,
    // must not add to either count.
    EXPECT_EQ(delegate.next, 3);
    EXPECT_EQ(delegate.previous, 1);
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(navs, 0) << "Option-Left posts only CloseEditor";
    EXPECT_EQ(delegate.previous, 1);

    // The plain grid posts navigation for arrows.
    TSModuleLayoutView grid;
    // No data source is set here, so posting the key notification doesn't depend on having slides.
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(navs, 1);
}

TEST(SectionedLayoutViewTest, PasteboardHoldsManyItemsEachWithItsTypes)
{
    TSPasteboardItems items(2);
    items[0].dataByType.insert(QStringLiteral("com.tessmoor.pasteboardType.slide"), "<slide a/>");
    items[0].dataByType.insert(TSGridPasteboard::copiedGroupUUIDType, "g-1");
    items[1].dataByType.insert(QStringLiteral("com.tessmoor.pasteboardType.slide"), "<slide b/>");
    // The caller owns the returned data, hence the unique pointer.
    std::unique_ptr<QMimeData> data(TSGridPasteboard::mimeDataForItems(items));
    EXPECT_EQ(TSGridPasteboard::itemsFromMimeData(data.get()), items);
    // Asked for the slide type directly, the data answers with the first item's bytes, so a reader
    // that knows only single items still gets something.
    EXPECT_EQ(data->data(QStringLiteral("com.tessmoor.pasteboardType.slide")), QByteArray("<slide a/>"));
    // Malformed outside data gives no items.
    QByteArray broken = TSGridPasteboard::encodeItems(items);
    // Cutting off the last three bytes damages only the end, yet the whole list is refused; the
    // first item is not returned on its own.
    broken.chop(3);
    EXPECT_TRUE(TSGridPasteboard::decodeItems(broken).isEmpty());
    EXPECT_TRUE(TSGridPasteboard::decodeItems(QByteArray("junk")).isEmpty());
    QMimeData plain;
    plain.setText(QStringLiteral("x"));
    // Data that was not made by the grid, such as plain text, still comes back as one item.
    ASSERT_EQ(TSGridPasteboard::itemsFromMimeData(&plain).size(), 1);
}

// ---------------------------------------------------------------- slide tiles

TEST(SlideTileTest, CueStripHotKeysBuildStepsAndVeil)
{
    // A grouped document: group "a" shows its key on its first slide only,
    // and only at its first appearance.
    auto document = std::make_shared<TSPresentationDocument>();
    document->setWidth(1920);
    document->setHeight(1080);
    auto group = std::make_shared<TSSlideGrouping>();
    auto first = makeSlide(QStringLiteral("one"));
    auto second = makeSlide(QStringLiteral("two"));
    second->setHotKey(QStringLiteral("z"));
    group->setSlides({first, second});
    group->setHotKey(QStringLiteral("a"));
    first->setGroup(group);
    second->setGroup(group);
    // The same group object appears twice, as in an arrangement that repeats it. That makes the
    // section number, and not the slide, decide whether the group's key is shown.
    document->setGroups({group, group});
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(document);
    TSPresentationViewController controller;
    controller.setRepresentedObject(cue);
    TSDocumentLayoutView view;
    view.setDataSource(&controller);
    EXPECT_EQ(view.hotKeyForSlide(first, TSIndexPath{0, 0}), QStringLiteral("a"));
    // The second slide isn't first in its group, so it shows its own key.
    EXPECT_EQ(view.hotKeyForSlide(second, TSIndexPath{0, 1}), QStringLiteral("z"));
    EXPECT_EQ(view.hotKeyForSlide(first, TSIndexPath{1, 0}), QString()) << "second appearance";

    // The list strip: 9 cues give 128, 7 give the minimum 120.
    view.QWidget::resize(800, 300);
    view.setDisplayViewType(1);
    auto cued = makeSlide(QStringLiteral("cues"));
    QList<std::shared_ptr<TSCue>> cues;
    for (int i = 0; i < 9; ++i)
        cues.append(std::make_shared<TSCue>());
    cued->setCues(cues);
    QImage canvas(800, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    EXPECT_EQ(view.drawCueIconsForSlide(&painter, cued, QRectF(10, 10, 100, 60), std::nullopt).width(), 128);
    cued->setCues(cues.mid(0, 7));
    EXPECT_EQ(view.drawCueIconsForSlide(&painter, cued, QRectF(10, 10, 100, 60), std::nullopt).width(), 120);
    // Locating a cue draws nothing and gives its cell.
    view.setDisplayViewType(0);
    const QRectF cell = view.rectForCueAtIndex(1, cued, QRectF(10, 10, 200, 100));
    // The first cell starts 1 + 2 points inside the tile, at 13. Each further cell is 22 to the
    // right and 18 wide, so the cell with index 1 starts at 35.
    EXPECT_EQ(cell, QRectF(11 + 2 + 22, 11 + 2, 18, 18));
    painter.end();

    // Build-step dots, the pill on a narrow tile, the disabled veil.
    auto steps = makeSlide(QStringLiteral("steps"), Qt::white);
    steps->setMaxClickCount(4);
    // Wraps one slide in a document of its own and draws it as tile {0, 0} on a white canvas. The
    // controller is declared before the view, so the view that points to it is destroyed first.
    auto draw = [&](const QRectF& rect, const std::shared_ptr<TSDisplaySlide>& slide) {
        auto doc = std::make_shared<TSPresentationDocument>();
        doc->setWidth(1920);
        doc->setHeight(1080);
        auto g = std::make_shared<TSSlideGrouping>();
        g->setSlides({slide});
        doc->setGroups({g});
        auto c = std::make_shared<TSDocumentCue>();
        c->setDocument(doc);
        TSPresentationViewController source;
        source.setRepresentedObject(c);
        TSDocumentLayoutView tile;
        tile.setDataSource(&source);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        tile.drawItemInRect(p, rect, {0, 0}, false);
        return image;
    };
    const QImage dots = draw(QRectF(50, 50, 200, 120), steps);
    // The sampled line is at 174, 4 below the tile's bottom edge of 170, where the dots are drawn.
    const double y = 50 + 120 - 2 + 6;
    int dotCount = 0;
    bool inDot = false;
    for (int x = 50; x < 250; ++x) {
        // Scans the line from left to right and counts each change from light to dark, so a dot
        // several pixels wide counts once.
        const bool dark = qGray(dots.pixel(x, int(y))) < 110;
        if (dark && !inDot)
            ++dotCount;
        inDot = dark;
    }
    EXPECT_EQ(dotCount, 3) << "maxClickCount 4 gives 3 dots";
    steps->setMaxClickCount(2);
    const QImage pill = draw(QRectF(50, 50, 10, 120), steps);
    // The tile spans x 50 to 60, and the sample at x 30 is 20 points outside it; a mark clipped to
    // the tile would leave that pixel white.
    EXPECT_LT(qGray(pill.pixel(30, 50 + 120 + 2)), 110) << "the pill overhangs a 10-point tile";
    auto disabled = makeSlide(QStringLiteral("off"), Qt::white);
    disabled->setEnabled(false);
    const QImage veiled = draw(QRectF(50, 50, 200, 120), disabled);
    const QImage clear = draw(QRectF(50, 50, 200, 120), makeSlide(QStringLiteral("on"), Qt::white));
    // Both tiles are drawn from white slides in the same place, so the difference of more than 40
    // grey levels comes from the enabled flag.
    EXPECT_LT(qGray(veiled.pixel(150, 60)), qGray(clear.pixel(150, 60)) - 40) << "the veil darkens the tile";
}

// ---------------------------------------------------------------- presentation controller

TEST(PresentationViewControllerTest, SectionsSelectionAndAnswers)
{
    auto document = std::make_shared<TSPresentationDocument>();
    document->setWidth(1280);
    document->setHeight(720);
    QList<std::shared_ptr<TSSlideGrouping>> groups;
    // Sections of 6, 4 and 3 slides differ in size, so a mix-up of sections or of their ends
    // changes the expected paths and counts below.
    for (int count : {6, 4, 3}) {
        auto group = std::make_shared<TSSlideGrouping>();
        group->setSlides(slides(count));
        groups.append(group);
    }
    groups[0]->setName(QStringLiteral("Verse"));
    QColor half = Qt::red;
    half.setAlphaF(0.5);
    groups[1]->setColor(half);
    groups[2]->setColor(Qt::green);
    document->setGroups(groups);
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(document);
    cue->setSelectedArrangementID(QString());
    TSPresentationViewController controller;
    EXPECT_EQ(controller.numberOfSections(), 0) << "no cue: no sections";
    controller.setRepresentedObject(cue);

    EXPECT_EQ(controller.numberOfSections(), 3);
    EXPECT_EQ(controller.numberOfItemsInSection(1), 4);
    EXPECT_EQ(controller.numberOfItemsInSection(-1), TSNotFound);
    EXPECT_EQ(controller.numberOfItemsInSection(3), TSNotFound);
    EXPECT_EQ(controller.itemAtIndexPath({1, 3}), groups[1]->slides().at(3));
    EXPECT_FALSE(controller.itemAtIndexPath({1, 4}));
    EXPECT_EQ(controller.titleForSection(0), QStringLiteral("Verse"));
    EXPECT_EQ(controller.titleForSection(1), QStringLiteral("TS_GROUP")) << "an empty name shows the key";
    // The half-transparent red is replaced by the standard grey, while the opaque green of the
    // next group comes through unchanged.
    EXPECT_EQ(*controller.colorForSection(1), TSUIColor::tsMediumLightGrayColor());
    EXPECT_EQ(*controller.colorForSection(2), QColor(Qt::green));
    EXPECT_EQ(controller.sizeForRepresentedObject(), QSizeF(1280, 720));
    // The number counts from 0 over the whole document: ten slides in the two earlier sections
    // plus item 1 gives 11.
    EXPECT_EQ(controller.absoluteSlideNumberAtIndexPath({2, 1}), 6 + 4 + 1);
    EXPECT_FALSE(controller.isActive()) << "no delegate";

    controller.selectRangeOfPaths({0, 5}, {0, 2});
    // The range keeps the direction in which it was made: it starts at the first path and runs
    // back to the second, both included.
    EXPECT_EQ(controller.selectedIndexPaths(), (QList<TSIndexPath>{{0, 5}, {0, 4}, {0, 3}, {0, 2}}));
    controller.removeAllSelectedIndexPaths();
    controller.selectRangeOfPaths({1, 1}, {0, 2});
    // Going back across a section border continues with the last slide of the section before it,
    // item 5.
    EXPECT_EQ(controller.selectedIndexPaths(), (QList<TSIndexPath>{{1, 1}, {1, 0}, {0, 5}, {0, 4}, {0, 3}, {0, 2}}));
    controller.removeAllSelectedIndexPaths();
    controller.selectRangeOfPaths({0, 4}, {2, 1});
    // Forward, the range takes items 4 and 5, the whole middle section and items 0 and 1: eight
    // paths.
    EXPECT_EQ(controller.selectedIndexPaths().size(), 2 + 4 + 2);

    // The right-click path stands in only for an empty selection.
    controller.removeAllSelectedIndexPaths();
    controller.setRightClickIndex(TSIndexPath{0, 3});
    EXPECT_EQ(controller.selectedObjects(), (TSPresentationViewController::SlideList{groups[0]->slides().at(3)}));
    controller.addSelectedIndexPath(TSIndexPath{1, 0});
    // Adding to the selection also clears the right-click path, so the next answer comes from the
    // selection alone.
    EXPECT_FALSE(controller.rightClickIndex());
    EXPECT_EQ(controller.selectedObjects(), (TSPresentationViewController::SlideList{groups[1]->slides().at(0)}));
    controller.setRightClickIndex(TSIndexPath{0, 3});
    controller.addSelectedIndexPath(TSIndexPath{1, 0});
    EXPECT_EQ(controller.selectedIndexPaths().size(), 1);
    EXPECT_FALSE(controller.rightClickIndex()) << "an equal path still clears the right-click path";
    controller.selectAllIndexPaths();
    // One path was selected already, and the total is still 6 + 4 + 3 = 13, so it isn't listed
    // twice.
    EXPECT_EQ(controller.selectedIndexPaths().size(), 13);
}

TEST(PresentationViewControllerTest, TheGridShowsTheDocumentsSlidesByGroup)
{
    auto document = std::make_shared<TSPresentationDocument>();
    document->setWidth(1920);
    document->setHeight(1080);
    auto a = std::make_shared<TSSlideGrouping>();
    a->setName(QStringLiteral("Intro"));
    a->setColor(Qt::red);
    a->setSlides(slides(3));
    auto b = std::make_shared<TSSlideGrouping>();
    b->setName(QStringLiteral("Game"));
    b->setColor(Qt::blue);
    b->setSlides(slides(4));
    document->setGroups({a, b});
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(document);
    TSPresentationViewController controller;
    controller.setRepresentedObject(cue);
    // One object serves as the controller's delegate and as the view's trigger delegate. It
    // reports itself active and focused, which the highlight checked at the end needs.
    struct Editor : TSPresentationViewControllerDelegate, Source {
        bool isActive() const override { return true; }
        bool hasFocus() const override { return true; }
        void updateUI() override {}
    } editor;
    controller.setDelegate(&editor);

    QScrollArea scroll;
    scroll.resize(900, 500);
    auto* view = new TSModuleLayoutView;
    scroll.setWidget(view);
    controller.setLayoutView(view);
    view->setShouldSeparateSections(true);
    view->setColumns(4);
    view->setDataSource(&controller);
    view->setTriggerDelegate(&editor);
    scroll.show();
    view->resize();
    settle(*view);
    EXPECT_EQ(view->cachedImageCount(), 7);
    // The click goes through hit testing in the second section and must arrive as that section's
    // own path, not as a running number.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rectForItemAtIndexPath(TSIndexPath{1, 2}).center().toPoint());
    EXPECT_EQ(editor.triggers, (QList<TSIndexPath>{TSIndexPath{1, 2}}));
    const QImage shot = view->grab().toImage();
    shot.save(QDir::temp().filePath(QStringLiteral("presentation-grid.png")));
    const QRectF tile = view->rectForItemAtIndexPath(TSIndexPath{1, 2});
    // The trigger recorded by the click is read back by the view when it draws, so the clicked
    // tile now has the highlight frame.
    EXPECT_EQ(shot.pixelColor(int(tile.center().x()), int(tile.top()) + 1).rgb(), TSUIColor::tsHighlightColor().rgb());
}

TEST(PresentationViewControllerTest, AnImportedPictureGetsItsThumbnailAndTheSlideIsRedrawn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QImage picture(640, 360, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));

    auto document = std::make_shared<TSPresentationDocument>();
    document->setWidth(1920);
    document->setHeight(1080);
    auto group = std::make_shared<TSSlideGrouping>();
    group->setSlides(slides(2));
    document->setGroups({group});
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(document);
    TSPresentationViewController controller;
    controller.setRepresentedObject(cue);
    Source editor;
    QScrollArea scroll;
    scroll.resize(700, 400);
    auto* view = new CountingView;
    scroll.setWidget(view);
    controller.setLayoutView(view);
    view->setColumns(2);
    view->setDataSource(&controller);
    view->setTriggerDelegate(&editor);
    scroll.show();
    view->resize();
    // Finishes the first thumbnails before the import, so that renders counted later belong to the
    // imported picture.
    settle(*view);

    auto media = TSMediaCue::initWithFilePath(path);
    ASSERT_TRUE(media);
    auto element = std::dynamic_pointer_cast<TSImageElement>(media->element());
    ASSERT_TRUE(element);
    const auto slide = group->slides().at(1);
    // Every picture the element is given, with the tile renders done by then.
    QList<QImage> given;
    // Stays -1 until the thumbnail arrives. The observer then stores the number of tile renders
    // made so far, the mark that a later redraw has to pass.
    int rendersAtThumbnail = -1;
    // Declared after the list and the counter it writes to, so it is destroyed before them.
    TSObservation watch = element->observe(QStringLiteral("image"), [&](const TSKeyValueChange& change) {
        const QImage image = change.newValue.value<QImage>();
        given.append(image);
        if (image.height() == 135)
            rendersAtThumbnail = view->renders;
    });
    controller.importCue(media, slide, TSIndexPath{0, 1}, 0);
    EXPECT_EQ(slide->backgroundMediaCue(), media);
    EXPECT_EQ(slide->label(), media->displayName());

    // The thumbnail, 135 high and red, arrives on the main thread and becomes
    // the element's picture; the slide's tile is drawn again after it.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        // Events have to be processed while waiting, because the thumbnail is delivered on the
        // main thread, the one that waits here.
        TSTestSupport::processEventsFor(10);
        return rendersAtThumbnail >= 0;
    }, 5000)) << given.size();
    const QImage thumbnail = given.last();
    // 640 × 360 scaled to a height of 135 keeps its proportions at a width of 240.
    EXPECT_EQ(thumbnail.size(), QSize(240, 135));
    EXPECT_EQ(thumbnail.pixelColor(120, 67), QColor(Qt::red));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        settle(*view);
        // Strictly greater, because a render made before the thumbnail arrived would have used the
        // earlier picture.
        return view->renders > rendersAtThumbnail;
    }, 5000));
    EXPECT_EQ(element->image().height(), 135);
    const QImage tiles = view->grab().toImage();
    const QColor shown = tiles.pixelColor(view->rectForItemAtIndexPath(TSIndexPath{0, 1}).center().toPoint());
    // The slide's own background has hue 40, with a green of about 148, so a green below 60 shows
    // that the picture covers it.
    EXPECT_TRUE(shown.red() > 200 && shown.green() < 60 && shown.blue() < 60) << shown.name().toStdString();
    const QImage shot = view->grab().toImage();
    const QColor other = shot.pixelColor(view->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint());
    // The first slide is itself a dull red, with red 200 and green about 43. It fails the test for
    // the picture only because red must be above 200, so this limit and the colours made by slides
    // depend on each other.
    EXPECT_FALSE(other.red() > 200 && other.green() < 60) << other.name().toStdString();
}
