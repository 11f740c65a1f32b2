// Spelling in the slide editor's text on an X server: a right click on a
// misspelt word opens a menu of the dictionary's guesses with Ignore
// Spelling and Learn Spelling; a guess clicked replaces the word, and
// Edit > Undo puts the word back.
#include "TSPointerAppSupport.h"

#include <QApplication>
#include <QFile>

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSGraphicView.h"
#include "TSSpellChecker.h"
#include "TSTextElement.h"

class TSTextEditorSpelling : public TSPointerAppTest {
protected:
    // Right-clicks the word of the text; answers the menu that opens.
    QMenu* openMenuOnWord(const QString& word)
    {
        const QString text = element->textStorage().string();
        const qsizetype at = text.indexOf(word);
        if (at < 0)
            return nullptr;
        // Inside the word: at its third letter.
        const QPointF local = wordPoint(at + 2);
        if (!TSXPointer::run(TSXPointer::moveTo(view->mapToGlobal(local.toPoint())) << QStringLiteral("click")
                                                                                     << QStringLiteral("3")))
            return nullptr;
        QMenu* menu = nullptr;
        TSTestSupport::waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }, 3000);
        TSTestSupport::processEventsFor(50);
        return menu;
    }
    // The first point of the view's one line of text at or past a text index.
    QPointF wordPoint(qsizetype index) const
    {
        for (int x = 0; x < view->width(); ++x) {
            const QPointF p(x + 0.5, view->height() / 2.0);
            if (view->indexAtPoint(p / view->magnification()) >= index)
                return p;
        }
        return QPointF(view->width() / 2.0, view->height() / 2.0);
    }
    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    static QStringList titles(QMenu* menu)
    {
        QStringList out;
        for (QAction* action : menu->actions())
            out << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return out;
    }
    bool clickItem(QMenu* menu, QAction* action)
    {
        return action && action->isEnabled() && TSXPointer::click(menu->mapToGlobal(menu->actionGeometry(action).center()));
    }
    QStringList marked() const
    {
        QStringList out;
        const QString text = element->textStorage().string();
        for (const TSTextRange& r : view->markedMisspellings())
            out << text.mid(r.location, r.length);
        return out;
    }

    std::shared_ptr<TSTextElement> element;
    TSColorwellFriendlyTextView* view = nullptr;
};

TEST_F(TSTextEditorSpelling, AMisspeltWordsMenuOffersSuggestionsAndReplacesIt)
{
    TSSpellChecker& checker = TSSpellChecker::sharedSpellChecker();
    ASSERT_TRUE(checker.hasDictionary()) << "hunspell-en-us is installed by scripts/setup";
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    auto slide = std::make_shared<TSDisplaySlide>();
    element = whiteText(QStringLiteral("Scorebaord quikc Zorbwix"), QRectF(100, 300, 1700, 160), 90);
    slide->addElement(element);
    TSEditorController* editor = editOverlaySlide(delegate, slide);
    ASSERT_TRUE(editor);
    TSGraphicView* canvas = editor->canvasView();
    // A double click edits the text in place.
    ASSERT_TRUE(TSXPointer::doubleClick(
        canvas->mapToGlobal(canvas->widgetRectForSlideRect(element->bounds()).center().toPoint())));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingGraphic() == element && canvas->editingView(); }));
    view = qobject_cast<TSColorwellFriendlyTextView*>(canvas->editingView());
    ASSERT_TRUE(view);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return marked() == QStringList({"Scorebaord", "quikc", "Zorbwix"}); }))
        << marked().join(QLatin1Char(',')).toStdString();

    // The guesses first, then Ignore and Learn, then the editing items.
    QMenu* menu = openMenuOnWord(QStringLiteral("Scorebaord"));
    ASSERT_TRUE(menu) << "no menu opened";
    const QStringList shown = titles(menu);
    const QStringList guesses = checker.suggestions(QStringLiteral("Scorebaord"));
    ASSERT_FALSE(guesses.isEmpty());
    ASSERT_TRUE(guesses.contains(QStringLiteral("Scoreboard"))) << guesses.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(shown.mid(0, guesses.size()), guesses);
    EXPECT_EQ(shown.mid(guesses.size()),
              QStringList({"-", "Ignore Spelling", "Learn Spelling", "-", "Cut", "Copy", "Paste", "Paste and Match Style"}))
        << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(clickItem(menu, item(menu, QStringLiteral("Scoreboard"))));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return element->textStorage().string() == QLatin1String("Scoreboard quikc Zorbwix"); }))
        << element->textStorage().string().toStdString();
    // The word keeps the text's font.
    EXPECT_EQ(TSTextAttributes::fontOf(element->textStorage().attributesAtIndex(1)).pointSizeF(), 90);
    EXPECT_EQ(marked(), QStringList({"quikc", "Zorbwix"}));

    // Edit > Undo puts the word back, Edit > Redo the guess.
    QString why;
    ASSERT_TRUE(clickEditMenuItem(delegate, QStringLiteral("undo"), &why)) << why.toStdString();
    EXPECT_EQ(element->textStorage().string(), QStringLiteral("Scorebaord quikc Zorbwix"));
    ASSERT_TRUE(clickEditMenuItem(delegate, QStringLiteral("redo"), &why)) << why.toStdString();
    EXPECT_EQ(element->textStorage().string(), QStringLiteral("Scoreboard quikc Zorbwix"));

    // Ignore Spelling: the word is no longer marked, and the text is as it was.
    menu = openMenuOnWord(QStringLiteral("quikc"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(clickItem(menu, item(menu, QStringLiteral("Ignore Spelling"))));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return marked() == QStringList({"Zorbwix"}); }))
        << marked().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(element->textStorage().string(), QStringLiteral("Scoreboard quikc Zorbwix"));

    // Learn Spelling: known from now on, and kept in the word list.
    menu = openMenuOnWord(QStringLiteral("Zorbwix"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(clickItem(menu, item(menu, QStringLiteral("Learn Spelling"))));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return marked().isEmpty(); }));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Zorbwix")));
    QFile list(checker.learnedWordsFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << checker.learnedWordsFile().toStdString();
    EXPECT_TRUE(QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')).contains(QStringLiteral("Zorbwix")));
    // A new checker reads the learned word with the dictionary.
    TSSpellChecker reread(checker.language());
    EXPECT_TRUE(reread.isCorrect(QStringLiteral("Zorbwix")));
    EXPECT_FALSE(reread.isCorrect(QStringLiteral("quikc"))) << "an ignored word is not learned";
    delegate.applicationWillTerminate();
}
