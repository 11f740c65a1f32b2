// The program, started as the operator starts it (the same TSProgramMain as
// tivora-scoreboard, with its application object, its event loop and its
// end), with an operator inside: once the main window shows, a script sends
// real X events with xdotool (TSXEvents) and writes what it met, a line a
// step, into the file named by TS_DRIVEN_REPORT. A test starts this program
// as a child on its X server and reads its exit status and that file.
//
//   TS_DRIVEN_SCRIPT=webpage          Overlay > Edit > Web, the address of
//                                     TS_DRIVEN_URL typed in, the page shown,
//                                     then Ctrl+Q > OK
//   TS_DRIVEN_SCRIPT=webpage-deleted  the same, the element then deleted with
//                                     the Delete key (its undo step kept)
//   TS_DRIVEN_SCRIPT=paste            Overlay > Edit > Text, then for each
//                                     round n the test announces in the file
//                                     TS_DRIVEN_REPORT.go-<n> (the clipboard
//                                     is then the test's): Ctrl+V twice, the
//                                     slide's thumbnail drawn again, the text
//                                     emptied; the file .go-end ends the
//                                     rounds, then Ctrl+Q > OK
// A step that does not come writes "FAILED: <why>" and ends the program with
// status 3.
#include "TSProgramMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSGraphicView.h"
#include "TSHTMLShapeElement.h"
#include "TSSectionedLayoutView.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSXEvents.h"
#include "TivWindow.h"

namespace {

using namespace TSXEvents;

QString reportPath() { return qEnvironmentVariable("TS_DRIVEN_REPORT"); }

void report(const QString& line)
{
    QFile file(reportPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(line.toUtf8() + '\n');
        file.flush();
    }
}

// The first visible widget of the class (and name, when given) that the predicate takes.
template <typename T>
T* visibleWidget(const QString& name = QString(), const std::function<bool(T*)>& accept = {})
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* typed = dynamic_cast<T*>(widget);
        if (typed && widget->isVisible() && (name.isEmpty() || widget->objectName() == name) && (!accept || accept(typed)))
            return typed;
    }
    return nullptr;
}

TivWindow* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TivWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

TSGraphicView* canvas() { return visibleWidget<TSGraphicView>(); }

template <typename T>
std::shared_ptr<T> elementOnSlide()
{
    TSGraphicView* view = canvas();
    const auto slide = view ? view->currentSlide() : nullptr;
    if (slide)
        for (const auto& element : slide->displayElements())
            if (auto typed = std::dynamic_pointer_cast<T>(element))
                return typed;
    return nullptr;
}

class Failure {
public:
    explicit Failure(QString why) : why(std::move(why)) {}
    QString why;
};

void require(bool condition, const QString& why)
{
    if (!condition)
        throw Failure(why);
}

void clickWidget(QWidget* widget, const QString& what)
{
    require(widget != nullptr, what + QStringLiteral(" is not shown"));
    require(click(widget), QStringLiteral("the click on ") + what + QStringLiteral(" was not sent"));
}

// Overlay in the toolbar, then the overlay's Edit: the slide editor.
void openOverlayEditor()
{
    TivWindow* window = mainWindow();
    auto* toolbar = window->findChild<QToolBar*>();
    require(toolbar != nullptr, QStringLiteral("the main window has no toolbar"));
    QAction* overlay = window->findChild<QAction*>(QStringLiteral("TSOverlay"));
    require(overlay != nullptr, QStringLiteral("the toolbar has no Overlay"));
    clickWidget(toolbar->widgetForAction(overlay), QStringLiteral("Overlay"));
    require(TSTestSupport::waitUntil([] { return visibleWidget<QPushButton>(QStringLiteral("editButton")) != nullptr; }, 10000),
            QStringLiteral("Overlay did not show its Edit button"));
    // Edit does nothing until the overlay's document is read: clicked again
    // while it still shows.
    auto editorOpen = [] { return canvas() && canvas()->currentSlide(); };
    for (int tries = 0; tries < 10 && !editorOpen(); ++tries) {
        if (QPushButton* edit = visibleWidget<QPushButton>(QStringLiteral("editButton")))
            clickWidget(edit, QStringLiteral("Edit"));
        TSTestSupport::waitUntil(editorOpen, 3000);
    }
    require(editorOpen(), QStringLiteral("Edit did not open the slide editor on a slide"));
    report(QStringLiteral("editor open"));
}

// Ctrl+Q, then OK in the quit question: the program ends from its event loop.
void quitWithOK()
{
    auto* answer = new QTimer(qApp);
    answer->setInterval(50);
    QObject::connect(answer, &QTimer::timeout, answer, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !placed(box))
            return;
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::AcceptRole)
                ok = button;
        if (!ok)
            return;
        answer->stop();
        report(QStringLiteral("quit asked: ") + box->text());
        click(ok);
    });
    answer->start();
    report(QStringLiteral("ctrl+q"));
    key(QStringLiteral("ctrl+q"));
}

void webPage(bool deleteIt)
{
    openOverlayEditor();
    auto* webTool = visibleWidget<QAbstractButton>(QStringLiteral("tool_html"));
    clickWidget(webTool, QStringLiteral("the Web tool"));
    require(TSTestSupport::waitUntil([] { return elementOnSlide<TSHTMLShapeElement>() != nullptr; }, 10000),
            QStringLiteral("the Web tool added no web-page element"));
    const auto page = elementOnSlide<TSHTMLShapeElement>();
    report(QStringLiteral("web-page element added"));
    // The inspector's Image and Video page holds the element's address.
    if (!visibleWidget<QLineEdit>(QStringLiteral("urlField")))
        clickWidget(visibleWidget<QAbstractButton>(QStringLiteral("pageSelectorCell5")),
                    QStringLiteral("the inspector's Image and Video page"));
    require(TSTestSupport::waitUntil([] { return visibleWidget<QLineEdit>(QStringLiteral("urlField")) != nullptr; }, 10000),
            QStringLiteral("the inspector shows no address field"));
    QLineEdit* field = visibleWidget<QLineEdit>(QStringLiteral("urlField"));
    clickWidget(field, QStringLiteral("the address field"));
    require(TSTestSupport::waitUntil([field] { return field->hasFocus(); }, 5000),
            QStringLiteral("the address field did not take the keyboard"));
    const QString url = qEnvironmentVariable("TS_DRIVEN_URL");
    require(key(QStringLiteral("ctrl+a")) && type(url) && key(QStringLiteral("Return")),
            QStringLiteral("the address was not typed"));
    require(TSTestSupport::waitUntil([&] { return page->urlString() == url; }, 5000),
            QStringLiteral("the element's address is ") + page->urlString());
    // The page's own colour on the element's snapshot.
    require(TSTestSupport::waitUntil(
                [&] {
                    const QImage shot = page->lastWebPageRendering();
                    return !shot.isNull() && QColor(shot.pixel(shot.width() / 2, shot.height() / 2)) == QColor(0, 192, 0);
                },
                60000),
            QStringLiteral("the page did not show on the element"));
    report(QStringLiteral("page shown"));
    if (deleteIt) {
        TSGraphicView* view = canvas();
        const QRectF bounds = page->bounds();
        const QPoint at = view->widgetRectForSlideRect(bounds).center().toPoint();
        require(click(view, at), QStringLiteral("the click on the element was not sent"));
        require(TSTestSupport::waitUntil([view] { return view->hasFocus(); }, 5000),
                QStringLiteral("the canvas did not take the keyboard"));
        require(key(QStringLiteral("Delete")), QStringLiteral("Delete was not sent"));
        require(TSTestSupport::waitUntil([] { return elementOnSlide<TSHTMLShapeElement>() == nullptr; }, 5000),
                QStringLiteral("Delete left the element on the slide"));
        TSUndoManager* undo = view->undoManager();
        require(undo && undo->canUndo(), QStringLiteral("the deletion has no undo step"));
        report(QStringLiteral("deleted, undo: ") + undo->undoActionName());
    }
    quitWithOK();
}

void paste()
{
    openOverlayEditor();
    const auto slide = canvas()->currentSlide();
    const auto before = slide->displayElements();
    clickWidget(visibleWidget<QAbstractButton>(QStringLiteral("tool_text")), QStringLiteral("the Text tool"));
    require(TSTestSupport::waitUntil([] { return visibleWidget<TSColorwellFriendlyTextView>() != nullptr; }, 10000),
            QStringLiteral("the Text tool gave no text box to type in"));
    std::shared_ptr<TSTextElement> text;
    for (const auto& element : slide->displayElements())
        if (auto typed = std::dynamic_pointer_cast<TSTextElement>(element); typed && !before.contains(element))
            text = typed;
    require(text != nullptr, QStringLiteral("the Text tool added no text element"));
    auto thumbnail = [&]() -> QImage {
        TSGraphicView* view = canvas();
        const auto slide = view ? view->currentSlide() : nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* grid = dynamic_cast<TSSectionedLayoutView*>(widget); grid && grid->isVisible() && slide)
                if (const QImage image = grid->cachedImageForItem(slide); !image.isNull())
                    return image;
        return QImage();
    };
    report(QStringLiteral("text box open"));
    for (int round = 0;; ++round) {
        const QString go = reportPath() + QStringLiteral(".go-%1").arg(round);
        const QString end = reportPath() + QStringLiteral(".go-end");
        report(QStringLiteral("ready %1").arg(round));
        require(TSTestSupport::waitUntil([&] { return QFile::exists(go) || QFile::exists(end); }, 120000),
                QStringLiteral("the test did not announce round %1").arg(round));
        if (!QFile::exists(go))
            break;
        auto* editor = visibleWidget<TSColorwellFriendlyTextView>();
        require(editor != nullptr, QStringLiteral("the text box is no longer being edited"));
        if (!editor->hasFocus())
            clickWidget(editor, QStringLiteral("the text box"));
        require(TSTestSupport::waitUntil([editor] { return editor->hasFocus(); }, 5000),
                QStringLiteral("the text box did not take the keyboard"));
        const qint64 before = thumbnail().cacheKey();
        const qsizetype length = text->textStorage().length();
        require(key(QStringLiteral("ctrl+v")), QStringLiteral("the first Ctrl+V was not sent"));
        require(TSTestSupport::waitUntil([&] { return text->textStorage().length() > length; }, 10000),
                QStringLiteral("the first Ctrl+V pasted nothing (the clipboard offers %1; the keyboard is with %2)")
                    .arg(QApplication::clipboard()->mimeData() ? QApplication::clipboard()->mimeData()->formats().join(QLatin1Char(' '))
                                                               : QStringLiteral("nothing"),
                         QApplication::focusWidget() ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                     : QStringLiteral("no widget")));
        const qsizetype once = text->textStorage().length();
        require(key(QStringLiteral("ctrl+v")), QStringLiteral("the second Ctrl+V was not sent"));
        require(TSTestSupport::waitUntil([&] { return text->textStorage().length() > once; }, 10000),
                QStringLiteral("the second Ctrl+V pasted nothing"));
        require(TSTestSupport::waitUntil([&] { return !thumbnail().isNull() && thumbnail().cacheKey() != before; }, 20000),
                QStringLiteral("the slide's thumbnail was not drawn after the pastes"));
        report(QStringLiteral("pasted %1: %2 characters, thumbnail %3x%4")
                   .arg(round)
                   .arg(text->textStorage().length() - length)
                   .arg(thumbnail().width())
                   .arg(thumbnail().height()));
        // Emptied for the next round by the keys: all selected, deleted.
        require(key(QStringLiteral("ctrl+a")) && key(QStringLiteral("BackSpace")), QStringLiteral("the keys were not sent"));
        require(TSTestSupport::waitUntil([&] { return text->textStorage().length() <= 1; }, 10000),
                QStringLiteral("the text was not emptied"));
    }
    quitWithOK();
}

void runScript()
{
    const QString script = qEnvironmentVariable("TS_DRIVEN_SCRIPT");
    try {
        report(QStringLiteral("script ") + script);
        TivWindow* window = mainWindow();
        require(window && waitUntilPlaced(window, 30000), QStringLiteral("the main window was not placed"));
        activate(window);
        if (script == QLatin1String("webpage") || script == QLatin1String("webpage-deleted"))
            webPage(script == QLatin1String("webpage-deleted"));
        else if (script == QLatin1String("paste"))
            paste();
        else
            throw Failure(QStringLiteral("no script ") + script);
    } catch (const Failure& failure) {
        report(QStringLiteral("FAILED: ") + failure.why);
        QCoreApplication::exit(3);
    }
}

// Starts the script once the main window shows and the program's own event
// loop runs (no start-up alert's).
void startDriver()
{
    if (qEnvironmentVariableIsEmpty("TS_DRIVEN_SCRIPT"))
        return;
    auto* wait = new QTimer;
    wait->setInterval(100);
    QObject::connect(wait, &QTimer::timeout, wait, [wait] {
        if (!mainWindow() || QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() != 1)
            return;
        wait->stop();
        wait->deleteLater();
        runScript();
    });
    wait->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)

int main(int argc, char** argv) { return TSProgramMain(argc, argv); }
