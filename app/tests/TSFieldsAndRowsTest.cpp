/*
 * Drives small widgets without the rest of the program and checks what they report and paint: text
 * fields, the playlist outline, table rows, cells and image views. Input comes as synthetic keys,
 * clicks and events, and results are read back as text, colours, geometry or pixels of a widget
 * rendered into an image. Small delegate classes inside the tests record or answer the calls the
 * widgets make. The tests share only the rendering helper, but the image well's open panel is
 * static and stays replaced once a test has set it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include "TSKeyEvent.h"
#include "TSNotificationCenter.h"
#include "TSRowViews.h"
#include "TSTextFields.h"
#include "TSTransition.h"
#include "TSUIColor.h"

namespace {

// The image starts transparent and the flags leave out the window background, so alpha 0 means
// that the widget painted nothing there. Pixel coordinates equal widget coordinates, and the
// widget need not be shown.
QImage paintView(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(TSMidiNoteDisplayField, NamesNotesWithTheirOctaves)
{
    // The octave is note / 12 - 2 and the remainder picks the name: 60 is 5 * 12 + 0, so C3, and
    // 127 is 10 * 12 + 7, so G8. Numbers outside 0 to 127 give N/A.
    struct Row { qint64 note; const char* text; } rows[] = {
        {128, "N/A"}, {-1, "N/A"}, {11, "B-2"}, {69, "A3"}, {0, "C-2"}, {60, "C3"}, {127, "G8"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSMidiNoteDisplayField::stringForMidiNote(row.note), QString::fromLatin1(row.text)) << row.note;
    TSMidiNoteDisplayField field;
    field.takeIntegerValueFrom(61);
    EXPECT_EQ(field.text(), QStringLiteral("C#3"));
}

TEST(TSFadeoutTextField, EachFieldFadesAtItsOwnPoint)
{
    // The fade takes up the 0.3 of the width before the point. At 200 pixels, column 139 is still
    // full for 1.0 and column 99 for 0.8; halfway through, at columns 170 and 130, the grey must
    // be below 200.
    for (double point : {1.0, 0.8}) {
        SCOPED_TRACE(point);
        TSFadeoutTextField field;
        field.setFadeOutPoint(point);
        field.resize(200, 20);
        const QImage mask = field.fadeMask();
        EXPECT_EQ(qGray(mask.pixel(0, 10)), 255);
        EXPECT_EQ(qGray(mask.pixel(int((point - 0.3) * 200) - 1, 10)), 255);
        EXPECT_LT(qGray(mask.pixel(int((point - 0.15) * 200), 10)), 200);
        // With 0.8 the fade ends at column 160, so the last column is black. With 1.0 it ends at
        // the edge and no column lies beyond it.
        if (point < 1) {
            EXPECT_EQ(qGray(mask.pixel(199, 10)), 0);
        }
    }
    // Drawn through the mask: black text hidden at the right, shown at the left.
    TSFadeoutTextField field;
    // The row of 40 characters is there to fill the field, so that an empty right end comes from
    // the mask. No fade point is set, so the default one must already hide columns 170 to 199.
    field.setText(QString(40, QLatin1Char('#')));
    field.resize(200, 20);
    field.setShouldFadeOut(true);
    const QImage drawn = paintView(field);
    int left = 0, right = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            left += qAlpha(drawn.pixel(x, y)) > 128;
        for (int x = 170; x < 200; ++x)
            right += qAlpha(drawn.pixel(x, y)) > 0;
    }
    EXPECT_GT(left, 20);
    EXPECT_EQ(right, 0);
}

TEST(TSTextFields, NotifyGrayOutAndTableColours)
{
    class Delegate : public QObject, public TSTextFieldDelegate {
    public:
        void textFieldDidBecomeFirstResponder(QLineEdit* field) override { fields.append(field); }
        QList<QLineEdit*> fields;
    } delegate;
    QWidget window;
    auto* notifying = new TSNotifyingTextField(&window);
    notifying->setDelegate(&delegate);
    auto* plain = new TSTextField(&window);
    window.show();
    // Qt gives the focus only inside an active window, so the window is shown and activated first,
    // and the events are processed before the delegate's list is read.
    window.activateWindow();
    notifying->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(delegate.fields, QList<QLineEdit*>{notifying});
    EXPECT_EQ(plain->textColor(), QColor(Qt::black));
    plain->setEnabled(false);
    EXPECT_EQ(plain->textColor(), QColor::fromRgbF(0.5, 0.5, 0.5));
    plain->setEnabled(true);
    EXPECT_EQ(plain->textColor(), QColor(Qt::black));

    // Without a row around it the field uses the unselected grey. Below, it sits in a cell inside
    // the row, two levels down, and must still follow the row's selection both ways.
    TSTableTextField loose;
    EXPECT_EQ(loose.currentTextColor(), QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    TSInsetSeparatorTableRowView row;
    auto* cell = new QWidget(&row);
    auto* field = new TSTableTextField(cell);
    row.setSelected(true);
    EXPECT_EQ(field->currentTextColor(), QColor::fromRgbF(0.15f, 0.15f, 0.15f));
    row.setSelected(false);
    EXPECT_EQ(field->currentTextColor(), QColor::fromRgbF(0.6f, 0.6f, 0.6f));

    MiddleRightAlignedTextFieldCell label(QStringLiteral("Port"));
    const QRectF title = label.titleRectForBounds(QRectF(0, 0, 120, 30));
    EXPECT_NEAR(title.center().y(), 14.5, 1);
    // The title ends at 114, 6 short of the right edge of the 120 wide bounds.
    EXPECT_EQ(title.right(), 118 - 4);
}

TEST(TSPlaylistOutlineView, ArrowsGoToTheDelegateAndTheNavigationObservers)
{
    class Keys : public QObject, public TSPlaylistOutlineKeyHandler, public TSListDeleteHandler {
    public:
        void outlineViewHandleDownKey(TSOutlineView*) override { keys << QStringLiteral("down"); }
        void outlineViewHandleUpKey(TSOutlineView*) override { keys << QStringLiteral("up"); }
        void listDelete(QObject*) override { keys << QStringLiteral("delete"); }
        QStringList keys;
    } keys;
    QStandardItemModel model;
    for (int i = 0; i < 3; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("%1").arg(i)));
    TSPlaylistOutlineView outline;
    outline.setDataSource(&model);
    outline.setDelegate(&keys);
    // The middle row is selected so that Up and Down would both have somewhere to go. Finding it
    // still selected at the end shows that the view left the arrows to its delegate.
    outline.selectItems({model.index(1, 0)}, false);
    QList<int> navigation;
    // The notification's object is the key event itself. Only its key code is kept, so the event
    // need not outlive the call.
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSNavKeyDownNotification"), nullptr,
        [&navigation](const TSNotification& n) { navigation << static_cast<const TSKeyEvent*>(n.object)->keyCode; });
    // Left and Right reach the observers as 123 and 124, while Down, Up and Delete reach the
    // delegate; neither list may contain the other's keys.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Delete})
        QTest::keyClick(&outline, key);
    EXPECT_EQ(navigation, (QList<int>{123, 124}));
    EXPECT_EQ(keys.keys, (QStringList{QStringLiteral("down"), QStringLiteral("up"), QStringLiteral("delete")}));
    EXPECT_EQ(outline.allSelectedItems(), QModelIndexList{model.index(1, 0)});
}

TEST(TSRowViews, SeparatorAndBuildCapsules)
{
    TSInsetSeparatorTableRowView row;
    row.resize(200, 24);
    QImage image = paintView(row);
    // The separator is on the last pixel row, y = 23 of 24, and inset: nothing at x = 20, drawn at
    // x = 60. A selected row draws none.
    EXPECT_EQ(qAlpha(image.pixel(20, 23)), 0);
    EXPECT_GT(qAlpha(image.pixel(60, 23)), 0);
    EXPECT_EQ(image.pixelColor(60, 23).red(), 102);
    row.setSelected(true);
    image = paintView(row);
    EXPECT_EQ(qAlpha(image.pixel(60, 23)), 0);

    // Actions 1, 0, 0 make one capsule; a fourth build with action 1 a new one.
    QList<std::shared_ptr<TSTransition>> builds;
    for (int action : {1, 0, 0, 1}) {
        auto build = std::make_shared<TSTransition>();
        build->setSlideBuildAction(action);
        builds.append(build);
    }
    // The builds are linked both ways, with null at the two ends, because a row finds out from its
    // build's neighbours whether to join.
    for (int i = 0; i < builds.size(); ++i) {
        builds[i]->setPreviousObject(i > 0 ? builds[i - 1] : nullptr);
        builds[i]->setNextObject(i + 1 < builds.size() ? builds[i + 1] : nullptr);
    }
    // A build with action 0 joins the one above it. Build 0 joins only below, build 1 both ways,
    // build 2 only above since build 3 has action 1, and build 3 stands alone.
    struct Row { bool above, below; } expected[] = {{false, true}, {true, true}, {true, false}, {false, false}};
    const QRectF rect(0, 0, 200, 30);
    for (int i = 0; i < builds.size(); ++i) {
        TSBuildInOutTableRowView view;
        view.setTransition(builds[i]);
        EXPECT_EQ(view.joinsAbove(), expected[i].above) << i;
        EXPECT_EQ(view.joinsBelow(), expected[i].below) << i;
        const QRectF bounds = view.pathForRect(rect).boundingRect();
        EXPECT_EQ(bounds.left(), 20) << i;
        EXPECT_EQ(bounds.right(), 190) << i;
        // A joined side reaches the row's edge, so neighbouring rows meet without a gap; a free
        // side stays 2 away. The first row spans 2 to 30, the third 0 to 28.
        EXPECT_EQ(bounds.top(), expected[i].above ? 0 : 2) << i;
        EXPECT_EQ(bounds.bottom(), expected[i].below ? 30 : 28) << i;
    }
}

TEST(TSRowViews, CellsImageWellsAndPopUpImages)
{
    TSCueSheetTableCellView cell;
    auto* fire = new QPushButton(&cell);
    cell.setFireCueButton(fire);
    // The test reads isHidden() and not isVisible(), because the cell itself is never shown and
    // its children would count as invisible throughout.
    fire->setHidden(true);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&cell, &enter);
    EXPECT_FALSE(fire->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cell, &leave);
    EXPECT_TRUE(fire->isHidden());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("logo.png"));
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(path));
    TSImagePathView well;
    well.resize(40, 40);
    well.setObjectValue(path);
    EXPECT_EQ(well.objectValue().toUrl(), QUrl::fromLocalFile(path));
    EXPECT_FALSE(well.image().isNull());
    // A value that is not a path clears the stored value, yet the well still has an image to show.
    well.setObjectValue(3);
    EXPECT_FALSE(well.objectValue().isValid());
    EXPECT_FALSE(well.image().isNull());
    int actions = 0;
    QObject::connect(&well, &TSImagePathView::action, [&actions] { ++actions; });
    const QString hidden = folder.filePath(QStringLiteral(".hidden.png"));
    ASSERT_TRUE(logo.save(hidden, "PNG"));
    // The file is a readable image, so the refusal is due to its name. Together with a visible
    // file the drop succeeds, and it sends one action, not one for each file.
    EXPECT_FALSE(well.concludeDrop({QUrl::fromLocalFile(hidden)}));
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(well.concludeDrop({QUrl::fromLocalFile(hidden), QUrl::fromLocalFile(path)}));
    EXPECT_EQ(actions, 1);
    TSImagePathView::setOpenPanel([&path](QWidget*) { return path; });
    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_EQ(actions, 2);
    // A panel that returns no path changes nothing, so the count stays at 2.
    TSImagePathView::setOpenPanel([](QWidget*) { return QString(); });
    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_EQ(actions, 2);

    class Menus : public TSPopUpImageViewDelegate {
    public:
        QMenu* menuForEvent(QMouseEvent*, TSPopUpImageView*) override
        {
            ++asked;
            return give ? &menu : nullptr;
        }
        QMenu menu;
        bool give = false;
        int asked = 0;
    } menus;
    menus.menu.addAction(QStringLiteral("Template"));
    TSPopUpImageView preview;
    preview.resize(112, 60);
    preview.setDelegate(&menus);
    QImage red(16, 9, QImage::Format_ARGB32);
    red.fill(Qt::red);
    preview.setImage(red);
    const QRectF fitted = preview.imageRect();
    EXPECT_LE(fitted.right(), 100);
    QTest::mouseClick(&preview, Qt::LeftButton);
    EXPECT_EQ(menus.asked, 1);
    // The delegate was asked but gave null, so no menu opens; the click is still counted.
    EXPECT_FALSE(preview.shownMenu());
    menus.give = true;
    preview.show();
    QTest::mouseClick(&preview, Qt::LeftButton);
    EXPECT_EQ(preview.shownMenu(), &menus.menu);
    // An open popup would catch the next click, and the disabled view would not be tested. That
    // view must not ask at all, so the count stays at 2.
    menus.menu.close();
    preview.setEnabled(false);
    QTest::mouseClick(&preview, Qt::LeftButton);
    EXPECT_EQ(menus.asked, 2);
    const QImage dimmed = paintView(preview);
    // Opaque red drawn at 40 percent gives an alpha of 0.4 * 255 = 102.
    EXPECT_NEAR(qAlpha(dimmed.pixel(int(fitted.center().x()), int(fitted.center().y()))), 102, 2);
}
