/*
 * Builds one crowded slide in a live editor view and hands benchmarks the area that a change has
 * marked for repainting. The constructor fills the slide, shows it magnified, selects one shape
 * and then takes the region marked so far, so that a benchmark starts from its own marks. A step
 * changes an element, pendingWidgetRegion() turns the marks into view coordinates, and the caller
 * renders that region into image. BusyCanvas holds widgets, so it has to be built after
 * runCanvasBenchmarks() has created the QApplication.
 */
#pragma once
// The editor canvas of the canvas benchmarks: a 1920 x 1080 slide of 100
// elements (a 10 x 10 grid of stroked shapes and texts) shown at 200 %, with
// element 44 selected.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSElementArrayController.h"
#include "TSGraphicView.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"

#include <memory>

struct BusyCanvas {
    std::shared_ptr<TSDocument> document = std::make_shared<TSDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    TSMagnifyingScrollView scroll;
    TSGraphicView* view = new TSGraphicView;
    TSElementArrayController array;
    std::shared_ptr<TSShapeElement> selected; // element 44, a shape
    QImage image;

    BusyCanvas()
    {
        slide->setDocument(document);
        document->undoManager()->disableUndoRegistration();
        slide->setBackgroundColor(QColor(20, 20, 60));
        slide->setDrawingBackgroundColor(true);
        // 100 elements in a grid of 10 x 10: shapes with strokes and texts.
        for (int i = 0; i < 100; ++i) {
            // Cells lie 188 by 104 apart, which leaves gaps of 18 and 14. Element 44 starts at x
            // 20 + 4 * 188 = 772, y 20 + 4 * 104 = 436, and the last cell ends at (1882, 1046),
            // inside the slide.
            const QRectF bounds(20 + (i % 10) * 188, 20 + (i / 10) * 104, 170, 90);
            if (i % 2) {
                auto text = std::make_shared<TSTextElement>();
                text->setBounds(bounds);
                QFont font = TSTextAttributes::defaultFont();
                font.setPointSizeF(28);
                text->replaceTextContentsWithAttributedString(
                    TSAttributedString(QStringLiteral("Home %1").arg(i), {{TSTextAttributeName::font, font},
                                                                           {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
                slide->addElement(text);
            } else {
                auto shape = std::make_shared<TSShapeElement>();
                shape->setBounds(bounds);
                shape->setDrawingFill(true);
                shape->setFillColor(QColor(200, 40 + i, 40));
                shape->setDrawingStroke(true);
                shape->setStrokeWidth(4);
                shape->setBezelRadius(12);
                slide->addElement(shape);
            }
        }
        scroll.setDocumentView(view);
        view->setFrameWidth(1920);
        view->setFrameHeight(1080);
        scroll.setMagnification(2.0);
        array.setContent(slide);
        view->setDisplayElementsArrayController(&array);
        view->setCurrentSlide(slide);
        // Even indexes are shapes, so an odd index here would make the cast give null. The index
        // has to match the one selected on the next line.
        selected = std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().at(44));
        view->changeSelectionIndexes(TSIndexSet(44));
        image = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
        view->takePendingDisplayRegion();
    }
    // The rectangles the last change marked, in the view's coordinates.
    QRegion pendingWidgetRegion()
    {
        QRegion region;
        // toAlignedRect() rounds outwards and adjusted() adds one pixel per side: 10.4 to 20.2
        // becomes 10 to 21, then 9 to 22.
        for (const QRect& r : view->takePendingDisplayRegion())
            region += view->widgetRectForSlideRect(QRectF(r)).toAlignedRect().adjusted(-1, -1, 1, 1);
        return region;
    }
};

// Runs the benchmarks offscreen with settings in a temporary folder.
inline int runCanvasBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toUtf8());
    // The environment has to be set before this line, as Qt picks its platform here. The folder is
    // declared earlier and so outlives the application.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
