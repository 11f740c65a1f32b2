/*
 * Shows one module view in one of three places and remembers which. The view is built once, on
 * demand, and then moved between a sheet inside the main window and a panel of its own, or left to
 * the host to dock. showModule() acts as a toggle: it reads the windowed, sheet and open flags and
 * either opens or closes. Opening and closing report through setIsOpen(), which stores the state
 * and advances a counter that lets a delayed close notice a later change. The windowed flag is
 * read from user defaults before first use and written back by toggleWindowed().
 */
#include "TSModuleViewController.h"

#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QCloseEvent>
#include <QGuiApplication>
#include "TSTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "TSCGBackground.h"
#include "TSConstraintOperations.h"
#include "TSEditorWindow.h"
#include "TSUIColor.h"
#include "TSUserDefaults.h"



// The host is not owned and may be null: calls to it are guarded, and without one attach() returns
// with the module still closed.
TSModuleViewController::TSModuleViewController(TSModuleHost* host, const QString& moduleNibName, int mainViewType,
                                               QObject* parent)
    : QObject(parent), m_host(host), m_moduleNibName(moduleNibName), m_mainViewType(mainViewType)
{
}

void TSModuleViewController::ensureInitialized() const
{
    // The keys name the runtime class, known only once construction is done.
    if (m_initialized)
        return;
    // Set before anything else, because setIsWindowed() below calls back into this method and
    // would otherwise recurse without end.
    m_initialized = true;
    auto* self = const_cast<TSModuleViewController*>(this);
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // An absent key is told apart from a stored false, so the default gets written once. The key
    // belongs to the class, so a second module of the same class starts in the mode the first one
    // stored.
    const QVariant stored = defaults.objectForKey(inWindowKey());
    if (stored.isValid())
        self->setIsWindowed(defaults.boolForKey(inWindowKey()));
    else
        defaults.setBool(false, inWindowKey());
}

TSModuleViewController::~TSModuleViewController()
{
    // The windows go first. If the view sits in one of them it is deleted as its child, the
    // QPointer turns null and the last delete does nothing; a view without a parent is deleted by
    // that last line.
    delete m_sheetWindow.data();
    delete m_detachedWindow.data();
    delete m_view.data();
}

QString TSModuleViewController::moduleClassName() const
{
    // A subclass without Q_OBJECT reports the name of its nearest base that has it, and so shares
    // that base's keys.
    return QString::fromLatin1(metaObject()->className());
}

QString TSModuleViewController::inWindowKey() const
{
    return moduleClassName() + QStringLiteral("InWindow");
}

QString TSModuleViewController::popUpWindowKey() const
{
    return moduleClassName() + QStringLiteral("PopUpWindow");
}

QWidget* TSModuleViewController::makeContentView() { return new QWidget; }

// Building waits for the first call because makeContentView(), moduleTitle() and setupUI() are
// virtual and would not reach a subclass from the base constructor. The raw pointers to the tool
// bar, buttons and label are null until then and are owned by the view.
QWidget* TSModuleViewController::view()
{
    ensureInitialized();
    if (m_view)
        return m_view;
    // Stored before the content is made, so an override that calls view() gets this widget instead
    // of starting a second build.
    m_view = new QWidget;
    m_view->setObjectName(m_moduleNibName.isEmpty() ? QStringLiteral("Module") : m_moduleNibName);
    m_view->resize(480, 300);
    auto* column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolBar = new TSCGBackground;
    m_toolBar->setFixedHeight(28);
    m_toolBar->setBackgroundGradientWithColors({TSUIColor::tsMediumGrayColor(), TSUIColor::tsMediumLightGrayColor()});
    m_toolBar->setStrokeColor(TSUIColor::tsDarkGrayColor());
    m_toolBar->setBorderType(TSCGBackground::BorderBottom);
    auto* bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(6, 2, 6, 2);
    m_closeButton = new QPushButton(QStringLiteral("\u2715"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(22, 22);
    m_titleTextField = new QLabel(moduleTitle());
    m_titleTextField->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The style's own restore icon: every font here lacks a "two windows" glyph.
    m_toggleWindowedButton = new QPushButton;
    m_toggleWindowedButton->setIcon(TSTheme::titleBarIcon(QStyle::SP_TitleBarNormalButton, Qt::white));
    m_toggleWindowedButton->setToolTip(tr("Show in its own window or in the main window"));
    m_toggleWindowedButton->setObjectName(QStringLiteral("toggleWindowedButton"));
    m_toggleWindowedButton->setFlat(true);
    m_toggleWindowedButton->setFixedSize(22, 22);
    bar->addWidget(m_closeButton);
    bar->addWidget(m_titleTextField, 1);
    bar->addWidget(m_toggleWindowedButton);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeModule(); });
    connect(m_toggleWindowedButton, &QPushButton::clicked, this, [this] { toggleWindowed(); });
    column->addWidget(m_toolBar);
    column->addWidget(makeContentView(), 1);
    updateCloseButton();
    // Runs last, when the header and content are in place for a subclass to adjust.
    setupUI();
    return m_view;
}

void TSModuleViewController::updateCloseButton()
{
    // The mode can be set before the view exists; view() calls this again once the button is
    // there.
    if (!m_closeButton)
        return;
    m_closeButton->setVisible(!m_isWindowed);
    // The title slides into the button's place while detached.
    m_separation = m_isWindowed ? -m_closeButton->width() : 10;
    if (auto* bar = qobject_cast<QHBoxLayout*>(m_toolBar->layout()))
        bar->setSpacing(m_isWindowed ? 0 : 10);
}

// Changes only the flag and the header. Moving the view and storing the key are left to
// toggleWindowed().
void TSModuleViewController::setIsWindowed(bool windowed)
{
    ensureInitialized();
    if (windowed == m_isWindowed)
        return;
    m_isWindowed = windowed;
    updateCloseButton();
}

void TSModuleViewController::setIsOpen(bool open)
{
    m_isOpen = open;
    // Counts every call, even one that repeats the current value, so a pending delayed close can
    // tell that the state was set again after it was scheduled.
    ++m_openGeneration;
    TSUserDefaults::standardUserDefaults().setBool(open, popUpWindowKey());
}

void TSModuleViewController::setUpContraintsForWindow(QWidget* window)
{
    if (m_sizeAtInit.isEmpty())
        m_sizeAtInit = QSize(360, 150);
    window->setMinimumSize(m_sizeAtInit);
}

// The rectangle counts only when a sheet is created; an existing sheet is returned unchanged,
// which is why attach() deletes the old one first.
QWidget* TSModuleViewController::attachedModuleWindowForContentRect(const QRect& rect)
{
    if (!m_sheetWindow) {
        QWidget* area = m_host ? m_host->moduleAttachmentArea() : nullptr;
        m_sheetWindow = new TSEditorWindow(rect, area);
        m_sheetWindow->setObjectName(QStringLiteral("AttachedModuleWindow"));
        m_sheetWindow->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(m_sheetWindow);
        layout->setContentsMargins(1, 0, 1, 1);
    }
    return m_sheetWindow;
}

// Made once and kept, so the size passed in matters on the first call only. A stored frame, if
// there is one, then replaces that size.
QWidget* TSModuleViewController::detachedModuleWindowForContentRect(const QRect& rect)
{
    if (!m_detachedWindow) {
        m_detachedWindow = new QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        m_detachedWindow->setObjectName(QStringLiteral("DetachedModuleWindow"));
        m_detachedWindow->setWindowTitle(moduleTitle());
        auto* layout = new QVBoxLayout(m_detachedWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        m_detachedWindow->resize(rect.size());
        if (!m_moduleNibName.isEmpty()) {
            const QByteArray frame = TSUserDefaults::standardUserDefaults().dataForKey(
                TSConstraintOperations::autosaveUserDefaultsKeyFor(m_moduleNibName));
            if (!frame.isEmpty())
                m_detachedWindow->restoreGeometry(frame);
        }
        m_detachedWindow->installEventFilter(this);
    }
    return m_detachedWindow;
}

// Runs on each move or resize of the panel. The key comes from the nib name rather than the class,
// and a module without a nib name stores nothing.
void TSModuleViewController::saveDetachedFrame()
{
    if (m_detachedWindow && !m_moduleNibName.isEmpty())
        TSUserDefaults::standardUserDefaults().setObject(
            m_detachedWindow->saveGeometry(), TSConstraintOperations::autosaveUserDefaultsKeyFor(m_moduleNibName));
}

bool TSModuleViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_detachedWindow) {
        // hide() sends no Close event, so hiding the panel from showModule() or closeModule() does
        // not schedule a delayed close. The event is passed on afterwards and the panel closes as
        // usual.
        if (event->type() == QEvent::Close)
            windowWillClose();
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            saveDetachedFrame();
    }
    return QObject::eventFilter(watched, event);
}

void TSModuleViewController::windowWillClose()
{
    // Cleared later only when the module was not shown again meanwhile.
    const quint64 generation = m_openGeneration;
    QPointer<TSModuleViewController> guard(this);
    QTimer::singleShot(closeDelayMs, this, [guard, generation] {
        if (guard && guard->m_openGeneration == generation)
            guard->setIsOpen(false);
    });
}

// The window must already have a layout; both window builders install one. show() is needed even
// for a new parent, because setParent() hides a widget.
static void putView(QWidget* window, QWidget* view)
{
    if (view->parentWidget() != window) {
        view->setParent(window);
        window->layout()->addWidget(view);
    }
    view->show();
}

void TSModuleViewController::showModule()
{
    ensureInitialized();
    QWidget* v = view();
    if (m_isWindowed) {
        // A panel closed by its close box counts as closed at once.
        if (m_isOpen && !(m_detachedWindow && m_detachedWindow->isVisible()))
            setIsOpen(false);
        if (m_isOpen) {
            if (m_detachedWindow) {
                m_detachedWindow->hide();
                m_detachedWindow->setWindowOpacity(1.0);
            }
            setIsOpen(false);
        } else {
            QWidget* panel = detachedModuleWindowForContentRect(QRect(QPoint(), v->size()));
            putView(panel, v);
            panel->show();
            panel->raise();
            panel->activateWindow();
            panel->setWindowOpacity(1.0);
            setIsOpen(true);
        }
        return;
    }
    if (m_isOpen) {
        closeModule();
        return;
    }
    // A docked module is only handed over here; setting the open flag is left to the host.
    if (!m_shouldShowInSheet) {
        if (m_host)
            m_host->showModuleInMainWindow(this);
        return;
    }
    attach();
}

void TSModuleViewController::attach()
{
    QWidget* v = view();
    QWidget* area = m_host ? m_host->moduleAttachmentArea() : nullptr;
    if (!area)
        return;
    // Hangs from the top of the content area, centred; a new window each time.
    const QSize size = v->size().expandedTo(QSize(360, 150));
    const int x = (area->width() - size.width()) / 2;
    // The view leaves the old window before it goes, or it would go with it.
    if (m_sheetWindow && v->parentWidget() == m_sheetWindow) {
        v->hide();
        v->setParent(nullptr);
    }
    // Deleting clears the QPointer, which makes the next call build a new sheet at the new
    // position.
    delete m_sheetWindow.data();
    QWidget* sheet = attachedModuleWindowForContentRect(QRect(QPoint(x, 0), size));
    putView(sheet, v);
    // The resize corner stays above the module's view.
    if (auto* editorWindow = qobject_cast<TSEditorWindow*>(sheet))
        editorWindow->dragView()->raise();
    setUpContraintsForWindow(sheet);
    sheet->raise();
    sheet->show();
    sheet->setFocus();
    setIsOpen(true);
}

// Windows are hidden, not deleted, and the view stays inside. A docked module has no window here,
// so the host is asked to bring back the previous screen.
void TSModuleViewController::closeModule()
{
    if (!m_shouldShowInSheet) {
        if (m_host)
            m_host->returnToSavedPreviousViewType();
    } else if (m_isWindowed) {
        if (m_detachedWindow)
            m_detachedWindow->hide();
    } else if (m_sheetWindow) {
        m_sheetWindow->hide();
    }
    setIsOpen(false);
}

void TSModuleViewController::toggleWindowed()
{
    ensureInitialized();
    // Takes the focus from the view's focus widget before the view changes windows, so a field
    // being edited sees the focus leave first.
    if (QWidget* focus = m_view ? m_view->focusWidget() : nullptr)
        focus->clearFocus();
    setIsWindowed(!m_isWindowed);
    QWidget* v = view();
    if (m_isWindowed) {
        if (m_sheetWindow)
            m_sheetWindow->hide();
        if (m_host)
            m_host->showPresenter();
        QWidget* panel = detachedModuleWindowForContentRect(QRect(QPoint(), v->size()));
        putView(panel, v);
        // Centres the panel whatever position was restored, while its size is kept. With 1920 by
        // 1040 available from the origin, a 480 by 300 panel lands at (719, 369). showModule()
        // does not move the panel.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            panel->move(screen->availableGeometry().center() - QPoint(panel->width() / 2, panel->height() / 2));
        panel->show();
        panel->raise();
        panel->setWindowOpacity(1.0);
        setIsOpen(true);
    } else {
        if (m_detachedWindow)
            m_detachedWindow->hide();
        // showModule() closes a module that is marked open, so the flag must be cleared for it to
        // open in the new place.
        setIsOpen(false);
        showModule();
    }
    // Stored at the end of both branches, so the next module of this class starts in the same
    // mode.
    TSUserDefaults::standardUserDefaults().setBool(m_isWindowed, inWindowKey());
}

#include "moc_TSModuleViewController.cpp"
