#include "TSModuleLayoutWindowController.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSizeGrip>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "ModuleLayoutButtonController.h"
#include "SportsDocumentCue.h"
#include "TSDispatchQueue.h"
#include "TSDisplaySlide.h"
#include "TSDocumentLayoutView.h"
#include "TSLocalizedString.h"
#include "TSModuleLayoutController.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSPropCue.h"
#include "TSScreenPlacement.h"
#include "TSTransitionController.h"
#include "TSUserDefaults.h"

using TSDefaults::defaults;

namespace {
const QString kTriggerMultipleItems = QStringLiteral("TriggerMultipleItems");

QPointer<QWidget>& mainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

// Tells the controller when the user closes its window, and when it moves.
class WindowWatcher : public QObject {
public:
    WindowWatcher(QObject* parent, std::function<void()> closed, std::function<void()> changed)
        : QObject(parent), m_closed(std::move(closed)), m_changed(std::move(changed))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            m_closed();
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            m_changed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closed;
    std::function<void()> m_changed;
};

QString frameKey(const QString& name) { return QStringLiteral("NSWindow Frame ") + name; }
} // namespace

// ---------------------------------------------------------------- ModuleWindow

ModuleWindow::ModuleWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setFocusPolicy(Qt::StrongFocus);
}

double ModuleWindow::grantedWidth(double currentWidth, double proposedWidth)
{
    return std::round(proposedWidth + std::floor((currentWidth - proposedWidth) / 2));
}

// ---------------------------------------------------------------- creation

TSModuleLayoutWindowController::TSModuleLayoutWindowController(std::shared_ptr<TSModuleLayoutController> controller,
                                                               QObject* parent)
    : QObject(parent), m_moduleLayoutController(std::move(controller))
{
    m_documentCue = std::make_shared<SportsDocumentCue>();
    m_documentCue->setDocument(document());
    auto& center = TSNotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("LiveDataShownFromEditor"), nullptr, [this](const TSNotification& n) {
        // The object is a slide of the document (compared by address only).
        const auto doc = document();
        if (!doc || !n.object)
            return;
        for (const auto& slide : doc->allSlides())
            if (slide.get() == n.object) {
                triggerWithUUID(slide->UUID());
                return;
            }
    });
    center.addObserver(this, QStringLiteral("TSClearPropsNotification"), nullptr,
                       [this](const TSNotification&) { clearAllNotification(); });
    center.addObserver(this, QStringLiteral("TSClearAllNotification"), nullptr,
                       [this](const TSNotification&) { clearAllNotification(); });
    observeDocument();
    if (m_moduleLayoutController && defaults().boolForKey(isOpenKey()))
        showWindow();
}

TSModuleLayoutWindowController::~TSModuleLayoutWindowController()
{
    *m_alive = false;
    TSNotificationCenter::defaultCenter().removeObserver(this);
    m_observations.clear();
    if (m_layoutView) {
        m_layoutView->setDataSource(nullptr);
        m_layoutView->setTriggerDelegate(nullptr);
    }
    qDeleteAll(m_triggeredSlideControllers);
    m_triggeredSlideControllers.clear();
    delete m_view.data();
    delete m_borderlessWindow.data();
    delete m_window.data();
}

void TSModuleLayoutWindowController::setMainWindow(QWidget* window) { mainWindowSlot() = window; }

QWidget* TSModuleLayoutWindowController::mainWindow()
{
    if (mainWindowSlot())
        return mainWindowSlot();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

void TSModuleLayoutWindowController::observeDocument()
{
    m_observations.clear();
    const auto doc = document();
    if (!doc)
        return;
    // The document's slides changed: the grid re-lays out.
    for (const char* key : {"slides", "groups"})
        m_observations.push_back(doc->observe(QString::fromLatin1(key), [this](const TSKeyValueChange&) {
            if (m_layoutView) {
                m_layoutView->resize();
                m_layoutView->update();
            }
        }));
}

std::shared_ptr<TSPresentationDocument> TSModuleLayoutWindowController::document() const
{
    return m_moduleLayoutController ? m_moduleLayoutController->document() : nullptr;
}

// ---------------------------------------------------------------- names

QString TSModuleLayoutWindowController::windowTitle() const
{
    if (!m_moduleLayoutController)
        return QString();
    switch (m_moduleLayoutController->type()) {
    case TSControllerType::overlay:
    case TSControllerType::liveData: return QStringLiteral("Overlay");
    case TSControllerType::mask: return QStringLiteral("Mask");
    case TSControllerType::slide:
    case TSControllerType::prop: break;
    }
    return QString();
}

QColor TSModuleLayoutWindowController::titleColor() const
{
    const QString title = windowTitle();
    if (title == QLatin1String("Overlay"))
        return QColor::fromRgbF(0.2, 0.3, 0.7, 1.0);
    if (title == QLatin1String("Mask"))
        return QColor(255, 149, 0);
    return QColor();
}

QString TSModuleLayoutWindowController::cleanedName(const QString& title)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]"));
    return title.split(separators).join(QLatin1Char('_'));
}

QString TSModuleLayoutWindowController::columnsKey() const { return cleanedName(windowTitle() + QStringLiteral("Columns")); }
QString TSModuleLayoutWindowController::frameName() const { return cleanedName(windowTitle() + QStringLiteral("Window")); }

static QString typePrefix(const TSModuleLayoutController* controller)
{
    return QString::number(controller ? int(controller->type()) : int(TSControllerType::liveData));
}

QString TSModuleLayoutWindowController::isOpenKey() const
{
    return typePrefix(m_moduleLayoutController.get()) + QStringLiteral("_moduleWindowIsOpen");
}
QString TSModuleLayoutWindowController::isWindowedKey() const
{
    return typePrefix(m_moduleLayoutController.get()) + QStringLiteral("_moduleIsWindowed");
}

bool TSModuleLayoutWindowController::canTriggerMultipleItems() const { return defaults().boolForKey(kTriggerMultipleItems); }

void TSModuleLayoutWindowController::setCanTriggerMultipleItems(bool multiple)
{
    defaults().setBool(multiple, kTriggerMultipleItems);
    if (m_multipleItemsButton)
        m_multipleItemsButton->setChecked(multiple);
}

// ---------------------------------------------------------------- window

QWidget* TSModuleLayoutWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window;
}

QWidget* TSModuleLayoutWindowController::view()
{
    window();
    return m_view;
}

void TSModuleLayoutWindowController::windowDidLoad()
{
    m_isWindowed = defaults().boolForKey(isWindowedKey());
    const QString title = windowTitle();
    m_window = new QWidget(nullptr, Qt::Tool);
    m_window->setObjectName(frameName());
    m_window->setWindowTitle(title);
    m_window->setMinimumSize(400, 150);
    m_window->resize(640, 360);
    const QByteArray frame = defaults().dataForKey(frameKey(frameName()));
    if (!frame.isEmpty())
        m_window->restoreGeometry(frame);
    m_window->installEventFilter(new WindowWatcher(m_window, [this] { windowClosedByUser(); }, [this] { saveFrame(); }));
    auto* windowLayout = new QVBoxLayout(m_window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    buildView();
    windowLayout->addWidget(m_view);

    // The borderless window of the attached mode.
    if (!m_borderlessWindow) {
        m_borderlessWindow = new ModuleWindow;
        m_borderlessWindow->setObjectName(frameName() + QStringLiteral("Attached"));
        m_borderlessWindow->setMinimumSize(400, 150);
        m_borderlessWindow->resize(m_window->size());
        auto* layout = new QVBoxLayout(m_borderlessWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grip = new QSizeGrip(m_borderlessWindow);
        layout->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
        m_borderlessWindow->installEventFilter(new WindowWatcher(m_borderlessWindow, [] {}, [this] {
            if (m_borderlessWindow && m_borderlessWindow->isVisible()
                && m_borderlessWindow->width() != m_borderlessWindow->minimumWidth())
                placeBorderlessWindow(true);
            if (m_layoutView)
                m_layoutView->resize();
        }));
    }
}

void TSModuleLayoutWindowController::buildView()
{
    const QString title = windowTitle();
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("TSModuleLayoutWindow"));
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The coloured title band with the module's own close and windowed buttons.
    m_titleBarBackground = new QWidget;
    m_titleBarBackground->setObjectName(QStringLiteral("titleBarBackground"));
    m_titleBarBackground->setAutoFillBackground(true);
    if (const QColor band = titleColor(); band.isValid()) {
        QPalette palette = m_titleBarBackground->palette();
        palette.setColor(QPalette::Window, band);
        palette.setColor(QPalette::WindowText, Qt::white);
        m_titleBarBackground->setPalette(palette);
    }
    auto* band = new QHBoxLayout(m_titleBarBackground);
    band->setContentsMargins(8, 4, 8, 4);
    m_closeButton = new QPushButton(tr("Close"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWindow(); });
    band->addWidget(m_closeButton);
    m_titleField = new QLabel(title);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    QFont bold = m_titleField->font();
    bold.setBold(true);
    m_titleField->setFont(bold);
    band->addWidget(m_titleField, 1, Qt::AlignCenter);
    m_windowedButton = new QPushButton;
    m_windowedButton->setObjectName(QStringLiteral("toggleWindowedButton"));
    m_windowedButton->setToolTip(tr("Show in a window of its own, or in the main window"));
    connect(m_windowedButton, &QPushButton::clicked, this, [this] { toggleWindowed(); });
    band->addWidget(m_windowedButton);
    updateTitleBandButtons();
    layout->addWidget(m_titleBarBackground);

    m_scrollView = new QScrollArea;
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layoutView = new TSModuleLayoutView;
    m_layoutView->setObjectName(QStringLiteral("layoutView"));
    m_scrollView->setWidget(m_layoutView);
    m_layoutView->setBackgroundColor(QColor::fromRgbF(0.1, 0.1, 0.1));
    m_layoutView->setDataSource(this);
    m_layoutView->setTriggerDelegate(this);
    layout->addWidget(m_scrollView, 1);

    // The clear buttons: the newest stands last.
    m_clearButtonToolBar = new QWidget;
    m_clearButtonToolBar->setObjectName(QStringLiteral("clearButtonToolBar"));
    m_clearButtonLayout = new QHBoxLayout(m_clearButtonToolBar);
    m_clearButtonLayout->setContentsMargins(8, 2, 8, 2);
    m_clearButtonLayout->addStretch(1);
    m_clearButtonToolBar->setMinimumHeight(30);
    layout->addWidget(m_clearButtonToolBar);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setRange(0, 10);
    if (defaults().integerForKey(columnsKey()) == 0)
        defaults().setInteger(7, columnsKey());
    m_slider->setValue(int(defaults().integerForKey(columnsKey())));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        defaults().setInteger(value, columnsKey());
        setColumns(value);
    });
    bar->addWidget(m_slider);
    m_transitionButton = new QPushButton(tr("Transition"));
    m_transitionButton->setObjectName(QStringLiteral("transitionButton"));
    m_transitionButton->setToolTip(tr("The document's transition"));
    bar->addWidget(m_transitionButton);
    // The button edits the document's transition, which slides of type -1 take.
    m_transitionController = TSTransitionController::mainTransitionController(this);
    if (const auto doc = document(); doc && doc->transitionObject())
        m_transitionController->setBindingAgent({doc->transitionObject()});
    else
        m_transitionController->setBindingAgent({});
    m_transitionController->setTransitionPopUpButton(m_transitionButton);
    m_multipleItemsButton = new QCheckBox(TSLocalizedString(QStringLiteral("TS_MULTIPLE_ITEMS"), QString(),
                                                            QStringLiteral("Multiple Items")));
    m_multipleItemsButton->setObjectName(QStringLiteral("multipleItemsButton"));
    m_multipleItemsButton->setChecked(canTriggerMultipleItems());
    connect(m_multipleItemsButton, &QCheckBox::toggled, this,
            [](bool on) { defaults().setBool(on, kTriggerMultipleItems); });
    bar->addWidget(m_multipleItemsButton);
    bar->addStretch(1);
    auto* addButton = new QPushButton(tr("Add Slide"));
    addButton->setObjectName(QStringLiteral("addSlideButton"));
    connect(addButton, &QPushButton::clicked, this, [this] { addSlide(); });
    bar->addWidget(addButton);
    auto* editButton = new QPushButton(tr("Edit"));
    editButton->setObjectName(QStringLiteral("editButton"));
    connect(editButton, &QPushButton::clicked, this, [this] { edit(); });
    bar->addWidget(editButton);
    layout->addLayout(bar);

    setColumns(m_slider->value());
}

void TSModuleLayoutWindowController::setColumns(int value)
{
    const int columns = 10 - value;
    if (columns <= 0)
        return;
    m_columns = columns;
    if (m_layoutView)
        m_layoutView->setColumns(quint64(columns));
}

int TSModuleLayoutWindowController::columns() const { return m_layoutView ? int(m_layoutView->columns()) : m_columns; }

void TSModuleLayoutWindowController::setIsWindowed(bool windowed)
{
    m_isWindowed = windowed;
    updateTitleBandButtons();
}

void TSModuleLayoutWindowController::updateTitleBandButtons()
{
    // In a window of its own the window's close box closes it, and the
    // toggle says where a press puts it.
    if (m_closeButton)
        m_closeButton->setVisible(!m_isWindowed);
    if (m_windowedButton)
        m_windowedButton->setText(m_isWindowed ? tr("Main Window") : tr("Windowed"));
}

void TSModuleLayoutWindowController::saveFrame() const
{
    if (m_window && m_window->isVisible())
        defaults().setObject(m_window->saveGeometry(), frameKey(frameName()));
}

void TSModuleLayoutWindowController::moveViewInto(QWidget* container)
{
    if (!m_view || !container)
        return;
    if (auto* layout = qobject_cast<QBoxLayout*>(container->layout())) {
        if (m_view->parentWidget() != container)
            layout->insertWidget(0, m_view, 1);
    }
    m_view->show();
}

void TSModuleLayoutWindowController::placeBorderlessWindow(bool rounded)
{
    QWidget* main = mainWindow();
    if (!main || !m_borderlessWindow)
        return;
    // Under the main window's title bar, centred; Qt coordinates are top-down.
    const QRect M = main->frameGeometry();
    const QRect content = main->geometry();
    double x = M.x() + M.width() / 2.0 - m_borderlessWindow->width() / 2.0;
    double y = content.y();
    if (rounded) {
        x = std::ceil(x);
        y = std::ceil(y);
    }
    m_borderlessWindow->move(int(x), int(y));
}

void TSModuleLayoutWindowController::placeWindow()
{
    if (!m_window || m_window->isVisible())
        return;
    QWidget* main = mainWindow();
    QRect frame = m_window->geometry();
    // A first opening, without a saved frame: over the main window.
    if (!m_window->property("placed").toBool() && defaults().dataForKey(frameKey(frameName())).isEmpty() && main)
        frame.moveCenter(main->geometry().center());
    m_window->setProperty("placed", true);
    // Wholly on the main window's screen, title bar and borders too (an
    // allowance for them until the window system has framed the window).
    const QRect outer = m_window->frameGeometry();
    const QMargins margins = outer == m_window->geometry()
                                 ? QMargins(4, 32, 4, 4)
                                 : QMargins(m_window->x() - outer.x(), m_window->y() - outer.y(),
                                            outer.right() - m_window->geometry().right(),
                                            outer.bottom() - m_window->geometry().bottom());
    m_window->setGeometry(TSScreenPlacement::windowOnScreenOf(main ? main : m_window.data(), frame, margins));
}

void TSModuleLayoutWindowController::showWindow()
{
    if (m_isOpen) {
        m_isOpen = false;
        TSNotificationCenter::defaultCenter().post(QStringLiteral("CloseModuleInMainUI"), this);
    }
    QWidget* w = window();
    if (!w)
        return;
    defaults().setBool(true, isOpenKey());
    if (m_isWindowed) {
        if (m_borderlessWindow && m_borderlessWindow->isVisible())
            m_borderlessWindow->hide();
        moveViewInto(m_window);
        placeWindow();
        m_window->show();
        m_window->raise();
        if (m_layoutView)
            m_layoutView->resize();
        return;
    }
    QWidget* main = mainWindow();
    if (!main)
        return;
    if (!m_shouldShowInSheet) {
        if (m_window->isVisible())
            m_window->hide();
        TSNotificationCenter::defaultCenter().post(QStringLiteral("ShowModuleInMainUI"), this);
        return;
    }
    if (!m_borderlessWindow)
        return;
    moveViewInto(m_borderlessWindow);
    m_borderlessWindow->setParent(main, m_borderlessWindow->windowFlags());
    placeBorderlessWindow(false);
    m_borderlessWindow->show();
    m_borderlessWindow->raise();
    m_window->hide();
    if (m_layoutView)
        m_layoutView->resize();
}

void TSModuleLayoutWindowController::updateView()
{
    if (m_layoutView)
        m_layoutView->resize();
}

void TSModuleLayoutWindowController::closeWindow()
{
    defaults().setBool(false, isOpenKey());
    if (m_isOpen) {
        m_isOpen = false;
        TSNotificationCenter::defaultCenter().post(QStringLiteral("CloseModuleInMainUI"), this);
        return;
    }
    if (m_borderlessWindow && m_borderlessWindow->isVisible())
        m_borderlessWindow->hide();
    if (m_window && m_window->isVisible()) {
        saveFrame();
        m_window->hide();
    }
}

void TSModuleLayoutWindowController::windowClosedByUser()
{
    std::weak_ptr<bool> alive = m_alive;
    const QString key = isOpenKey();
    // A reopen within the delay keeps the window open.
    TSDispatchQueue::main().after(2.0, [this, alive, key] {
        if (auto a = alive.lock(); a && *a && !isShowingWindow())
            defaults().setBool(false, key);
    });
    if (m_layoutView)
        m_layoutView->invalidateCache();
}

void TSModuleLayoutWindowController::toggleWindowed()
{
    m_isWindowed = !m_isWindowed;
    updateTitleBandButtons();
    defaults().setBool(m_isWindowed, isWindowedKey());
    showWindow();
}

bool TSModuleLayoutWindowController::isShowingWindow() const
{
    return m_isOpen || (m_borderlessWindow && m_borderlessWindow->isVisible()) || (m_window && m_window->isVisible());
}

// ---------------------------------------------------------------- items

qint64 TSModuleLayoutWindowController::numberOfItemsInSection(qint64) const
{
    return m_moduleLayoutController ? m_moduleLayoutController->slides().size() : 0;
}

std::shared_ptr<TSDisplaySlide> TSModuleLayoutWindowController::slideAtIndexPath(const std::optional<TSIndexPath>& path) const
{
    if (!path || !m_moduleLayoutController || path->item < 0 || path->item == TSNotFound)
        return nullptr;
    const auto slides = m_moduleLayoutController->slides();
    return path->item < slides.size() ? slides.at(path->item) : nullptr;
}

TSGridItem TSModuleLayoutWindowController::itemAtIndexPath(const TSIndexPath& path) const
{
    return slideAtIndexPath(path);
}

TSGridItem TSModuleLayoutWindowController::itemAtIndexPath(const std::optional<TSIndexPath>& path) const
{
    return slideAtIndexPath(path);
}

QString TSModuleLayoutWindowController::labelAtIndexPath(const TSIndexPath& path) const
{
    const auto slide = slideAtIndexPath(path);
    return slide ? slide->label() : QString();
}

QString TSModuleLayoutWindowController::labelAtIndexPath(const std::optional<TSIndexPath>& path) const
{
    const auto slide = slideAtIndexPath(path);
    return slide ? slide->label() : QString();
}

void TSModuleLayoutWindowController::selectAllIndexPaths()
{
    m_selectionIndexes.clear();
    for (qint64 i = numberOfItems() - 1; i >= 0; --i)
        m_selectionIndexes.append({0, i});
}

void TSModuleLayoutWindowController::addSelectedIndexPath(const std::optional<TSIndexPath>& path)
{
    if (path && !m_selectionIndexes.contains(*path))
        m_selectionIndexes.append(*path);
}

void TSModuleLayoutWindowController::addSelectedIndexPaths(const QList<TSIndexPath>& paths)
{
    for (const TSIndexPath& path : paths)
        if (!m_selectionIndexes.contains(path))
            m_selectionIndexes.append(path);
}

void TSModuleLayoutWindowController::removeIndexPath(const TSIndexPath& path) { m_selectionIndexes.removeOne(path); }

void TSModuleLayoutWindowController::delete_() { m_selectionIndexes.clear(); }

TSPasteboardItem TSModuleLayoutWindowController::pasteboardItemForSlide(const std::shared_ptr<TSDisplaySlide>& slide) const
{
    auto cue = std::make_shared<TSPropCue>();
    cue->setPropUUID(slide->UUID());
    cue->setDisplayName(slide->label());
    TSPasteboardItem item;
    const QString type = cue->cuePasteboardType();
    item.dataByType.insert(type, cue->pasteboardPropertyListForType(type).toString().toUtf8());
    return item;
}

bool TSModuleLayoutWindowController::viewWriteIndexPathsToPasteboard(TSSectionedLayoutView*,
                                                                     const QList<TSIndexPath>& paths,
                                                                     TSPasteboardItems& pasteboard)
{
    pasteboard.clear();
    TSPasteboardItem marker;
    marker.dataByType.insert(TSGridPasteboard::indexesDragType, QByteArray());
    pasteboard.append(marker);
    for (const TSIndexPath& path : paths)
        if (const auto slide = slideAtIndexPath(path))
            pasteboard.append(pasteboardItemForSlide(slide));
    return true;
}

bool TSModuleLayoutWindowController::canTriggerObjectAtIndexPath(const TSIndexPath& path) const
{
    return path.item >= 0 && path.item < numberOfItems();
}

std::optional<TSIndexPath> TSModuleLayoutWindowController::triggeredIndexPath() const
{
    if (m_triggerIndexes.isEmpty())
        return std::nullopt;
    return m_triggerIndexes.last();
}

QList<std::shared_ptr<TSDisplaySlide>> TSModuleLayoutWindowController::triggeredSlides() const
{
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    for (const ModuleLayoutButtonController* button : m_triggeredSlideControllers)
        slides.append(button->representedObject());
    return slides;
}

// ---------------------------------------------------------------- triggering

void TSModuleLayoutWindowController::triggerIndexPath(const TSIndexPath& path)
{
    if (!m_moduleLayoutController || !document())
        return;
    if (m_triggerIndexes.contains(path)) {
        clearSlide(slideAtIndexPath(path));
        m_triggerIndexes.removeOne(path);
        if (m_layoutView)
            m_layoutView->displayInRectForIndexPaths({path});
        return;
    }
    if (!canTriggerMultipleItems()) {
        const QList<TSIndexPath> up = m_triggerIndexes;
        for (const TSIndexPath& p : up)
            clearSlide(slideAtIndexPath(p));
        m_triggerIndexes.clear();
    }
    const auto slide = slideAtIndexPath(path);
    if (!slide)
        return;
    auto copy = slide->copy();
    if (!copy)
        return;
    copy->setUUID(slide->UUID());
    m_triggerIndexes.append(path);
    addClearButton(copy);
    m_moduleLayoutController->trigger(copy);
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths({path});
}

void TSModuleLayoutWindowController::addClearButton(const std::shared_ptr<TSDisplaySlide>& copy)
{
    auto* button = new ModuleLayoutButtonController(this);
    button->setRepresentedObject(copy);
    m_triggeredSlideControllers.append(button);
    window();
    if (m_clearButtonLayout) {
        m_clearButtonLayout->addWidget(button->view());
        button->view()->show();
    }
}

void TSModuleLayoutWindowController::removeClearButtonAt(qsizetype i)
{
    if (i < 0 || i >= m_triggeredSlideControllers.size())
        return;
    ModuleLayoutButtonController* button = m_triggeredSlideControllers.takeAt(i);
    if (i < m_triggerIndexes.size())
        m_triggerIndexes.removeAt(i);
    // The button may be the one being pressed: it goes when the press is over.
    if (QWidget* v = button->view(); v && v->parentWidget() == m_clearButtonToolBar) {
        m_clearButtonLayout->removeWidget(v);
        v->hide();
        v->setParent(nullptr);
    }
    button->deleteLater();
}

void TSModuleLayoutWindowController::triggerWithUUID(const std::optional<QString>& uuid)
{
    const auto doc = document();
    if (!doc)
        return;
    const auto slides = doc->allSlides();
    for (qsizetype i = 0; i < slides.size(); ++i) {
        const QString own = slides.at(i)->UUID();
        const bool matches = uuid ? (!own.isEmpty() && own == *uuid) : own.isEmpty();
        if (matches)
            triggerIndexPath({0, i});
    }
}

bool TSModuleLayoutWindowController::isSlideTriggered(const QString& uuid) const
{
    const auto doc = document();
    if (!doc)
        return false;
    const auto slides = doc->allSlides();
    for (qsizetype i = 0; i < slides.size(); ++i)
        if (slides.at(i)->UUID() == uuid)
            return m_triggerIndexes.contains(TSIndexPath{0, i});
    return false;
}

void TSModuleLayoutWindowController::clearSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (!slide || !m_moduleLayoutController)
        return;
    m_moduleLayoutController->untrigger(slide);
    const QString uuid = slide->UUID();
    const auto buttons = m_triggeredSlideControllers;
    for (ModuleLayoutButtonController* button : buttons) {
        const auto copy = button->representedObject();
        if (!copy || copy->UUID() != uuid)
            continue;
        removeClearButtonAt(m_triggeredSlideControllers.indexOf(button));
    }
    if (m_layoutView)
        m_layoutView->update();
}

void TSModuleLayoutWindowController::clearAllNotification()
{
    const auto buttons = m_triggeredSlideControllers;
    for (ModuleLayoutButtonController* button : buttons)
        removeClearButtonAt(m_triggeredSlideControllers.indexOf(button));
    m_triggerIndexes.clear();
    if (m_moduleLayoutController)
        m_moduleLayoutController->clearActiveSlides();
    if (m_layoutView)
        m_layoutView->update();
}

void TSModuleLayoutWindowController::edit()
{
    if (!document())
        return;
    closeWindow();
    TSNotificationCenter::defaultCenter().post(
        QStringLiteral("TSEditSlidesDocument"), m_documentCue.get(),
        {{QStringLiteral("type"), m_moduleLayoutController ? int(m_moduleLayoutController->type()) : 3},
         {QStringLiteral("index"), 0},
         {QStringLiteral("cue"), QVariant::fromValue(m_documentCue)}});
}

void TSModuleLayoutWindowController::addSlide()
{
    // The new slide goes into the document, so that the grid shows it.
    const auto doc = document();
    if (!m_moduleLayoutController || !doc)
        return;
    if (auto slide = m_moduleLayoutController->addSlide()) {
        doc->addScoreboardSlide(slide);
        if (m_layoutView) {
            m_layoutView->resize();
            m_layoutView->update();
        }
    }
}

#include "moc_TSModuleLayoutWindowController.cpp"
