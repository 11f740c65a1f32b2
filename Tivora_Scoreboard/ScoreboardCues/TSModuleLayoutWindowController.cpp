#include "TSModuleLayoutWindowController.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QVBoxLayout>

#include "SportsDocumentCue.h"
#include "TSDispatchQueue.h"
#include "TSDisplaySlide.h"
#include "TSModuleLayoutController.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSUserDefaults.h"

namespace {
TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }

const QString kTriggerMultipleItems = QStringLiteral("TriggerMultipleItems");

// Tells the controller when the user closes its window.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QObject* parent, std::function<void()> closed) : QObject(parent), m_closed(std::move(closed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous())
            m_closed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closed;
};
} // namespace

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
    if (m_moduleLayoutController && defaults().boolForKey(isOpenKey()))
        showWindow();
}

TSModuleLayoutWindowController::~TSModuleLayoutWindowController()
{
    *m_alive = false;
    TSNotificationCenter::defaultCenter().removeObserver(this);
    delete m_window.data();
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
        buildWindow();
    return m_window;
}

void TSModuleLayoutWindowController::buildWindow()
{
    m_isWindowed = defaults().boolForKey(isWindowedKey());
    const QString title = windowTitle();
    m_window = new QWidget(nullptr, Qt::Tool);
    m_window->setObjectName(frameName());
    m_window->setWindowTitle(title);
    m_window->setMinimumSize(400, 150);
    m_window->installEventFilter(new CloseWatcher(m_window, [this] { windowClosedByUser(); }));

    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleField = new QLabel(title);
    m_titleField->setAutoFillBackground(true);
    QColor band;
    if (title == QLatin1String("Overlay"))
        band = QColor::fromRgbF(0.2, 0.3, 0.7, 1.0);
    else if (title == QLatin1String("Mask"))
        band = QColor(255, 149, 0);
    if (band.isValid()) {
        QPalette palette = m_titleField->palette();
        palette.setColor(QPalette::Window, band);
        palette.setColor(QPalette::WindowText, Qt::white);
        m_titleField->setPalette(palette);
    }
    m_titleField->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_titleField);

    m_layoutView = new QListWidget;
    m_layoutView->setViewMode(QListView::IconMode);
    m_layoutView->setResizeMode(QListView::Adjust);
    m_layoutView->setMovement(QListView::Static);
    m_layoutView->setSelectionMode(QAbstractItemView::NoSelection);
    m_layoutView->setWordWrap(true);
    connect(m_layoutView, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        triggerIndexPath({0, m_layoutView->row(item)});
    });
    layout->addWidget(m_layoutView, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(0, 10);
    if (defaults().integerForKey(columnsKey()) == 0)
        defaults().setInteger(7, columnsKey());
    m_slider->setValue(int(defaults().integerForKey(columnsKey())));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        defaults().setInteger(value, columnsKey());
        setColumns(value);
    });
    bar->addWidget(m_slider);
    m_multipleItemsButton = new QCheckBox(tr("Multiple Items"));
    m_multipleItemsButton->setChecked(canTriggerMultipleItems());
    connect(m_multipleItemsButton, &QCheckBox::toggled, this,
            [](bool on) { defaults().setBool(on, kTriggerMultipleItems); });
    bar->addWidget(m_multipleItemsButton);
    bar->addStretch(1);
    auto* editButton = new QPushButton(tr("Edit"));
    connect(editButton, &QPushButton::clicked, this, [this] { edit(); });
    bar->addWidget(editButton);
    layout->addLayout(bar);

    m_window->resize(640, 360);
    setColumns(m_slider->value());
    reloadGrid();
}

void TSModuleLayoutWindowController::setColumns(int value)
{
    const int columns = 10 - value;
    if (columns <= 0)
        return;
    m_columns = columns;
    if (!m_layoutView)
        return;
    const int width = qMax(60, (m_layoutView->viewport()->width() - 4) / columns);
    m_layoutView->setGridSize(QSize(width, width * 9 / 16 + 24));
    m_layoutView->setIconSize(QSize(width - 8, (width - 8) * 9 / 16));
}

void TSModuleLayoutWindowController::reloadGrid()
{
    if (!m_layoutView)
        return;
    m_layoutView->clear();
    const qint64 n = numberOfItems();
    for (qint64 i = 0; i < n; ++i)
        m_layoutView->addItem(new QListWidgetItem(labelAtIndexPath(TSIndexPath{0, i})));
    updateItemStates();
}

void TSModuleLayoutWindowController::updateItemStates()
{
    if (!m_layoutView)
        return;
    for (int i = 0; i < m_layoutView->count(); ++i) {
        QListWidgetItem* item = m_layoutView->item(i);
        const bool up = isIndexPathTriggered({0, i});
        item->setBackground(up ? QBrush(QColor(255, 149, 0)) : QBrush(Qt::lightGray));
    }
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
    reloadGrid();
    w->show();
    w->raise();
    setColumns(m_slider ? m_slider->value() : 7);
}

void TSModuleLayoutWindowController::closeWindow()
{
    defaults().setBool(false, isOpenKey());
    if (m_isOpen) {
        m_isOpen = false;
        TSNotificationCenter::defaultCenter().post(QStringLiteral("CloseModuleInMainUI"), this);
        return;
    }
    if (m_window && m_window->isVisible())
        m_window->hide();
}

void TSModuleLayoutWindowController::windowClosedByUser()
{
    std::weak_ptr<bool> alive = m_alive;
    const QString key = isOpenKey();
    TSDispatchQueue::main().after(2.0, [alive, key] {
        if (auto a = alive.lock(); a && *a)
            defaults().setBool(false, key);
    });
}

void TSModuleLayoutWindowController::toggleWindowed()
{
    m_isWindowed = !m_isWindowed;
    defaults().setBool(m_isWindowed, isWindowedKey());
    showWindow();
}

bool TSModuleLayoutWindowController::isShowingWindow() const { return m_isOpen || (m_window && m_window->isVisible()); }

// ---------------------------------------------------------------- items

qint64 TSModuleLayoutWindowController::numberOfItems() const
{
    return m_moduleLayoutController ? m_moduleLayoutController->slides().size() : 0;
}

std::shared_ptr<TSDisplaySlide> TSModuleLayoutWindowController::itemAtIndexPath(const std::optional<TSIndexPath>& path) const
{
    if (!path || !m_moduleLayoutController || path->item < 0)
        return nullptr;
    const auto slides = m_moduleLayoutController->slides();
    return path->item < slides.size() ? slides.at(path->item) : nullptr;
}

QString TSModuleLayoutWindowController::labelAtIndexPath(const std::optional<TSIndexPath>& path) const
{
    const auto slide = itemAtIndexPath(path);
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

void TSModuleLayoutWindowController::removeIndexPath(const TSIndexPath& path) { m_selectionIndexes.removeOne(path); }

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

// ---------------------------------------------------------------- triggering

void TSModuleLayoutWindowController::triggerIndexPath(const TSIndexPath& path)
{
    if (!m_moduleLayoutController || !document())
        return;
    if (m_triggerIndexes.contains(path)) {
        clearSlide(itemAtIndexPath(path));
        m_triggerIndexes.removeOne(path);
        updateItemStates();
        return;
    }
    if (!canTriggerMultipleItems()) {
        const QList<TSIndexPath> up = m_triggerIndexes;
        for (const TSIndexPath& p : up)
            clearSlide(itemAtIndexPath(p));
        m_triggerIndexes.clear();
        m_triggeredSlides.clear();
    }
    const auto slide = itemAtIndexPath(path);
    if (!slide) {
        updateItemStates();
        return;
    }
    auto copy = slide->copy();
    if (!copy)
        return;
    copy->setUUID(slide->UUID());
    m_triggerIndexes.append(path);
    m_triggeredSlides.append(copy);
    m_moduleLayoutController->trigger(copy);
    updateItemStates();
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
    const auto triggered = m_triggeredSlides;
    for (const auto& copy : triggered) {
        if (!copy || copy->UUID() != uuid)
            continue;
        const qsizetype i = m_triggeredSlides.indexOf(copy);
        if (i < 0)
            continue;
        m_triggeredSlides.removeAt(i);
        if (i < m_triggerIndexes.size())
            m_triggerIndexes.removeAt(i);
    }
    updateItemStates();
}

void TSModuleLayoutWindowController::clearAllNotification()
{
    m_triggerIndexes.clear();
    m_triggeredSlides.clear();
    if (m_moduleLayoutController)
        m_moduleLayoutController->clearActiveSlides();
    updateItemStates();
}

void TSModuleLayoutWindowController::edit()
{
    if (!document())
        return;
    closeWindow();
    TSNotificationCenter::defaultCenter().post(
        QStringLiteral("TSEditSlidesDocument"), m_documentCue.get(),
        {{QStringLiteral("type"), m_moduleLayoutController ? int(m_moduleLayoutController->type()) : 3},
         {QStringLiteral("index"), 0}});
}

void TSModuleLayoutWindowController::addSlide()
{
    if (m_moduleLayoutController)
        m_moduleLayoutController->addSlide();
}
