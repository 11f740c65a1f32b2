/*
 * Walks a running Qt program as a user would, pictures each view it reaches at a given screen size
 * and collects legibility findings. The open methods note the windows already shown, store the
 * user's path in m_pendingPath, trigger the control and hand over to afterOpening, which captures
 * what is new and walks its tabs, source lists and pull-downs. A modal window can hold up the
 * triggering call in its own event loop, so the m_catcher timer pictures and dismisses it from
 * inside that loop, under the pending path. Shots and findings pile up in members, and writeIndex
 * turns a list of shots into a web page and a tab-separated table.
 */
#include "TSGallery.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QPushButton>

#include "RenderView.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSWindowPlacement.h"

namespace {

// Joins the steps of a path for people to read. File names are built from the separate steps
// instead, and slug turns this arrow and its spaces into a single dash.
const QString kStep = QStringLiteral(" \u25B8 ");

// Taken before and after a control is triggered, so the difference is what it opened. Tooltips are
// left out because one appearing by chance would count as a new window.
QList<QWidget*> shownWindows()
{
    QList<QWidget*> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !top->inherits("QTipLabel"))
            out.append(top);
    return out;
}

void dismiss(QWidget* w)
{
    // reject() ends a dialog's exec() with the Rejected result, so the code that opened it carries
    // on as after Cancel.
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

TSGallery::TSGallery(const QString& folder, const QSize& screen) : m_folder(folder), m_screen(screen)
{
    // With an empty folder the walk still checks views and records shots, but writes no pictures.
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
    // The timer also fires in the nested event loop of a modal dialog or menu, which is the only
    // chance to act while the click that opened it has not returned.
    m_catcher.setInterval(30);
    QObject::connect(&m_catcher, &QTimer::timeout, [this] { catchModal(); });
    m_catcher.start();
}

TSGallery::~TSGallery() = default;

// Turns a control's label into a path step: "Save && E&xit…" becomes "Save & Exit".
QString TSGallery::title(const QString& text)
{
    QString t = text;
    // A doubled ampersand stands for a real one, so it is parked as a control character while the
    // single mnemonic marks are removed. In the other order both would be lost.
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    t = t.simplified();
    // Strips any run of closing dots, ellipses and colons. The final trim is needed because "Size
    // :" leaves a space behind.
    while (t.endsWith(QChar(0x2026)) || t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

// Makes lower-case ASCII words joined by single dashes, for file names and page anchors. Text
// without any ASCII letter or digit gives an empty string.
QString TSGallery::slug(const QStringList& path)
{
    // Compatibility decomposition splits an accented letter into its base letter and a mark. The
    // base letter survives and the mark turns into a dash, so "Café 2" gives "cafe-2".
    QString joined = path.join(QLatin1Char('-')).normalized(QString::NormalizationForm_KD).toLower();
    QString out;
    for (QChar c : joined)
        out += (c.unicode() < 128 && c.isLetterOrNumber()) ? c : QLatin1Char('-');
    out.replace(QRegularExpression(QStringLiteral("-+")), QStringLiteral("-"));
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out;
}

// A step with an entry in m_fileSteps goes into the file name under that entry, while the path
// shown in the index keeps its own wording.
QString TSGallery::fileName(const QStringList& path) const
{
    QStringList steps;
    for (const QString& step : path)
        steps.append(m_fileSteps.value(step, step));
    return slug(steps);
}

// Only ever shrinks, each side on its own: 2000x700 on a 1366x768 screen becomes 1366x700. A
// window's minimum size can still keep it larger, which capture checks for afterwards.
void TSGallery::fitToScreen(QWidget* window)
{
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return;
    const QSize fitted = window->size().boundedTo(m_screen);
    if (fitted != window->size())
        window->resize(fitted);
}

// Pictures the whole window that holds view. The opening size is judged first, because fitting the
// window would hide that it opened too large; the legibility check and the picture then use the
// fitted size.
void TSGallery::capture(const QStringList& path, QWidget* view)
{
    QWidget* window = view->window();
    // A window that opens larger than the screen, with its frame and title bar, is a finding; then it is fitted
    // for its picture.
    QList<TSLegibility::Finding> opened;
    if (window->windowType() != Qt::ToolTip) {
        // The frame margins count: a 1366x768 window with a title bar does not fit a 1366x768
        // screen.
        const QMargins frame = TSWindowPlacement::frameMarginsOf(window);
        const QSize outer = window->size().grownBy(frame);
        const bool popup = window->windowType() == Qt::Popup;
        const QRect screen(QPoint(0, 0), m_screen);
        if (outer.width() > m_screen.width() || outer.height() > m_screen.height())
            opened.append({QStringLiteral("off-screen"), TSLegibility::describe(window),
                           QStringLiteral("window opens at %1x%2 with its frame, more than the %3x%4 screen")
                               .arg(outer.width()).arg(outer.height()).arg(m_screen.width()).arg(m_screen.height())});
        // Qt keeps pop-ups on the real screen: they are judged on a pass of the real screen's size only;
        // so are the windows the program places itself (the main window's own aside, which the walk places).
        else if (window->isVisible() && !screen.contains(window->geometry()) && m_placesPopups &&
                 window->screen() && window->screen()->geometry().size() == m_screen &&
                 window != TSWindowPlacement::mainWindow())
            opened.append({QStringLiteral("off-screen"), TSLegibility::describe(window),
                           QStringLiteral("%1 at %2,%3 %4x%5 reaches past the screen")
                               .arg(popup ? QStringLiteral("pop-up") : QStringLiteral("window"))
                               .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())});
    }
    fitToScreen(window);
    // Layout requests wait in the event queue after a resize. Delivering them now gives the
    // children their new places before the check and the grab.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    TSTestSupport::processEventsFor(5);
    const QString size = QStringLiteral("%1x%2").arg(m_screen.width()).arg(m_screen.height());
    const QString where = path.join(kStep);

    QList<TSLegibility::Finding> found = TSLegibility::check(window);
    found += opened;
    // Still too large after fitting, so the window's own minimum size is above the screen's.
    if (window->width() > m_screen.width() || window->height() > m_screen.height())
        found.append({QStringLiteral("no-scroll"), TSLegibility::describe(window),
                      QStringLiteral("window needs %1x%2, more than the screen").arg(window->width()).arg(window->height())});
    for (const TSLegibility::Finding& f : found) {
        // Keyed by kind and widget, so a widget flagged in the same way on many views makes one
        // entry, holding the path where it was first met.
        const QString key = f.kind + QLatin1Char('|') + f.widget;
        auto it = m_findingIndex.find(key);
        if (it == m_findingIndex.end()) {
            m_findingIndex.insert(key, int(m_findings.size()));
            m_findings.append({f, where, {size}});
        }
    }

    QString base = fileName(path) + QLatin1Char('-') + size;
    QString file = base + QStringLiteral(".png");
    // Different paths can give the same slug, so a taken name gets "-2", "-3" and so on. Names are
    // reserved even when no picture is written.
    for (int n = 2; m_files.contains(file); ++n)
        file = base + QStringLiteral("-%1.png").arg(n);
    m_files.insert(file);
    if (!m_folder.isEmpty()) {
        QElapsedTimer timer;
        timer.start();
        // PNG is lossless, so the quality value affects only file size and saving time, not the
        // pixels.
        withPreviews(window, window->grab().toImage()).save(QDir(m_folder).filePath(file), "PNG", 1);
        m_pictureMs += timer.elapsed();
    }
    m_shots.append({where, file, m_screen, window->objectName(), viewsShown(window)});
}

bool TSGallery::frameShowsABoard()
{
    // More than the black of an empty output.
    const QImage frame = TSRendererHelper::instance()->frameImage();
    // Samples every sixteenth pixel both ways and asks for more than a twentieth of them lit. A
    // 1920x1080 frame gives 120 x 68 = 8160 samples, so 409 must be brighter than 24. An empty
    // frame has no samples and counts as no board.
    int lit = 0, seen = 0;
    for (int y = 0; y < frame.height(); y += 16)
        for (int x = 0; x < frame.width(); x += 16, ++seen)
            if (qGray(frame.pixel(x, y)) > 24)
                ++lit;
    return seen > 0 && lit * 20 > seen;
}

// A widget's grab leaves the engine's views (windows of their own) empty: the
// preview shows the engine's frame, fitted and centred as it draws it.
QImage TSGallery::withPreviews(QWidget* window, QImage picture)
{
    if (!window->windowHandle() || !frameShowsABoard())
        return picture;
    const QImage frame = TSRendererHelper::instance()->frameImage();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal scale = picture.width() / qreal(std::max(1, window->width()));
    for (QWindow* w : QGuiApplication::allWindows()) {
        auto* view = qobject_cast<RenderView*>(w);
        if (!view || view->renderViewType() != 1 || !view->isVisible())
            continue;
        // A render view is a window nested in others. Climbing to the outermost parent tells
        // whether it belongs to the window being pictured or to another one that is also open.
        QWindow* top = view;
        while (top->parent())
            top = top->parent();
        if (top != window->windowHandle())
            continue;
        // The difference of two global positions gives the view's place inside the window, however
        // deeply it is nested.
        const QRect place(view->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), view->size());
        if (place.isEmpty())
            continue;
        // A 1920x1080 frame in an 800x600 view is shown at 800x450, with 75 left free above and
        // below.
        const QSize shown = frame.size().scaled(place.size(), Qt::KeepAspectRatio);
        const QRect target(place.topLeft() + QPoint((place.width() - shown.width()) / 2, (place.height() - shown.height()) / 2),
                           shown);
        painter.drawImage(QRectF(target.x() * scale, target.y() * scale, target.width() * scale, target.height() * scale),
                          frame);
    }
    return picture;
}

// The named views that fill a tenth or more of the window: what its picture shows.
QStringList TSGallery::viewsShown(QWidget* window)
{
    QStringList names;
    const int area = window->width() * window->height();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Names starting with "qt_" are Qt's internal children. An empty visible region means the
        // widget is scrolled away or clipped, though it is not hidden.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || names.contains(name) || !w->isVisibleTo(window) ||
            w->visibleRegion().isEmpty())
            continue;
        // Multiplying by ten keeps the comparison in whole numbers: in a 1000x600 window, a
        // 300x200 view just counts.
        if (w->width() * w->height() * 10 >= area)
            names.append(name);
    }
    // Sorted so that the list does not depend on the order in which the widgets were created.
    names.sort();
    return names;
}

// Records a ready-made image as a shot beside the window pictures, with no legibility check. The
// name gets no running number, so a path should be used once per screen size.
void TSGallery::picture(const QStringList& path, const QImage& image)
{
    const QString size = QStringLiteral("%1x%2").arg(m_screen.width()).arg(m_screen.height());
    const QString file = fileName(path) + QLatin1Char('-') + size + QStringLiteral(".png");
    m_files.insert(file);
    if (!m_folder.isEmpty())
        image.save(QDir(m_folder).filePath(file), "PNG", 1);
    m_shots.append({path.join(kStep), file, m_screen, QStringLiteral("engineFrame"), {}});
}

// Clicks through the tab bars found under within, picturing all of window for each tab, and calls
// itself for the page each tab shows. m_walkingBars holds the bars in progress, so a nested call
// does not start on them again.
void TSGallery::walkTabs(const QStringList& path, QWidget* window, QWidget* within)
{
    QSet<QTabBar*>& walking = m_walkingBars;
    // Guarded pointers, because a click can make the program rebuild a page and delete bars that
    // are still waiting in this list.
    QList<QPointer<QTabBar>> bars;
    for (QTabBar* bar : within->findChildren<QTabBar*>())
        if (bar->isVisibleTo(window) && !walking.contains(bar))
            bars.append(bar);
    for (const QPointer<QTabBar>& bar : bars) {
        if (!bar || !bar->isVisibleTo(window) || walking.contains(bar.data()))
            continue;
        // A bar inside another's page is walked with that page.
        bool nested = false;
        for (const QPointer<QTabBar>& other : bars)
            if (other && other != bar) {
                // Only a bar that belongs to a QTabWidget has pages that could contain another
                // bar; a free-standing one makes nothing nested.
                auto* tabs = qobject_cast<QTabWidget*>(other->parentWidget());
                if (tabs && tabs->isAncestorOf(bar) && tabs->tabBar() != bar.data())
                    nested = true;
            }
        if (nested)
            continue;
        walking.insert(bar.data());
        const int start = bar->currentIndex();
        for (int i = 0; bar && i < bar->count(); ++i) {
            if (!bar->isTabVisible(i) || !bar->isTabEnabled(i))
                continue;
            const QStringList outer = m_pendingPath;
            // Set before the click, so a dialog that the tab change brings up is filed under this
            // tab. The previous value comes back afterwards, since this may run inside another
            // walk.
            m_pendingPath = path + QStringList{title(bar->tabText(i))};
            if (bar->currentIndex() != i) {
                QTest::mouseClick(bar.data(), Qt::LeftButton, {}, bar->tabRect(i).center());
                // A tab scrolled out of the bar: the arrow keys reach it.
                for (int k = 0; bar && bar->currentIndex() != i && k < bar->count(); ++k)
                    QTest::keyClick(bar.data(), bar->currentIndex() < i ? Qt::Key_Right : Qt::Key_Left);
                TSTestSupport::processEventsFor(10);
            }
            m_pendingPath = outer;
            if (!bar)
                break;
            // Read after the click, which may have changed the label. An icon-only tab falls back
            // to its tooltip, then to its position, such as "Tab 3".
            QString name = title(bar->tabText(i));
            if (name.isEmpty())
                name = title(bar->tabToolTip(i));
            if (name.isEmpty())
                name = QStringLiteral("Tab %1").arg(i + 1);
            const QStringList tabPath = path + QStringList{name};
            capture(tabPath, window);
            auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget());
            if (tabs && tabs->currentWidget()) {
                walkPullDowns(tabPath, tabs->currentWidget(), {});
                walkTabs(tabPath, window, tabs->currentWidget());
            }
        }
        // Puts the first tab back, so that the rest of the walk finds the window as it was.
        if (bar && start >= 0 && bar->currentIndex() != start)
            QTest::mouseClick(bar.data(), Qt::LeftButton, {}, bar->tabRect(start).center());
        walking.remove(bar.data());
    }
    // Runs even when there was no tab bar to walk, so pages with only a source list are reached
    // too.
    walkSourceLists(path, window, within);
}

// A list whose rows choose the page beside it (the sport settings' "Settings",
// "Zones", "Macros"): each row clicked in turn.
void TSGallery::walkSourceLists(const QStringList& path, QWidget* window, QWidget* within)
{
    // Each row's walk ends in walkTabs, which comes back here and finds the same list again. This
    // set stops that from recursing without end.
    static QSet<QAbstractItemView*> walking;
    QList<QPointer<QAbstractItemView>> lists;
    for (QAbstractItemView* list : within->findChildren<QAbstractItemView*>(QStringLiteral("sourceTableView")))
        if (list->isVisibleTo(window) && !walking.contains(list) && list->model())
            lists.append(list);
    for (const QPointer<QAbstractItemView>& list : lists) {
        if (!list)
            continue;
        walking.insert(list.data());
        // The tab bars shown beside the list belong to no row: each row's own are walked with it.
        QSet<QTabBar*> outside;
        for (QTabBar* bar : window->findChildren<QTabBar*>())
            if (bar->isVisibleTo(window) && !m_walkingBars.contains(bar))
                outside.insert(bar);
        // Marked as in progress, these bars are skipped by the walkTabs call for each row. Bars
        // already in the set were not collected above, so the subtraction after the loop does not
        // release one that an outer walk still holds.
        m_walkingBars += outside;
        const QModelIndex start = list->currentIndex();
        for (int row = 0; list && row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            // Rows that cannot be selected, such as headings, open no page.
            if (!(list->model()->flags(index) & Qt::ItemIsSelectable))
                continue;
            // The click goes to the row's visible rectangle, so the row has to be scrolled into
            // view first.
            list->scrollTo(index);
            const QStringList outer = m_pendingPath;
            m_pendingPath = path + QStringList{title(index.data().toString())};
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            TSTestSupport::processEventsFor(10);
            m_pendingPath = outer;
            if (!list)
                break;
            QString name = title(index.data().toString());
            if (name.isEmpty())
                name = QStringLiteral("Page %1").arg(row + 1);
            const QStringList rowPath = path + QStringList{name};
            capture(rowPath, window);
            // The row's page is beside the list; pull-downs in a page's tabs go with their tab.
            QWidget* pages = list->parentWidget() && list->parentWidget()->parentWidget() ? list->parentWidget()->parentWidget() : window;
            // walkTabs opens these buttons under the path of their tab. Without this skip list
            // they would also be pictured under the bare row.
            QList<QAbstractButton*> inTabs;
            for (QTabWidget* tabs : pages->findChildren<QTabWidget*>())
                if (tabs->isVisible())
                    inTabs += pullDowns(tabs);
            walkPullDowns(rowPath, pages, inTabs);
            // Searches the whole window, because the row's page lies outside the list; the bars
            // marked above keep it to what the row brought up.
            walkTabs(rowPath, window, window);
        }
        m_walkingBars -= outside;
        if (list && start.isValid())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(start).center());
        walking.remove(list.data());
    }
}

// The buttons with a pull-down menu shown in root.
QList<QAbstractButton*> TSGallery::pullDowns(QWidget* root)
{
    QList<QAbstractButton*> out;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        auto* tool = qobject_cast<QToolButton*>(button);
        auto* push = qobject_cast<QPushButton*>(button);
        // Tool buttons count only in InstantPopup mode. In the other modes a plain click runs the
        // button's action instead of opening its menu.
        const bool pulls = (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup) || (push && push->menu());
        if (pulls && button->isVisible() && button->isEnabled() && !button->visibleRegion().isEmpty())
            out.append(button);
    }
    return out;
}

// The pull-down menus of a page's buttons (but those in skip), each opened by a click.
void TSGallery::walkPullDowns(const QStringList& path, QWidget* root, const QList<QAbstractButton*>& skip)
{
    // Collected before the first menu opens, and guarded, since choosing or closing one may remove
    // other buttons.
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* button : pullDowns(root))
        if (!skip.contains(button))
            buttons.append(button);
    for (const QPointer<QAbstractButton>& button : buttons) {
        if (!button || !button->isVisible())
            continue;
        QString name = title(button->text());
        // A label that starts with a symbol makes a poor path step, so the tooltip is used
        // instead. Without one, "+" becomes "Add" and anything else "Menu".
        if (name.isEmpty() || !name.at(0).isLetterOrNumber())
            name = title(button->toolTip());
        if (name.isEmpty())
            name = button->text() == QLatin1String("+") ? QStringLiteral("Add") : QStringLiteral("Menu");
        const QStringList menuPath = path + QStringList{name};
        const QList<QWidget*> before = shownWindows();
        m_pendingPath = menuPath;
        button->click();
        afterOpening(menuPath, before, nullptr, true);
    }
}

// Runs from the timer and directly from afterOpening. Takes the popup or modal window now in
// front, pictures it, walks its tabs and closes it, so the call that opened it can return.
void TSGallery::catchModal()
{
    // capture and walkTabs process events, so the timer fires again during the work below. Without
    // this flag the same window would be taken a second time.
    if (m_catching)
        return;
    // A popup comes first because it lies over any modal dialog and takes the input; the dialog's
    // turn comes on a later tick.
    QWidget* w = QApplication::activePopupWidget();
    if (!w)
        w = QApplication::activeModalWidget();
    if (!w)
        return;
    m_catching = true;
    QStringList path = m_pendingPath.isEmpty() ? QStringList{QStringLiteral("Dialog")} : m_pendingPath;
    const QString name = title(w->windowTitle());
    // The window's title becomes a further step unless the path already has it, so a menu item
    // "Export…" that opens a window "Export" is not named twice.
    if (!name.isEmpty() && !path.contains(name))
        path.append(name);
    else if (name.isEmpty() && w->windowType() == Qt::Popup && !qobject_cast<QMenu*>(w))
        path.append(QStringLiteral("Popover"));
    capture(path, w);
    walkTabs(path, w, w);
    dismiss(w);
    m_catching = false;
}

// Second half of every open method: before must have been taken ahead of the trigger, or the new
// window would look like an old one.
void TSGallery::afterOpening(const QStringList& path, const QList<QWidget*>& before, QWidget* fallback, bool closeAfter)
{
    const qsizetype caught = m_shots.size();
    // Gives windows that open late, and the m_catcher timer, time to act before the new windows
    // are counted.
    TSTestSupport::processEventsFor(m_settleMs);
    catchModal();
    QList<QPointer<QWidget>> opened;
    for (QWidget* w : shownWindows())
        if (!before.contains(w))
            opened.append(w);
    for (const QPointer<QWidget>& w : opened) {
        if (!w || !w->isVisible())
            continue;
        capture(path, w);
        walkTabs(path, w, w);
        // With closeAfter false the window stays up for the caller to go on from. Windows taken by
        // catchModal are closed either way.
        if (w && closeAfter)
            dismiss(w);
    }
    // No new window and no picture since this call began: the view given as fallback is pictured
    // in place, with the tab walk kept inside it. A null fallback skips this.
    if (opened.isEmpty() && m_shots.size() == caught && fallback) {
        capture(path, fallback);
        walkTabs(path, fallback->window(), fallback);
    }
    // A dialog that comes up later by itself is then filed under "Dialog", not under this path.
    m_pendingPath.clear();
    TSTestSupport::processEventsFor(5);
}

void TSGallery::open(const QStringList& path, QAbstractButton* button, bool closeAfter)
{
    const QList<QWidget*> before = shownWindows();
    // The click may close and delete the button's own window. The guarded pointer is then null,
    // and afterOpening has no fallback to picture.
    QPointer<QWidget> window = button->window();
    m_pendingPath = path;
    button->click();
    afterOpening(path, before, window, closeAfter);
}

// An action belongs to no one window, so the caller names the view to picture when triggering it
// opens nothing.
void TSGallery::open(const QStringList& path, QAction* action, QWidget* fallback, bool closeAfter)
{
    const QList<QWidget*> before = shownWindows();
    m_pendingPath = path;
    action->trigger();
    afterOpening(path, before, fallback, closeAfter);
}

void TSGallery::openMenu(const QStringList& path, QMenu* menu, QMenuBar* bar)
{
    const QList<QWidget*> before = shownWindows();
    m_pendingPath = path;
    // Through the bar, the menu drops down below its title as for a user. Without a bar it pops up
    // at the screen's origin.
    if (bar)
        bar->setActiveAction(menu->menuAction());
    else
        menu->popup(QPoint());
    afterOpening(path, before, nullptr, true);
    // Clears the highlighted title, which would otherwise leave the bar active for the next menu.
    if (bar)
        bar->setActiveAction(nullptr);
}

void TSGallery::openContextMenu(const QStringList& path, QWidget* widget, const QPoint& at)
{
    const QList<QWidget*> before = shownWindows();
    m_pendingPath = path;
    QApplication::setActiveWindow(widget->window());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // Delivered directly, so a handler that runs its menu with exec() holds this call until
    // m_catcher has pictured and closed the menu.
    QApplication::sendEvent(widget, &event);
    afterOpening(path, before, nullptr, true);
}

void TSGallery::writeIndex(const QString& folder, const QList<Shot>& shots)
{
    // One row a view, its sizes side by side, in the order of the walk.
    QStringList order;
    // A hash keeps no order, so the list above remembers when each path was first seen.
    QHash<QString, QList<Shot>> byPath;
    for (const Shot& shot : shots) {
        if (!byPath.contains(shot.path))
            order.append(shot.path);
        byPath[shot.path].append(shot);
    }
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Tivora Scoreboard: every view</title>\n"
        "<style>body{font-family:sans-serif;background:#222;color:#eee}figure{display:inline-block;margin:8px;vertical-align:top}"
        "img{max-width:640px;border:1px solid #555}h2{font-size:1.1em;margin:24px 8px 0}a{color:#9cf}</style></head><body>\n"
        "<h1>Every view, by the path a user takes to reach it</h1>\n");
    QString list;
    for (const QString& path : order) {
        html += QStringLiteral("<section><h2 id=\"%1\">%2</h2>\n").arg(TSGallery::slug({path}), htmlEscaped(path));
        for (const Shot& shot : byPath.value(path)) {
            html += QStringLiteral("<figure><a href=\"%1\"><img src=\"%1\" alt=\"%2\" loading=\"lazy\"></a>"
                                   "<figcaption>%3x%4</figcaption></figure>\n")
                        .arg(shot.file, htmlEscaped(path))
                        .arg(shot.size.width())
                        .arg(shot.size.height());
            // One line per picture: path, screen size, file, the window's object name and the
            // views shown, parted by tabs. The view names within the last column are parted by
            // spaces.
            list += path + QLatin1Char('\t') + QStringLiteral("%1x%2").arg(shot.size.width()).arg(shot.size.height()) +
                    QLatin1Char('\t') + shot.file + QLatin1Char('\t') + shot.window + QLatin1Char('\t') +
                    shot.shows.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
        html += QStringLiteral("</section>\n");
    }
    html += QStringLiteral("</body></html>\n");
    for (const auto& [name, text] : {std::pair{QStringLiteral("index.html"), html}, std::pair{QStringLiteral("index.tsv"), list}}) {
        // QSaveFile replaces the old file only on commit, so an interrupted write leaves the
        // previous index whole. A file that cannot be opened is passed over without a message.
        QSaveFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toUtf8());
            file.commit();
        }
    }
}
