/*
 * Writes one scoreboard document per listed sport into the directory named by an environment
 * variable, and is skipped when there is none. The documents share one layout and differ only in
 * the file name, which is taken from the sport mode.
 */
#include <gtest/gtest.h>
#include <QDir>
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSTextElement.h"
#include "TSXMLClassRegistry.h"
#include "TSSportMode.h"

TEST(GenerateTemplates, Write)
{
    // An unset variable and an empty one both give an empty string, so an ordinary test run writes
    // nothing.
    const QString dir = qEnvironmentVariable("TS_WRITE_TEMPLATES");
    if (dir.isEmpty())
        GTEST_SKIP();
    // The classes are registered before any document is built or written.
    TSRegisterModelXMLClasses();
    TSRegisterDocumentXMLClasses();
    QDir().mkpath(dir);
    for (TSSportMode mode : {TSSportMode::Baseball, TSSportMode::Lacrosse, TSSportMode::Soccer, TSSportMode::Football,
                             TSSportMode::Basketball, TSSportMode::Hockey, TSSportMode::Tennis, TSSportMode::Volleyball,
                             TSSportMode::AustralianFootball, TSSportMode::WaterPolo, TSSportMode::CustomSport}) {
        auto doc = std::make_shared<TSPresentationDocument>();
        // Undo is turned off before the first edit so that building the document records no undo
        // steps.
        doc->undoManager()->disableUndoRegistration();
        doc->setWidth(1920);
        doc->setHeight(1080);
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QStringLiteral("Scoreboard 1"));
        struct E { const char* name; const char* text; QRectF r; };
        // Positions are in the 1920 x 1080 space set above. The columns span 160 to 680, 760 to
        // 1160 and 1240 to 1760, leaving 160 at both sides and 80 between them.
        const E elements[] = {
            {"teamOneName", "HOME", {160, 820, 520, 90}},
            {"teamOneScore", "0", {160, 910, 520, 120}},
            {"clock", "0:00", {760, 820, 400, 120}},
            {"period", "1", {760, 940, 400, 90}},
            {"teamTwoName", "GUEST", {1240, 820, 520, 90}},
            {"teamTwoScore", "0", {1240, 910, 520, 120}},
        };
        TSDisplaySlide::ElementList list;
        for (const E& e : elements) {
            auto t = std::make_shared<TSTextElement>();
            t->replaceTextContentsWithString(QString::fromLatin1(e.text));
            t->setBounds(e.r);
            t->setDisplayName(QString::fromLatin1(e.name));
            list.append(t);
        }
        // The six elements take indexes 0 to 5, so the slide keeps the order of the table.
        slide->insertDisplayElements(list, TSIndexSet::fromRange(0, list.size()));
        // Relies on a new document already having a group, since first() needs a non-empty list.
        auto group = doc->groups().first();
        group->setName(QStringLiteral("Scoreboard"));
        group->insertObjectInSlidesAtIndex(slide, 0);
        TSError error;
        // A failed write ends the test here, so the sports after it in the list are not written.
        ASSERT_TRUE(doc->writeToURL(dir + QLatin1Char('/') + TSSportModeName(mode) + QStringLiteral(".tiv6"),
                                    TSPresentationDocumentType, &error))
            << error.localizedDescription().toStdString();
    }
}
