/*
 * Builds the editor's inspector, a selector over six pages, and keeps its controls in step with
 * the selected elements, the current slide and the current document. A change of selection
 * schedules one update, which reduces the selected classes to a tag; the tag sets the show and
 * enable flags, and refreshControls() puts flags and values on the widgets. Text controls work the
 * other way: changeTargetText() changes the text or hands the change to the canvas, then reads the
 * attributes back into the cached fields. While widgets are being filled, m_refreshing tells
 * handlers to ignore the signals. Reordering in the elements table relies on the rows noted when
 * the drag began, and changes the slide only after the drop has returned.
 */
#include "TSInspectorController.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "TSCGBackground.h"
#include "TSClassHierarchy.h"
#include "TSColorWell.h"
#include "TSColorwellFriendlyTextView.h"
#include "TSDisplayElement.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSElementArrayController.h"
#include "TSFileDialogs.h"
#include "TSFileUtilities.h"
#include "TSFontMenuController.h"
#include "TSGraphicView.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSImageNamed.h"
#include "TSInspectorTabView.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSShadow.h"
#include "TSShapeElement.h"
#include "TSTemplateDocument.h"
#include "TSTextAttributes.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSXMLConversions.h"
#include "TivDocumentController.h"

Q_LOGGING_CATEGORY(lcInspector, "editor.inspector")

namespace {

namespace TA = TSTextAttributeName;

using TSLocalized::L;

// A localised text with an English fallback for keys the tables lack.
QString inspectorText(const char* key, const char* english)
{
    // A lookup that gives back nothing or the key itself counts as missing. Without the second
    // test a user would read a raw key such as TS_OPACITY on a label.
    const QString value = TSLocalizedString(QString::fromLatin1(key), QString(), QString());
    return value.isEmpty() || value == QLatin1String(key) ? QString::fromUtf8(english) : value;
}

// What the contents table calls an element: the name it was given (a
// data link's key), else a text's own words, else its kind, so that no row
// reads "None" or stays blank, also after the file has been read back.
QString nameInContentsTable(const TSDisplayElement& element)
{
    // An unnamed shape or picture is written with the name the getter gives
    // it ("None") and reads back with it as its stored name: no given name.
    const QString stored = element.storedDisplayName();
    // Blanks are trimmed only for the test, so a name that is used is shown exactly as it was
    // stored.
    if (!stored.trimmed().isEmpty() && stored != L("TS_NONE"))
        return stored;
    // The text is simplified, so line breaks and runs of spaces become single spaces and a long
    // title fits one row. The placeholder does not count as words: an untouched text is listed by
    // its kind.
    if (const auto* text = dynamic_cast<const TSTextElement*>(&element)) {
        const QString words = text->textStorage().string().simplified();
        if (!words.isEmpty() && words != TSTextElement::placeholderText)
            return words;
    }
    // The comparison is with the exact class name, not with base classes, so the order of the
    // entries does not matter. A class that is not listed falls through to its displayName().
    static const std::pair<const char*, std::pair<const char*, const char*>> kinds[] = {
        {"TSTextCrawlerElement", {"TS_KIND_CRAWLER", "Crawler"}},
        {"TSTextElement", {"TS_KIND_TEXT", "Text"}},
        {"TSBezierPathElement", {"TS_KIND_PATH", "Path"}},
        {"TSVideoElement", {"TS_KIND_VIDEO", "Video"}},
        {"TSLiveVideoElement", {"TS_KIND_LIVE_VIDEO", "Live Video"}},
        {"TSImageElement", {"TS_KIND_IMAGE", "Image"}},
        {"TSHTMLShapeElement", {"TS_KIND_WEB", "Web Page"}},
        {"TSZoneElement", {"TS_KIND_ZONE", "Zone"}},
        {"TSShapeElement", {"TS_KIND_SHAPE", "Shape"}},
    };
    const QString className = element.className();
    for (const auto& [name, text] : kinds)
        if (className == QLatin1String(name))
            return inspectorText(text.first, text.second);
    return element.displayName();
}

// Links a class name to the number that updateInspectorView() and showProperties() branch on. A
// new entry needs a branch in the first of them, or its tag is reported as unknown.
struct TagClass {
    qint32 tag;
    const char* className;
};
// The name looked up here is that of the lowest class the selected elements share, so an entry
// also serves mixed selections. Tags 5 and 8 have no entry.
constexpr TagClass tagClasses[] = {
    {0, "TSDisplayElement"}, {1, "TSShapeElement"},       {2, "TSImageElement"},       {3, "TSVideoElement"},
    {4, "TSLiveVideoElement"}, {6, "TSTextElement"}, {7, "TSTextCrawlerElement"}, {9, "TSHTMLShapeElement"},
};

// Indexed by page number, like pageTitles below. Both need one entry for each page, in the order
// in which buildViews() adds the pages to the tab view.
constexpr const char* pageToolTips[] = {
    "TS_DOCUMENT_PROPERTIES_TOOLTIP", "TS_SLIDE_PROPERTIES_TOOLTIP", "TS_SLIDE_BUILD_PROPERTIES_TOOLTIP",
    "TS_OBJECT_PROPERTIES_TOOLTIP",   "TS_TEXT_PROPERTIES_TOOLTIP",  "TS_VIDEO_IMAGE_PROPERTIES_TOOLTIP",
};
constexpr const char* pageTitles[] = {"Document", "Slide", "Build", "Object", "Text", "Media"};

// Platform font-manager masks.
constexpr quint64 italicTrait = 1;
// Bits that can be combined: a bold italic font has the traits 2 + 1 = 3.
constexpr quint64 boldTrait = 2;
// The two remove masks never describe a font. They are kept in the "tag" property of the bold and
// italic buttons, to say that the next click takes the trait away.
constexpr quint64 removeBoldTrait = 4;
constexpr quint64 removeItalicTrait = 16777216;

quint64 traitsOfFont(const QFont& font)
{
    return (TSFontTraits::isBold(font) ? boldTrait : 0) | (TSFontTraits::isItalic(font) ? italicTrait : 0);
}

// The result is looked up among the face names of the family, so it must never be empty: the last
// resort is Regular.
QString faceOfFont(const QFont& font)
{
    // The face the font resolves to, else the one its traits name.
    QString style = QFontInfo(font).styleName();
    if (style.isEmpty())
        style = QFontDatabase::styleString(font);
    return style.isEmpty() ? QStringLiteral("Regular") : style;
}

QIcon traitIcon(const char* name)
{
    const QImage image = TSImageNamed(QString::fromLatin1(name));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The control moves into the new row, which belongs to the given parent, so callers create
// controls without a parent and only add the returned row to a layout.
QWidget* labelled(const QString& title, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    // One width for every title lines the controls up in a column; long titles wrap inside it.
    label->setFixedWidth(92);
    label->setWordWrap(true);
    layout->addWidget(label);
    control->setParent(row);
    // Controls shrink with the inspector rather than widen it.
    control->setMinimumWidth(40);
    // Ignored makes the layout disregard the width the control asks for, for example that of a
    // long font name. The minimum of 40 set above still holds, and the vertical policy is kept.
    control->setSizePolicy(QSizePolicy::Ignored, control->sizePolicy().verticalPolicy());
    layout->addWidget(control, 1);
    return row;
}

} // namespace

// ---------------------------------------------------------------- the contents table

namespace TSInspectorInternal {

// A flat list with one column over the elements of the content slide. It stores nothing itself:
// row 3 is whatever element has index 3 when it is asked for, so a change of the slide's list must
// be followed by reload().
class ContentsTableModel : public QAbstractTableModel {
public:
    explicit ContentsTableModel(TSInspectorController* controller) : QAbstractTableModel(controller), m_controller(controller) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_controller->numberOfRowsInTableView(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto slide = m_controller->contentSlide();
        // value() gives a null element for a row beyond the end, which happens when the slide has
        // lost elements and the view still asks about an old row.
        const auto element = slide ? slide->displayElements().value(index.row()) : nullptr;
        if (!element)
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return nameInContentsTable(*element);
        if (role == Qt::SizeHintRole)
            return QSize(160, TSInspectorController::heightOfRow());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The invalid index stands for the space between and below the rows and has to accept
        // drops too, or nothing could be dropped there. Drops on a row itself are refused later,
        // in canDropMimeData().
        Qt::ItemFlags flags = Qt::ItemIsDropEnabled;
        if (index.isValid())
            flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        return flags;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {TSInspectorController::localReorderDragType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        TSIndexSet rows;
        for (const QModelIndex& index : indexes)
            rows.addIndex(index.row());
        // The rows travel through the controller, not through the drag data. They must be noted
        // before the drag runs, because canDropMimeData() refuses as long as the controller has
        // none.
        m_controller->draggingSessionWillBegin(rows);
        auto* data = new QMimeData;
        // The data is empty on purpose: only the presence of the format is tested, to tell this
        // drag from foreign ones.
        data->setData(TSInspectorController::localReorderDragType, QByteArray());
        return data;
    }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const override
    {
        // The format alone is not enough. Unless this controller has noted dragged rows of its
        // own, a drag with the same format is refused.
        if (!data || !data->hasFormat(TSInspectorController::localReorderDragType) || m_controller->draggedRowIndexes().isEmpty())
            return false;
        // A valid parent means that the pointer is on a row and not between two. It is passed on
        // as DropOn, which validateDrop() turns down.
        if (parent.isValid())
            return m_controller->validateDrop(parent.row(), TSInspectorController::DropOn) != Qt::IgnoreAction;
        return m_controller->validateDrop(row, TSInspectorController::DropAbove) != Qt::IgnoreAction;
    }
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override
    {
        if (!canDropMimeData(data, action, row, column, parent))
            return false;
        // Qt passes -1 as the row for a drop in the empty space below the rows. That means the
        // end: with four rows the drop goes to row 4. Drops on a row have been refused above.
        return m_controller->acceptDrop(row < 0 ? rowCount(QModelIndex()) : row, TSInspectorController::DropAbove);
    }
    // A reset makes the view drop its selection and current row as well, so this is for changes of
    // the list itself; refreshNames() is there for changes that keep the rows.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    // Names may have changed (the data-link menu renames): the rows stay.
    void refreshNames()
    {
        // With no rows the last index would be row -1, so nothing is sent.
        if (const int rows = rowCount(QModelIndex()); rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, 0), {Qt::DisplayRole, Qt::ToolTipRole});
    }

private:
    TSInspectorController* m_controller;
};

// Tells the controller how a drag of its rows ended; Delete and Forward
// Delete delete the selected row's element.
class ContentsTableView : public QTableView {
public:
    ContentsTableView(TSInspectorController* controller, QWidget* parent) : QTableView(parent), m_controller(controller) {}

protected:
    // Replaces the drag of the base class, which would remove the moved rows from the model after
    // a move. Here only the controller changes the slide, and it needs to know how the drag ended.
    void startDrag(Qt::DropActions supportedActions) override
    {
        const QModelIndexList indexes = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
        if (indexes.isEmpty() || !model())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(model()->mimeData(indexes));
        // Runs until the drag is over. A drop on the table is delivered during this call, so
        // acceptDrop() has already copied the rows when draggingSessionEnded() clears them.
        const Qt::DropAction result = drag->exec(supportedActions, Qt::MoveAction);
        // A move taken by no widget of this program went to the desktop's
        // trash or another place that takes the items away.
        const bool deleted = result == Qt::MoveAction && !drag->target();
        // The controller is told about a cancelled drag too, with 0, since it has to forget the
        // dragged rows in that case as well.
        m_controller->draggingSessionEnded(deleted ? TSInspectorController::DragOperationDelete
                                                   : (result == Qt::MoveAction ? TSInspectorController::DragOperationMove : 0));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            // The key is accepted even when nothing could be deleted, for instance for a locked
            // element, so it does not go on to a parent widget.
            m_controller->deleteSelectedContentsRow();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    TSInspectorController* m_controller;
};

} // namespace TSInspectorInternal

using TSInspectorInternal::ContentsTableModel;
using TSInspectorInternal::ContentsTableView;

// ---------------------------------------------------------------- creation

void TSInspectorController::registerKeys(TSKeyRegistrar<TSInspectorController>& keys)
{
    using C = TSInspectorController;
    // These strings must match those given to changeValueForKey() and setFlag() further down, or
    // observers of a key would miss its changes. Only currentFont, fontTraits and fontOutline can
    // be set through their key; the others are read only.
    keys.key(QStringLiteral("currentTag"), &C::currentTag)
        .key(QStringLiteral("showScalingProperty"), &C::showScalingProperty)
        .key(QStringLiteral("enableScalingProperty"), &C::enableScalingProperty)
        .key(QStringLiteral("showVideoProperty"), &C::showVideoProperty)
        .key(QStringLiteral("showTextProperty"), &C::showTextProperty)
        .key(QStringLiteral("showTextCrawlProperty"), &C::showTextCrawlProperty)
        .key(QStringLiteral("showHTMLElementProperty"), &C::showHTMLElementProperty)
        .key(QStringLiteral("showChangeSource"), &C::showChangeSource)
        .key(QStringLiteral("enableBoldProperty"), &C::enableBoldProperty)
        .key(QStringLiteral("enableItalicProperty"), &C::enableItalicProperty)
        .key(QStringLiteral("strokeColorWellEnabled"), &C::isStrokeColorWellEnabled)
        .key(QStringLiteral("currentFont"), &C::currentFont, &C::setCurrentFont)
        .key(QStringLiteral("selectedFontFamily"), &C::selectedFontFamily)
        .key(QStringLiteral("fontSize"), &C::fontSize)
        .key(QStringLiteral("fontTraits"), &C::fontTraits, &C::setFontTraits)
        .key(QStringLiteral("fontMembers"), &C::fontMembers)
        .key(QStringLiteral("selectedFontMember"), &C::selectedFontMember)
        .key(QStringLiteral("fontColor"), &C::fontColor)
        .key(QStringLiteral("fontStrokeColor"), &C::fontStrokeColor)
        .key(QStringLiteral("fontShadowColor"), &C::fontShadowColor)
        .key(QStringLiteral("fontOutline"), &C::fontOutline, &C::setFontOutline)
        .key(QStringLiteral("kerning"), &C::kerning)
        .key(QStringLiteral("leading"), &C::leading);
}

// The array controller and the canvas may each be null, and the code tests them before use. The
// views are built before the observers are added, because the handlers write straight to the
// widgets.
TSInspectorController::TSInspectorController(TSElementArrayController* elementArrayController, TSGraphicView* canvas,
                                             QObject* parent)
    : QObject(parent), m_elementArrayController(elementArrayController), m_canvas(canvas),
      m_textShadow(std::make_unique<TSShadow>())
{
    m_cachedTextShadow.offset = QSizeF(5.0, -5.0);
    buildViews();

    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    m_notificationTokens.push_back(center.addObserverForName(TSInspectorController::colorWellWillActivateNotification, nullptr,
                                                             [this](const TSNotification& n) { handleColorWellWillActivate(n); }));
    m_notificationTokens.push_back(center.addObserverForName(QStringLiteral("TSGraphicViewDidChangeFont"), nullptr,
                                                             [this](const TSNotification& n) { fontDidChange(n); }));
    m_notificationTokens.push_back(center.addObserverForName(QStringLiteral("TSGraphicViewDidChangeFontAttributes"), nullptr,
                                                             [this](const TSNotification& n) { fontAttributesDidChange(n); }));

    // A text's words, typed or put back, name its row.
    m_notificationTokens.push_back(center.addObserverForName(
        QStringLiteral("TSGraphicViewDidChangeElementAttribute"), nullptr, [this](const TSNotification&) {
            // Typing can send many of these in a row. The first one schedules the refresh and the
            // others return here, so the names are read again once for each turn of the event
            // loop.
            if (m_contentsNamesScheduled)
                return;
            m_contentsNamesScheduled = true;
            QTimer::singleShot(0, this, [this] {
                m_contentsNamesScheduled = false;
                m_contentsModel->refreshNames();
            });
        }));
    // Undo and redo change the selected elements behind the controls' backs.
    for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
        m_notificationTokens.push_back(center.addObserverForName(name, nullptr, [this](const TSNotification&) {
            // Waiting for the event loop lets the undo manager finish first. The cached text
            // attributes are read before the controls are filled from them. The separate refresh
            // is needed because the reading step returns early when no text is selected, and
            // opacity or label may have changed.
            QTimer::singleShot(0, this, [this] {
                readTextAttributesFromTargets();
                refreshControls();
            });
        }));
    if (m_elementArrayController)
        connect(m_elementArrayController, &TSElementArrayController::selectionIndexesChanged, this,
                [this](const TSIndexSet&, const TSIndexSet&, bool contentChanged) {
                    scheduleInspectorUpdate();
                    // True when the whole content has been exchanged, not only the selection. The
                    // observation then has to move to the new slide, or the table would go on
                    // following the old one. Without a slide it stays invalid and the reload
                    // empties the table.
                    if (contentChanged) {
                        m_displayElementsObservation.invalidate();
                        if (const auto slide = contentSlide())
                            m_displayElementsObservation = slide->observe(
                                QStringLiteral("displayElements"), TSKeyValueObservingOption::New,
                                [this](const TSKeyValueChange&) { scheduleContentsReload(); });
                        scheduleContentsReload();
                    }
                });
    // The signal above tells only of later changes, so a slide that is there already is observed
    // here.
    if (const auto slide = contentSlide())
        m_displayElementsObservation = slide->observe(QStringLiteral("displayElements"), TSKeyValueObservingOption::New,
                                                      [this](const TSKeyValueChange&) { scheduleContentsReload(); });
    // The document page follows the current document.
    m_currentDocumentToken = TivDocumentController::sharedDocumentController().addCurrentDocumentObserver([this] {
        observeCurrentDocumentSize();
        refreshDocumentPage();
    });
    observeCurrentDocumentSize();
    // The first update runs at once (an initial observation).
    updateInspectorView();
    // Called directly and not scheduled, so the table has its rows as soon as the constructor is
    // done.
    reloadContentsTable();
}

TSInspectorController::~TSInspectorController()
{
    // The document controller and the notification center are shared and outlive this object, and
    // their handlers hold a bare pointer to it. They are removed first, while the widgets they
    // write to still exist.
    TivDocumentController::sharedDocumentController().removeCurrentDocumentObserver(m_currentDocumentToken);
    m_documentSizeObservations.clear();
    m_notificationTokens.clear();
    m_displayElementsObservation.invalidate();
    if (m_elementArrayController)
        disconnect(m_elementArrayController, nullptr, this, nullptr);
    // The background view is created without a parent, so the controller deletes it, and the pages
    // and controls go with it. If the pointer is null by then, the delete does nothing.
    delete m_backgroundView.data();
}

void TSInspectorController::buildViews()
{
    auto* background = new TSCGBackground;
    background->setObjectName(QStringLiteral("inspectorBackgroundView"));
    // The theme's window colour: the pages' texts are light.
    background->setFillColor(background->palette().color(QPalette::Window));
    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* selector = new QWidget(background);
    selector->setObjectName(QStringLiteral("pageSelectorMatrix"));
    // Two rows of three cells, so that the narrow inspector shows them all.
    auto* selectorLayout = new QGridLayout(selector);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->setSpacing(1);
    // The id of each cell is its page number, so the group serves as the map between pages and
    // cells in both directions.
    m_pageSelector = new QButtonGroup(this);
    m_pageSelector->setExclusive(true);
    for (int page = 0; page < PageCount; ++page) {
        auto* cell = new QToolButton(selector);
        cell->setObjectName(QStringLiteral("pageSelectorCell%1").arg(page));
        cell->setText(QString::fromLatin1(pageTitles[page]));
        cell->setToolTip(L(QString::fromLatin1(pageToolTips[page])));
        cell->setCheckable(true);
        cell->setAutoRaise(true);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_pageSelector->addButton(cell, page);
        // Pages fill the grid row by row: page 4 goes to the second row, second column.
        selectorLayout->addWidget(cell, page / 3, page % 3);
    }
    layout->addWidget(selector);

    // The tab view has to exist before the pages are made, because makeSlidePage() connects to it.
    // The pages must be added in the order of the page constants, since the index in the stack is
    // the page number and the id of its cell.
    m_tabView = new TSInspectorTabView(background);
    m_tabView->addWidget(makeDocumentPage());
    m_tabView->addWidget(makeSlidePage());
    // An empty frame at this point: setSlideBuildView() puts the real content in later.
    m_buildPage = new QWidget;
    m_buildPage->setObjectName(QStringLiteral("slideBuildPage"));
    auto* buildLayout = new QVBoxLayout(m_buildPage);
    buildLayout->setContentsMargins(0, 0, 0, 0);
    m_tabView->addWidget(m_buildPage);
    m_tabView->addWidget(makeObjectPage());
    m_tabView->addWidget(makeTextPage());
    m_tabView->addWidget(makeImageVideoPage());
    layout->addWidget(m_tabView, 1);
    m_backgroundView = background;

    // Sent for clicks only. Changing the page leads to the handler below, which checks the cell;
    // that does not count as a click, so the two do not call each other in a circle. A page opened
    // by code, as in showProperties(), is not stored as the user's choice.
    connect(m_pageSelector, &QButtonGroup::idClicked, this, [this](int page) {
        m_tabView->setCurrentIndex(page);
        TSUserDefaults::standardUserDefaults().setInteger(page, selectedInspectorKey);
        if (page == DocumentPage)
            refreshDocumentPage();
    });
    connect(m_tabView, &QStackedWidget::currentChanged, this, [this](int page) {
        if (QAbstractButton* cell = m_pageSelector->button(page))
            cell->setChecked(true);
    });
    // The cell named by the user defaults starts on.
    const int start = int(TSUserDefaults::standardUserDefaults().integerForKey(selectedInspectorKey));
    // A stored number without a cell is ignored, and the stack stays on its first page. The cell
    // is checked here by hand because choosing page 0, which is already current, sends no signal.
    if (QAbstractButton* cell = m_pageSelector->button(start)) {
        cell->setChecked(true);
        m_tabView->setCurrentIndex(start);
    }
    refreshDocumentPage();
    refreshControls();
}

TSCGBackground* TSInspectorController::view() const { return m_backgroundView; }

QAbstractButton* TSInspectorController::pageSelectorCell(int page) const { return m_pageSelector->button(page); }

void TSInspectorController::setSlideBuildView(QWidget* view)
{
    // Adding the view to the layout makes it a child of the page. A second view would go below the
    // first, not replace it.
    if (view)
        m_buildPage->layout()->addWidget(view);
}

QWidget* TSInspectorController::makeDocumentPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("documentPage"));
    auto* layout = new QVBoxLayout(page);
    m_documentImageView = new QLabel(page);
    m_documentImageView->setObjectName(QStringLiteral("documentImageView"));
    m_documentImageView->setWordWrap(true);
    layout->addWidget(m_documentImageView);
    layout->addStretch(1);
    return page;
}

void TSInspectorController::observeCurrentDocumentSize()
{
    // Cleared first, and also when no document follows, so that at most the current document is
    // observed.
    m_documentSizeObservations.clear();
    // Only a template document has a width and a height here; for another kind the page shows the
    // name alone.
    const auto document = std::dynamic_pointer_cast<TSTemplateDocument>(
        TivDocumentController::sharedDocumentController().currentDocument());
    if (!document)
        return;
    // A resize shows at once, whichever page is chosen.
    for (const char* key : {"width", "height"})
        m_documentSizeObservations.push_back(document->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                               [this](const TSKeyValueChange&) { refreshDocumentPage(); }));
}

void TSInspectorController::refreshDocumentPage()
{
    const auto document = TivDocumentController::sharedDocumentController().currentDocument();
    QString description;
    if (document) {
        description = document->displayName();
        // The size goes on a second line, so a document of 1280 by 720 reads as its name with
        // "1280 × 720" below. With no document the text is emptied.
        if (auto templ = std::dynamic_pointer_cast<TSTemplateDocument>(document))
            description += QStringLiteral("\n%1 × %2").arg(templ->width()).arg(templ->height());
    }
    m_documentImageView->setText(description);
}

namespace {
// Shared by all inspectors and created at its first use, so it can be set before any controller
// exists. While it holds no function, makeSlidePage() takes a plain line edit.
TSInspectorController::HotKeyFieldFactory& hotKeyFieldFactory()
{
    static TSInspectorController::HotKeyFieldFactory factory;
    return factory;
}
} // namespace

QWidget* TSInspectorController::makeSlidePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("slidePage"));
    auto* layout = new QVBoxLayout(page);

    m_slideLabelField = new QComboBox;
    m_slideLabelField->setObjectName(QStringLiteral("slideLabelField"));
    m_slideLabelField->setEditable(true);
    // A label typed by hand applies to the slide only; the list shows just what the user defaults
    // hold.
    m_slideLabelField->setInsertPolicy(QComboBox::NoInsert);
    // Clearing the box also empties its edit line, so the text is kept and put back, and the
    // blocked signals keep others from seeing the steps between. The lambda is copied into the
    // connection below and runs again each time the slide page is opened.
    auto fillLabels = [this] {
        if (!m_slideLabelField)
            return;
        const QSignalBlocker blocker(m_slideLabelField);
        const QString current = m_slideLabelField->currentText();
        m_slideLabelField->clear();
        for (const QVariant& entry : TSUserDefaults::standardUserDefaults().objectForKey(slideLabelsKey).toList())
            m_slideLabelField->addItem(entry.toMap().value(QStringLiteral("label")).toString());
        m_slideLabelField->setCurrentText(current);
    };
    fillLabels();
    // The labels may have changed in the preferences meanwhile.
    connect(m_tabView, &QStackedWidget::currentChanged, this, [fillLabels](int page) {
        if (page == SlidePage)
            fillLabels();
    });
    // A label chosen from the list, or typed and ended with Return, Tab or a click elsewhere.
    connect(m_slideLabelField, &QComboBox::textActivated, this, &TSInspectorController::applySlideLabel);
    // Choosing from the list and then leaving the field can report the same label twice.
    // applySlideLabel() returns early when nothing differs, so no second undo step is made.
    connect(m_slideLabelField->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { applySlideLabel(m_slideLabelField->currentText()); });
    // Undo and Redo in the field: its own typing while some is not applied
    // yet, else the slide's steps (an applied label goes and comes back).
    // (The combo box has the keyboard and hands the keys to its line edit.)
    m_slideLabelField->installEventFilter(this);
    layout->addWidget(labelled(inspectorText("TS_SLIDE_LABEL", "Label"), m_slideLabelField, page));
    // The first pair of brackets fetches the stored function and the second calls it to make the
    // field.
    m_slideHotKeyField = hotKeyFieldFactory() ? hotKeyFieldFactory()() : new QLineEdit;
    m_slideHotKeyField->setObjectName(QStringLiteral("slideHotKeyField"));
    m_slideHotKeyField->setToolTip(inspectorText("TS_SLIDE_HOT_KEY_TOOLTIP", "Typed in the main window and followed by Enter, the letter shows this slide"));
    // The key is the slide's as soon as it is typed, its badge on the tile with it.
    connect(m_slideHotKeyField, &QLineEdit::textEdited, this, &TSInspectorController::applySlideHotKeyField);
    connect(m_slideHotKeyField, &QLineEdit::editingFinished, this, &TSInspectorController::applySlideHotKeyField);
    layout->addWidget(labelled(inspectorText("TS_SLIDE_HOT_KEY", "Hot Key"), m_slideHotKeyField, page));

    auto* contentsTitle = new QLabel(inspectorText("TS_SLIDE_CONTENTS", "Elements"), page);
    layout->addWidget(contentsTitle);
    m_contentsTable = new ContentsTableView(this, page);
    m_contentsTable->setObjectName(QStringLiteral("contentsTable"));
    // The model is a child of the controller, not of the table. The destructor deletes the views
    // first, so the model is still there while the table goes.
    m_contentsModel = new ContentsTableModel(this);
    m_contentsTable->setModel(m_contentsModel);
    m_contentsTable->horizontalHeader()->hide();
    m_contentsTable->horizontalHeader()->setStretchLastSection(true);
    m_contentsTable->verticalHeader()->hide();
    m_contentsTable->verticalHeader()->setDefaultSectionSize(heightOfRow());
    m_contentsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_contentsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected and dragged together, while the delete button and the delete
    // keys take one element at a time.
    m_contentsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_contentsTable->setDragDropMode(QAbstractItemView::DragDrop);
    m_contentsTable->setDefaultDropAction(Qt::MoveAction);
    // With overwriting off, drops are aimed between rows and not at the cells, which is the only
    // kind validateDrop() accepts.
    m_contentsTable->setDragDropOverwriteMode(false);
    m_contentsTable->setDropIndicatorShown(true);
    m_contentsTable->setShowGrid(false);
    m_contentsTable->setMinimumHeight(160);
    layout->addWidget(m_contentsTable, 1);

    auto* remove = new QPushButton(inspectorText("TS_DELETE_ELEMENT", "Delete Element"), page);
    remove->setObjectName(QStringLiteral("deleteContentsRowButton"));
    remove->setToolTip(inspectorText("TS_DELETE_ELEMENT_TOOLTIP", "Removes the selected element from the slide"));
    connect(remove, &QPushButton::clicked, this, &TSInspectorController::deleteSelectedContentsRow);
    layout->addWidget(remove);
    return page;
}

bool TSInspectorController::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before it runs a shortcut, to ask whether the focused widget wants
    // the key for itself.
    if (m_slideLabelField && watched == m_slideLabelField && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An unmodified line has no typing of its own to undo. Ignoring the event and returning
        // true keeps the combo box from claiming the key, so the menu command gets it. With
        // unapplied typing the event goes on and the field undoes its own text.
        if ((key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) && !m_slideLabelField->lineEdit()->isModified()) {
            // Not taken here: the key goes to Edit > Undo or Redo.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Read while the slide page is built, so it has to be set before the controller is created; an
// existing field is not exchanged.
void TSInspectorController::setHotKeyFieldFactory(HotKeyFieldFactory factory) { hotKeyFieldFactory() = std::move(factory); }

void TSInspectorController::applySlideHotKeyField()
{
    const auto slide = m_canvas ? m_canvas->currentSlide() : nullptr;
    // The comparison uses the lower case form, so typing A while the slide's key is a changes
    // nothing and posts no notification.
    if (!slide || !m_slideHotKeyField || slide->hotKey() == m_slideHotKeyField->text().toLower())
        return;
    slide->setHotKey(m_slideHotKeyField->text());
    TSNotificationCenter::defaultCenter().post(QStringLiteral("HotKeyDidChange"));
    TSNotificationCenter::defaultCenter().post(QStringLiteral("SlideNeedsUpdate"));
}

QWidget* TSInspectorController::makeObjectPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("objectPage"));
    auto* layout = new QVBoxLayout(page);
    m_opacityField = new QLineEdit;
    m_opacityField->setObjectName(QStringLiteral("opacityField"));
    // Also sent when the field loses the keyboard, so applyOpacityField() must cope with text that
    // has not changed.
    connect(m_opacityField, &QLineEdit::editingFinished, this, &TSInspectorController::applyOpacityField);
    layout->addWidget(labelled(inspectorText("TS_OPACITY", "Opacity"), m_opacityField, page));
    m_lockedCheckBox = new QCheckBox(inspectorText("TS_LOCKED", "Locked"), page);
    m_lockedCheckBox->setObjectName(QStringLiteral("lockedCheckBox"));
    // clicked comes from the user only. The setChecked() of refreshControls() therefore never
    // locks anything, although the box shows just the first element's state and a click writes to
    // all the selected ones.
    connect(m_lockedCheckBox, &QCheckBox::clicked, this, [this](bool locked) {
        for (const auto& element : selectedObjects())
            element->setLocked(locked);
    });
    layout->addWidget(m_lockedCheckBox);
    layout->addStretch(1);
    return page;
}

QWidget* TSInspectorController::makeTextPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("textPage"));
    auto* layout = new QVBoxLayout(page);
    m_textGroup = new QWidget(page);
    m_textGroup->setObjectName(QStringLiteral("textGroup"));
    auto* text_ = new QVBoxLayout(m_textGroup);
    text_->setContentsMargins(0, 0, 0, 0);

    // Font family and face, with the recent fonts first.
    m_fontPopUp = new QPushButton;
    m_fontPopUp->setObjectName(QStringLiteral("fontPopUp"));
    m_facePopUp = new QPushButton;
    m_facePopUp->setObjectName(QStringLiteral("facePopUp"));
    text_->addWidget(labelled(inspectorText("TS_FONT", "Font"), m_fontPopUp, m_textGroup));
    text_->addWidget(labelled(inspectorText("TS_TYPEFACE", "Typeface"), m_facePopUp, m_textGroup));
    m_fontMenuController = new TSFontMenuController(m_fontPopUp, m_facePopUp, this);
    m_fontMenuController->awakeFromNib();
    // The menus report a complete font, and the difference to the current one tells what was
    // chosen. Another family goes through action 0. The same family means a new face: with
    // Helvetica Regular current, Helvetica Bold goes through action 1 with the face "Bold".
    connect(m_fontMenuController, &TSFontMenuController::fontChosen, this, [this](const QFont& font) {
        if (!m_hasCurrentFont || font.family() != m_currentFont.family())
            changeFontAction(0, font.family());
        else
            changeFontAction(1, faceOfFont(font));
    });

    m_fontSizeField = new QSpinBox;
    m_fontSizeField->setObjectName(QStringLiteral("fontSizeField"));
    m_fontSizeField->setRange(1, 2000);
    connect(m_fontSizeField, &QSpinBox::editingFinished, this, [this] {
        const int size = m_fontSizeField->value();
        // Leaving the field ends the editing too. Without this test, merely tabbing through it
        // would give every run of a text with mixed sizes the size shown.
        if (size != m_fontSize)
            changeTargetText([size](TSTextElement& t) { t.changeFontSize(size); },
                             [size](TSGraphicView& c) { c.changeFontSize(size); });
    });
    text_->addWidget(labelled(inspectorText("TS_FONT_SIZE", "Size"), m_fontSizeField, m_textGroup));

    // Traits and alignment.
    auto* traits = new QWidget(m_textGroup);
    auto* traitsLayout = new QHBoxLayout(traits);
    traitsLayout->setContentsMargins(0, 0, 0, 0);
    auto traitButton = [&](const char* name, const char* image, const QString& title) {
        auto* button = new QToolButton(traits);
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setText(title);
        button->setIcon(traitIcon(image));
        traitsLayout->addWidget(button);
        return button;
    };
    m_boldButton = traitButton("boldButton", "bold", QStringLiteral("B"));
    // Clicks read this tag to see what to do. It starts as "add bold" and updateTraitTags()
    // exchanges it to suit the current font.
    m_boldButton->setProperty("tag", int(boldTrait));
    m_italicButton = traitButton("italicButton", "italic", QStringLiteral("I"));
    m_italicButton->setProperty("tag", int(italicTrait));
    m_underlineButton = traitButton("underlineButton", "underline", QStringLiteral("U"));
    connect(m_boldButton, &QAbstractButton::clicked, this, [this] {
        // The checked state cannot be used here, since the click has already flipped it. The tag
        // still tells what the font had when it was last read.
        const bool add = m_boldButton->property("tag").toULongLong() == boldTrait;
        const auto bold = [add](const QFont& f) {
            QFont font = add ? TSFontTraits::boldFont(f) : f;
            if (!add)
                font.setBold(false);
            return font;
        };
        // The same function goes to the element and to the canvas, and changeTargetText() uses
        // just one of them. It works on a font passed in, so each run can keep its own family and
        // size.
        changeTargetText([bold](TSTextElement& t) { t.changeFont(bold); }, [bold](TSGraphicView& c) { c.changeFont(bold); });
    });
    connect(m_italicButton, &QAbstractButton::clicked, this, [this] {
        // As for bold, the tag and not the checked state decides whether the slant is added or
        // removed.
        const bool add = m_italicButton->property("tag").toULongLong() == italicTrait;
        const auto italic = [add](const QFont& f) {
            QFont font = add ? TSFontTraits::italicFont(f) : f;
            if (!add)
                font.setItalic(false);
            return font;
        };
        changeTargetText([italic](TSTextElement& t) { t.changeFont(italic); }, [italic](TSGraphicView& c) { c.changeFont(italic); });
    });
    // Underlining has no tag: the command carries no direction, and the button's state is read
    // back from the text afterwards.
    connect(m_underlineButton, &QAbstractButton::clicked, this,
            [this] { changeTargetText([](TSTextElement& t) { t.underline(); }, [](TSGraphicView& c) { c.underline(); }); });
    traitsLayout->addStretch(1);
    text_->addWidget(traits);
    auto* alignments = new QWidget(m_textGroup);
    auto* alignmentLayout = new QHBoxLayout(alignments);
    alignmentLayout->setContentsMargins(0, 0, 0, 0);
    m_alignmentControl = new QButtonGroup(this);
    m_alignmentControl->setExclusive(true);
    // The position in this list becomes the button's id and indexes the two tables in
    // changeTextAlignmentAction(), so all three must keep the same order.
    const struct {
        const char* name;
        const char* title;
        TSTextAlignment alignment;
    } segments[] = {
        {"alignLeftSegment", "Left", TSTextAlignment::Left},
        {"alignCenterSegment", "Center", TSTextAlignment::Center},
        {"alignRightSegment", "Right", TSTextAlignment::Right},
        {"alignJustifiedSegment", "Justify", TSTextAlignment::Justified},
    };
    for (int i = 0; i < 4; ++i) {
        auto* segment = new QToolButton(alignments);
        segment->setObjectName(QString::fromLatin1(segments[i].name));
        segment->setText(QString::fromLatin1(segments[i].title));
        segment->setCheckable(true);
        // The segment's tag is the alignment it stands for.
        segment->setProperty("tag", int(segments[i].alignment));
        // The id selects the action on a click; the tag set above is what
        // fontAttributesDidChange() compares to check the right segment.
        m_alignmentControl->addButton(segment, i);
        alignmentLayout->addWidget(segment);
    }
    connect(m_alignmentControl, &QButtonGroup::idClicked, this, &TSInspectorController::changeTextAlignmentAction);
    alignmentLayout->addStretch(1);
    text_->addWidget(alignments);

    // Colours, outline and shadow.
    m_fontColorWell = new TSColorWellWithAlpha;
    m_fontColorWell->setObjectName(QStringLiteral("fontColorWell"));
    connect(m_fontColorWell, &TSColorWell::colorChanged, this, [this](const QColor& color) {
        // refreshControls() sets the well's colour as well. The flag keeps such a change from
        // being applied to the text, and the comparison drops a colour that the text already has.
        if (!m_refreshing && color != m_fontColor)
            changeTargetText([color](TSTextElement& t) { t.changeFontColor(color); },
                             [color](TSGraphicView& c) { c.changeFontColor(color); });
    });
    text_->addWidget(labelled(inspectorText("TS_FONT_COLOR", "Colour"), m_fontColorWell, m_textGroup));
    m_outlineField = new QSpinBox;
    m_outlineField->setObjectName(QStringLiteral("outlineField"));
    m_outlineField->setRange(0, 100);
    connect(m_outlineField, &QSpinBox::editingFinished, this, [this] {
        const int width = m_outlineField->value();
        if (width == m_fontOutline)
            return;
        // Set before the text is changed, so that the outline colour well is enabled at once for a
        // width above 0, even when there is no text to change.
        setFontOutline(width);
        changeTargetText([width](TSTextElement& t) { t.changeTextStrokeWidth(width); },
                         [width](TSGraphicView& c) { c.changeTextStrokeWidth(width); });
    });
    text_->addWidget(labelled(inspectorText("TS_OUTLINE", "Outline"), m_outlineField, m_textGroup));
    m_strokeColorWell = new TSColorWellWithAlpha;
    m_strokeColorWell->setObjectName(QStringLiteral("strokeColorWell"));
    connect(m_strokeColorWell, &TSColorWell::colorChanged, this, [this](const QColor& color) {
        if (!m_refreshing && color != m_fontStrokeColor)
            changeTargetText([color](TSTextElement& t) { t.changeTextStrokeColor(color); },
                             [color](TSGraphicView& c) { c.changeTextStrokeColor(color); });
    });
    text_->addWidget(labelled(inspectorText("TS_OUTLINE_COLOR", "Outline Colour"), m_strokeColorWell, m_textGroup));

    m_shadowCheckBox = new QCheckBox(inspectorText("TS_TEXT_SHADOW", "Shadow"), m_textGroup);
    m_shadowCheckBox->setObjectName(QStringLiteral("textShadowCheckBox"));
    text_->addWidget(m_shadowCheckBox);
    // One decimal place is kept, so what is typed is rounded to tenths before it reaches the text.
    auto spin = [&](const char* name, double low, double high) {
        auto* field = new QDoubleSpinBox;
        field->setObjectName(QString::fromLatin1(name));
        field->setRange(low, high);
        field->setDecimals(1);
        return field;
    };
    m_shadowAngleField = spin("shadowAngleField", 0, 360);
    m_shadowLengthField = spin("shadowLengthField", 0, 500);
    m_shadowRadiusField = spin("shadowRadiusField", 0, 500);
    m_shadowColorWell = new TSColorWellWithAlpha;
    m_shadowColorWell->setObjectName(QStringLiteral("shadowColorWell"));
    text_->addWidget(labelled(inspectorText("TS_SHADOW_ANGLE", "Angle"), m_shadowAngleField, m_textGroup));
    text_->addWidget(labelled(inspectorText("TS_SHADOW_LENGTH", "Length"), m_shadowLengthField, m_textGroup));
    text_->addWidget(labelled(inspectorText("TS_SHADOW_RADIUS", "Blur"), m_shadowRadiusField, m_textGroup));
    text_->addWidget(labelled(inspectorText("TS_SHADOW_COLOR", "Shadow Colour"), m_shadowColorWell, m_textGroup));
    // One handler for the box, the three fields and the colour well: a shadow is always applied
    // whole, with the values of all of them. During a refresh the fields are only partly filled,
    // so nothing may be applied then.
    auto applyShadow = [this] {
        if (m_refreshing)
            return;
        if (!m_shadowCheckBox->isChecked()) {
            // An empty optional takes the shadow away. The fields keep their values, so checking
            // the box again brings the same shadow back.
            changeTargetText([](TSTextElement& t) { t.changeTextShadow(std::nullopt); },
                             [](TSGraphicView& c) { c.changeTextShadow(std::nullopt); });
            return;
        }
        // The page speaks of angle and length, but the text stores an offset. The shadow object
        // takes the first pair and gives the second through shadow().
        m_textShadow->setAngle(m_shadowAngleField->value());
        m_textShadow->setLength(m_shadowLengthField->value());
        m_textShadow->setBlurRadius(m_shadowRadiusField->value());
        m_textShadow->setColor(m_shadowColorWell->color());
        const TSShadowValue value = shadow();
        TSTextShadow textShadow;
        textShadow.offset = value.offset;
        textShadow.blurRadius = value.blurRadius;
        textShadow.color = value.color;
        changeTargetText([textShadow](TSTextElement& t) { t.changeTextShadow(textShadow); },
                         [textShadow](TSGraphicView& c) { c.changeTextShadow(textShadow); });
    };
    connect(m_shadowCheckBox, &QCheckBox::clicked, this, applyShadow);
    for (QDoubleSpinBox* field : {m_shadowAngleField, m_shadowLengthField, m_shadowRadiusField})
        connect(field, &QDoubleSpinBox::editingFinished, this, applyShadow);
    connect(m_shadowColorWell, &TSColorWell::colorChanged, this, applyShadow);

    m_kerningField = spin("kerningField", -100, 100);
    connect(m_kerningField, &QDoubleSpinBox::editingFinished, this, [this] {
        const double kern = m_kerningField->value();
        // Compared with the value last read from the text, so leaving the field untouched makes no
        // undo step; the line spacing below does the same.
        if (kern != m_kerning)
            changeTargetText([kern](TSTextElement& t) { t.changeKerning(kern); },
                             [kern](TSGraphicView& c) { c.changeKerning(kern); });
    });
    text_->addWidget(labelled(inspectorText("TS_KERNING", "Kerning"), m_kerningField, m_textGroup));
    m_leadingField = spin("leadingField", 0, 500);
    connect(m_leadingField, &QDoubleSpinBox::editingFinished, this, [this] {
        const double spacing = m_leadingField->value();
        if (spacing != m_leading)
            changeTargetText([spacing](TSTextElement& t) { t.changeLeading(float(spacing)); },
                             [spacing](TSGraphicView& c) { c.changeLeading(float(spacing)); });
    });
    text_->addWidget(labelled(inspectorText("TS_LEADING", "Line Spacing"), m_leadingField, m_textGroup));

    m_applyStyleButton = new QPushButton(inspectorText("TS_APPLY_STYLE_TO_ALL", "Apply Style to All Text"), m_textGroup);
    m_applyStyleButton->setObjectName(QStringLiteral("applyStyleButton"));
    m_applyStyleButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_applyStyleButton->setToolTip(
        inspectorText("TS_APPLY_STYLE_TO_ALL_TOOLTIP", "Gives every text element of the document the style of the selected text"));
    connect(m_applyStyleButton, &QPushButton::clicked, this, &TSInspectorController::applyStyleOfSelectedTextElement);
    text_->addWidget(m_applyStyleButton);
    layout->addWidget(m_textGroup);

    m_textCrawlGroup = new QGroupBox(inspectorText("TS_TEXT_CRAWLER", "Text Crawler"), page);
    m_textCrawlGroup->setObjectName(QStringLiteral("textCrawlGroup"));
    auto* crawl = new QVBoxLayout(m_textCrawlGroup);
    m_crawlerSourceLabel = new QLabel(m_textCrawlGroup);
    m_crawlerSourceLabel->setObjectName(QStringLiteral("crawlerSourceLabel"));
    m_crawlerSourceLabel->setWordWrap(true);
    crawl->addWidget(m_crawlerSourceLabel);
    auto* editSource = new QPushButton(inspectorText("TS_EDIT_CRAWLER_SOURCE", "Edit Source…"), m_textCrawlGroup);
    editSource->setObjectName(QStringLiteral("editCrawlerSourceButton"));
    connect(editSource, &QPushButton::clicked, this, [this] {
        // Only the first crawler of the selection is edited; the return ends the search even when
        // there is no canvas to open the editor.
        for (const auto& element : selectedObjects())
            if (auto crawler = std::dynamic_pointer_cast<TSTextCrawlerElement>(element)) {
                if (m_canvas)
                    m_canvas->editTextCrawlerSource(crawler);
                return;
            }
    });
    crawl->addWidget(editSource);
    layout->addWidget(m_textCrawlGroup);
    layout->addStretch(1);
    return page;
}

QWidget* TSInspectorController::makeImageVideoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("imageVideoPage"));
    auto* layout = new QVBoxLayout(page);

    m_scalingGroup = new QGroupBox(inspectorText("TS_SCALING", "Scaling"), page);
    m_scalingGroup->setObjectName(QStringLiteral("scalingGroup"));
    auto* scaling = new QVBoxLayout(m_scalingGroup);
    m_scaleBehaviorPopUp = new QComboBox;
    m_scaleBehaviorPopUp->setObjectName(QStringLiteral("scaleBehaviorPopUp"));
    m_scaleBehaviorPopUp->addItem(inspectorText("TS_SCALE_FIT", "Fit"), 0);
    m_scaleBehaviorPopUp->addItem(inspectorText("TS_SCALE_FILL", "Fill"), 1);
    m_scaleBehaviorPopUp->addItem(inspectorText("TS_SCALE_CUSTOM", "Custom"), 2);
    m_scaleBehaviorPopUp->addItem(inspectorText("TS_SCALE_STRETCH", "Stretch"), 3);
    // Sent for choices by the user, not when the index is set by code. The elements are changed
    // first; then the pop-up's new value decides whether the width and height fields are enabled,
    // and the refresh shows the first element's values.
    connect(m_scaleBehaviorPopUp, &QComboBox::activated, this, [this](int index) {
        // Each item carries its behaviour as data, and the code works with that number, not with
        // the position in the list. 2 is the custom scale.
        const int behavior = m_scaleBehaviorPopUp->itemData(index).toInt();
        for (const auto& element : selectedObjects())
            if (auto image = std::dynamic_pointer_cast<TSImageElement>(element))
                image->setScaleBehavior(behavior);
        showOrHideImageCustomizationWidgets();
        refreshControls();
    });
    scaling->addWidget(labelled(inspectorText("TS_SCALE_BEHAVIOR", "Scale"), m_scaleBehaviorPopUp, m_scalingGroup));
    m_scalingControls = new QWidget(m_scalingGroup);
    m_scalingControls->setObjectName(QStringLiteral("scalingControls"));
    auto* scaleLayout = new QVBoxLayout(m_scalingControls);
    scaleLayout->setContentsMargins(0, 0, 0, 0);
    auto scaleField = [&](const char* name) {
        auto* field = new QDoubleSpinBox;
        field->setObjectName(QString::fromLatin1(name));
        field->setRange(1, 10000);
        field->setSuffix(QStringLiteral(" %"));
        field->setDecimals(0);
        return field;
    };
    m_scaleWidthField = scaleField("scaleWidthField");
    m_scaleHeightField = scaleField("scaleHeightField");
    auto applyScale = [this] {
        if (m_refreshing)
            return;
        // Percent to factor: 150 % and 80 % give a size of 1.5 by 0.8. Images that already have
        // this size are skipped, so leaving a field does not record a change.
        const QSizeF size(m_scaleWidthField->value() / 100.0, m_scaleHeightField->value() / 100.0);
        for (const auto& element : selectedObjects())
            if (auto image = std::dynamic_pointer_cast<TSImageElement>(element); image && image->scaleSize() != size)
                image->setScaleSize(size);
    };
    connect(m_scaleWidthField, &QDoubleSpinBox::editingFinished, this, applyScale);
    connect(m_scaleHeightField, &QDoubleSpinBox::editingFinished, this, applyScale);
    scaleLayout->addWidget(labelled(inspectorText("TS_SCALE_WIDTH", "Width"), m_scaleWidthField, m_scalingControls));
    scaleLayout->addWidget(labelled(inspectorText("TS_SCALE_HEIGHT", "Height"), m_scaleHeightField, m_scalingControls));
    scaling->addWidget(m_scalingControls);
    layout->addWidget(m_scalingGroup);

    m_videoGroup = new QGroupBox(inspectorText("TS_VIDEO", "Video"), page);
    m_videoGroup->setObjectName(QStringLiteral("videoGroup"));
    auto* video = new QVBoxLayout(m_videoGroup);
    m_playbackBehaviorPopUp = new QComboBox;
    m_playbackBehaviorPopUp->setObjectName(QStringLiteral("playbackBehaviorPopUp"));
    const char* behaviors[] = {"Stop", "Loop", "Next", "Jump To", "Soft Loop"};
    // The position serves as the playback code that is stored in the video, so "Next" is 2.
    // Reordering the names would change the meaning of saved values.
    for (int i = 0; i < 5; ++i)
        m_playbackBehaviorPopUp->addItem(QString::fromLatin1(behaviors[i]), i);
    connect(m_playbackBehaviorPopUp, &QComboBox::activated, this, [this](int index) {
        const quint64 behavior = quint64(m_playbackBehaviorPopUp->itemData(index).toInt());
        for (const auto& element : selectedObjects())
            if (auto clip = std::dynamic_pointer_cast<TSVideoElement>(element))
                clip->setPlaybackBehavior(behavior);
    });
    video->addWidget(labelled(inspectorText("TS_PLAYBACK", "At the End"), m_playbackBehaviorPopUp, m_videoGroup));
    layout->addWidget(m_videoGroup);

    auto* sourceRow = new QWidget(page);
    auto* sourceLayout = new QHBoxLayout(sourceRow);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    m_changeSourceButton = new QPushButton(inspectorText("TS_CHANGE_SOURCE", "Change Source…"), sourceRow);
    m_changeSourceButton->setObjectName(QStringLiteral("changeSourceButton"));
    connect(m_changeSourceButton, &QPushButton::clicked, this, &TSInspectorController::requestNewSource);
    m_revealButton = new QPushButton(inspectorText("TS_REVEAL_IN_FINDER", "Show File"), sourceRow);
    m_revealButton->setObjectName(QStringLiteral("revealInFinderButton"));
    connect(m_revealButton, &QPushButton::clicked, this, &TSInspectorController::revealInFinder);
    sourceLayout->addWidget(m_changeSourceButton);
    sourceLayout->addWidget(m_revealButton);
    layout->addWidget(sourceRow);

    m_htmlGroup = new QGroupBox(inspectorText("TS_WEB_PAGE", "Web Page"), page);
    m_htmlGroup->setObjectName(QStringLiteral("htmlGroup"));
    auto* html = new QVBoxLayout(m_htmlGroup);
    m_urlField = new QLineEdit;
    m_urlField->setObjectName(QStringLiteral("urlField"));
    // Tells the web element that its address is being edited before anything is applied. It comes
    // with each change the user types, but not when the text is set by code.
    connect(m_urlField, &QLineEdit::textEdited, this, [this] {
        if (auto web = urlFieldDelegate())
            web->controlTextDidBeginEditing();
    });
    connect(m_urlField, &QLineEdit::editingFinished, this, [this] {
        // The address goes to the first selected web element only, unlike the reload rate and live
        // update below, which go to all the selected ones. Equal text is not set again when the
        // field merely loses the keyboard.
        if (auto web = urlFieldDelegate(); web && web->urlString() != m_urlField->text())
            web->setUrlString(m_urlField->text());
    });
    html->addWidget(labelled(inspectorText("TS_URL", "Address"), m_urlField, m_htmlGroup));
    auto* refresh = new QComboBox;
    refresh->setObjectName(QStringLiteral("refreshRatePopUp"));
    for (quint64 code = 0; code < 8; ++code) {
        const double seconds = TSHTMLShapeElement::intervalForCode(code);
        refresh->addItem(seconds <= 0 ? inspectorText("TS_NEVER", "Never") : QStringLiteral("%1 s").arg(seconds), qulonglong(code));
        // Code 0 may have no interval and then stays as "Never". A later code without an interval
        // marks the end of the known ones: the item just added is taken out again and the loop
        // stops.
        if (code > 0 && seconds <= 0) {
            refresh->removeItem(refresh->count() - 1);
            break;
        }
    }
    connect(refresh, &QComboBox::activated, this, [this, refresh](int index) {
        const quint64 code = refresh->itemData(index).toULongLong();
        for (const auto& element : selectedObjects())
            if (auto web = std::dynamic_pointer_cast<TSHTMLShapeElement>(element))
                web->setRequestInterval(code);
    });
    html->addWidget(labelled(inspectorText("TS_REFRESH", "Reload"), refresh, m_htmlGroup));
    m_liveUpdateCheckBox = new QCheckBox(inspectorText("TS_LIVE_UPDATE", "Live Update"), m_htmlGroup);
    m_liveUpdateCheckBox->setObjectName(QStringLiteral("liveUpdateCheckBox"));
    connect(m_liveUpdateCheckBox, &QCheckBox::clicked, this, [this](bool live) {
        for (const auto& element : selectedObjects())
            if (auto web = std::dynamic_pointer_cast<TSHTMLShapeElement>(element))
                web->setRequiresLiveUpdates(live);
    });
    html->addWidget(m_liveUpdateCheckBox);
    layout->addWidget(m_htmlGroup);
    layout->addStretch(1);
    return page;
}

// ---------------------------------------------------------------- selection, tags and groups

std::shared_ptr<TSDisplaySlide> TSInspectorController::contentSlide() const
{
    return m_elementArrayController ? m_elementArrayController->content() : nullptr;
}

QList<std::shared_ptr<TSDisplayElement>> TSInspectorController::selectedObjects() const
{
    QList<std::shared_ptr<TSDisplayElement>> objects;
    const auto slide = contentSlide();
    if (!slide)
        return objects;
    const auto& elements = slide->displayElements();
    // The selection can be ahead of the slide for a moment, for example after a removal, so
    // indexes beyond the end are skipped. Callers use first() and last() of this list, so its
    // order matters to them.
    for (qsizetype index : m_elementArrayController->selectionIndexes())
        if (index < elements.size())
            objects.append(elements[index]);
    return objects;
}

QString TSInspectorController::nameOfLowestCommonAncestorOfNamedClasses(const QSet<QString>& classNames)
{
    if (classNames.isEmpty())
        return QString();
    // One set for each class, holding its name and those of its ancestors up to the root. With
    // Circle and Square both below Shape, and Shape below Object, the sets are {Circle, Shape,
    // Object} and {Square, Shape, Object}.
    QList<QSet<QString>> chains;
    for (const QString& name : classNames) {
        QSet<QString> chain;
        for (QString c = name; !c.isEmpty(); c = TSSuperclassNameOfClass(c))
            chain.insert(c);
        chains.append(chain);
    }
    // What is left after intersecting is the shared part, {Shape, Object} in that example. The
    // order of the sets does not change the result.
    QSet<QString> common = chains.takeLast();
    for (const auto& chain : chains)
        common.intersect(chain);
    // A shared class that is the superclass of another shared one is not the lowest. Shape has
    // Object as its superclass, so Object is removed and Shape stays. The root yields an empty
    // name, which is not in the set.
    QSet<QString> superclasses;
    for (const QString& name : common)
        superclasses.insert(TSSuperclassNameOfClass(name));
    common.subtract(superclasses);
    // One name remains for classes of one hierarchy.
    QStringList remaining(common.begin(), common.end());
    // Sets have no fixed order, so sorting makes the answer the same on each run should more than
    // one name remain.
    remaining.sort();
    return remaining.isEmpty() ? QString() : remaining.last();
}

qint32 TSInspectorController::tagForElements(const QList<std::shared_ptr<TSDisplayElement>>& elements)
{
    // A set of names, so ten elements of one class count like one. Null entries are skipped, and
    // an empty selection leads to an empty common name.
    QSet<QString> names;
    for (const auto& element : elements)
        if (element)
            names.insert(element->className());
    const QString common = nameOfLowestCommonAncestorOfNamedClasses(names);
    // Only an exact match counts. A common class that is missing from the table gives -1, the same
    // tag as an empty selection.
    for (const TagClass& entry : tagClasses)
        if (common == QLatin1String(entry.className))
            return entry.tag;
    return -1;
}

void TSInspectorController::setFlag(const char* key, bool& field, bool value)
{
    // Without this test observers would be told of a change on each update, even though the flag
    // stayed as it was.
    if (field == value)
        return;
    changeValueForKey(QString::fromLatin1(key), field, value);
}

void TSInspectorController::scheduleInspectorUpdate()
{
    // One user action can change the selection several times. The update runs once from the event
    // loop, when the selection has settled.
    if (m_inspectorUpdateScheduled)
        return;
    m_inspectorUpdateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update runs, so a change of selection that the update itself causes
        // can schedule another one.
        m_inspectorUpdateScheduled = false;
        updateInspectorView();
    });
}

void TSInspectorController::scheduleContentsReload()
{
    // Adding or removing many elements notifies again and again, and the table is then reset once.
    if (m_contentsReloadScheduled)
        return;
    m_contentsReloadScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_contentsReloadScheduled = false;
        reloadContentsTable();
    });
}

void TSInspectorController::updateInspectorView()
{
    // Dropped at the start and set again only for web elements, so text typed in the address field
    // cannot reach one that is no longer selected.
    m_urlFieldDelegate.reset();
    const QList<std::shared_ptr<TSDisplayElement>> selected = selectedObjects();
    // The scale pop-up shows the selection's behaviour before the flags read it.
    for (const auto& element : selected)
        if (auto image = std::dynamic_pointer_cast<TSImageElement>(element)) {
            // The flags below read the pop-up and not the element, so it has to be right before
            // they do. findData() gives -1 for an unknown behaviour, which max() turns into the
            // first item.
            const QSignalBlocker blocker(m_scaleBehaviorPopUp);
            m_scaleBehaviorPopUp->setCurrentIndex(std::max(0, m_scaleBehaviorPopUp->findData(int(image->scaleBehavior()))));
            break;
        }
    const qint32 tag = tagForElements(selected);
    auto firstWebElement = [&selected] {
        for (const auto& element : selected)
            if (auto web = std::dynamic_pointer_cast<TSHTMLShapeElement>(element))
                return web;
        return std::shared_ptr<TSHTMLShapeElement>();
    };
    // The same kind of selection keeps its flags, and only the values are read again. That is the
    // usual case when one goes from one image to the next.
    if (tag == m_currentTag) {
        // Another web element keeps the field working for it.
        if (tag == 9)
            m_urlFieldDelegate = firstWebElement();
        refreshControls();
        return;
    }
    // Kept for the last branch, which puts it back when the tag has no branch of its own.
    const qint32 previous = m_currentTag;
    changeValueForKey(QStringLiteral("currentTag"), m_currentTag, tag);
    // Switched off for every new tag; only the branch for tags 0 to 4 turns it on again. Texts and
    // web pages therefore offer neither a new source nor the file.
    setFlag("showChangeSource", m_showChangeSource, false);
    if (tag == -1) {
        setFlag("showScalingProperty", m_showScalingProperty, false);
        setFlag("showVideoProperty", m_showVideoProperty, false);
        setFlag("showTextProperty", m_showTextProperty, false);
        setFlag("showTextCrawlProperty", m_showTextCrawlProperty, false);
        setFlag("showHTMLElementProperty", m_showHTMLElementProperty, false);
    } else if (tag >= 0 && tag <= 4) {
        // The width and height fields need the custom scale, which is 2, or a live video, where
        // they work with any scale. Tag 1 never enables them, whatever the pop-up still shows from
        // an earlier image.
        setFlag("enableScalingProperty", m_enableScalingProperty,
                tag != 1 && (m_scaleBehaviorPopUp->currentData().toInt() == 2 || tag == 4));
        setFlag("showScalingProperty", m_showScalingProperty, tag == 2 || tag == 3 || tag == 4);
        setFlag("showVideoProperty", m_showVideoProperty, tag == 3);
        setFlag("showTextProperty", m_showTextProperty, false);
        setFlag("showTextCrawlProperty", m_showTextCrawlProperty, false);
        setFlag("showHTMLElementProperty", m_showHTMLElementProperty, false);
        setFlag("showChangeSource", m_showChangeSource, true);
    } else if (tag == 6 || tag == 7) {
        setFlag("showScalingProperty", m_showScalingProperty, false);
        setFlag("showVideoProperty", m_showVideoProperty, false);
        setFlag("showTextProperty", m_showTextProperty, true);
        // Set only when the selection as a whole has the crawler tag: a selection that reduces to
        // the plain text tag hides the crawler group.
        setFlag("showTextCrawlProperty", m_showTextCrawlProperty, tag == 7);
        setFlag("showHTMLElementProperty", m_showHTMLElementProperty, false);
    } else if (tag == 9) {
        setFlag("showVideoProperty", m_showVideoProperty, false);
        setFlag("showScalingProperty", m_showScalingProperty, false);
        setFlag("showTextProperty", m_showTextProperty, false);
        setFlag("showTextCrawlProperty", m_showTextCrawlProperty, false);
        setFlag("showHTMLElementProperty", m_showHTMLElementProperty, true);
        // The address field works on the first web element of the selection.
        m_urlFieldDelegate = firstWebElement();
    } else {
        setFlag("showScalingProperty", m_showScalingProperty, false);
        setFlag("showVideoProperty", m_showVideoProperty, false);
        setFlag("showTextProperty", m_showTextProperty, false);
        setFlag("showTextCrawlProperty", m_showTextCrawlProperty, false);
        setFlag("showHTMLElementProperty", m_showHTMLElementProperty, false);
        // Reached when tagClasses has an entry for which no branch was added here. The groups are
        // hidden and the previous tag is restored, so the next update with this selection comes
        // here again.
        qCWarning(lcInspector, "*** %s: Unknown tag %d", "updateInspectorView", int(tag));
        changeValueForKey(QStringLiteral("currentTag"), m_currentTag, previous);
    }
    refreshControls();
    // Groups have been shown or hidden, so the page may need another height; this asks the
    // surrounding layout to look again.
    m_tabView->updateGeometry();
}

void TSInspectorController::showProperties()
{
    // As an unsigned number the -1 of an empty selection becomes 4294967295, so it fails the test
    // for tags up to 4 and the slide page is kept. Tag 9 ends there too.
    const quint32 tag = quint32(m_currentTag);
    int page = SlidePage;
    if (tag == 6 || tag == 7)
        page = TextPage;
    else if (tag <= 4)
        page = ImageVideoPage;
    m_tabView->setCurrentIndex(page);
}

void TSInspectorController::showOrHideImageCustomizationWidgets()
{
    // Run when the user picks a scale, while the tag stays the same. updateInspectorView() would
    // not set this flag then, since it returns early for an unchanged tag.
    setFlag("enableScalingProperty", m_enableScalingProperty, m_scaleBehaviorPopUp->currentData().toInt() == 2);
    refreshControls();
}

// The page controls show the flags and the selected elements' values.
void TSInspectorController::refreshControls()
{
    // The text page is built late in buildViews(), and before that there is nothing to fill.
    if (!m_textGroup)
        return;
    // From here to the end, handlers that check this flag ignore the signals of the widgets being
    // filled. It is a plain flag and not a counter: the end of this method clears it for a caller
    // too.
    m_refreshing = true;
    // A field with the keyboard is left alone, or a refresh in the middle of typing would replace
    // the text and move the cursor.
    if (m_slideHotKeyField && !m_slideHotKeyField->hasFocus()) {
        const auto slide = m_canvas ? m_canvas->currentSlide() : nullptr;
        m_slideHotKeyField->setText(slide ? slide->hotKey() : QString());
        m_slideHotKeyField->setEnabled(slide != nullptr);
    }
    m_textGroup->setEnabled(m_showTextProperty);
    m_textCrawlGroup->setVisible(m_showTextCrawlProperty);
    m_scalingGroup->setVisible(m_showScalingProperty);
    m_scalingControls->setEnabled(m_enableScalingProperty);
    m_videoGroup->setVisible(m_showVideoProperty);
    m_htmlGroup->setVisible(m_showHTMLElementProperty);
    m_changeSourceButton->setVisible(m_showChangeSource);
    m_revealButton->setVisible(m_showChangeSource);
    m_boldButton->setEnabled(m_enableBoldProperty);
    m_italicButton->setEnabled(m_enableItalicProperty);
    m_strokeColorWell->setEnabled(m_strokeColorWellEnabled);
    m_strokeColorWell->setToolTip(m_strokeColorWellEnabled
                                      ? QString()
                                      : inspectorText("TS_OUTLINE_COLOR_NEEDS_OUTLINE", "Give the text an Outline first: its colour is chosen here then"));
    // The spin boxes need no guard: they act on editingFinished, which setting a value does not
    // send.
    m_outlineField->setValue(int(m_fontOutline));
    // An invalid colour means that none has been read yet. Black is shown in its place, and the
    // cached value stays as it is.
    m_fontColorWell->setColor(m_fontColor.isValid() ? m_fontColor : QColor(Qt::black));
    m_strokeColorWell->setColor(m_fontStrokeColor.isValid() ? m_fontStrokeColor : QColor(Qt::black));
    m_fontSizeField->setValue(int(m_fontSize));
    m_kerningField->setValue(m_kerning);
    m_leadingField->setValue(m_leading);
    // Comes from the shadow last read or applied, even if the current text has none, so that
    // switching the shadow on starts from these values.
    m_shadowAngleField->setValue(m_textShadow->angle());
    m_shadowLengthField->setValue(m_textShadow->length());
    m_shadowRadiusField->setValue(m_textShadow->blurRadius());
    m_shadowColorWell->setColor(m_textShadow->color());

    // Text typed and not yet applied stays; otherwise the field shows the
    // slide's label, after an undo too.
    if (m_canvas && !m_slideLabelField->lineEdit()->isModified())
        if (const auto slide = m_canvas->currentSlide())
            m_slideLabelField->setCurrentText(slide->label());
    // The page shows the values of the first selected element, while changes go to all of them.
    const auto selected = selectedObjects();
    const auto first = selected.isEmpty() ? nullptr : selected.first();
    // An opacity of 0.5 is shown as 50%. The sign belongs to the format: readPercent() takes no
    // text without it.
    m_opacityField->setText(first ? QStringLiteral("%1%").arg(qRound(first->opacity() * 100)) : QString());
    m_opacityField->setEnabled(first != nullptr);
    m_lockedCheckBox->setEnabled(first != nullptr);
    m_lockedCheckBox->setChecked(first && first->isLocked());
    if (auto image = std::dynamic_pointer_cast<TSImageElement>(first)) {
        m_scaleBehaviorPopUp->setCurrentIndex(std::max(0, m_scaleBehaviorPopUp->findData(int(image->scaleBehavior()))));
        // The factor becomes percent here, the reverse of applyScale: 1.5 is shown as 150.
        m_scaleWidthField->setValue(image->scaleSize().width() * 100);
        m_scaleHeightField->setValue(image->scaleSize().height() * 100);
        m_playbackBehaviorPopUp->setCurrentIndex(
            std::max(0, m_playbackBehaviorPopUp->findData(int(image->playbackBehavior()))));
    }
    if (auto web = urlFieldDelegate()) {
        // Same rule as for the hot key: an address that is being typed must not be replaced.
        if (!m_urlField->hasFocus())
            m_urlField->setText(web->urlString());
        m_liveUpdateCheckBox->setChecked(web->requiresLiveUpdates());
    }
    m_crawlerSourceLabel->clear();
    for (const auto& element : selected)
        if (auto crawler = std::dynamic_pointer_cast<TSTextCrawlerElement>(element)) {
            // A crawler without a source runs text typed in the editor, so the label says that and
            // does not stay blank.
            m_crawlerSourceLabel->setText(crawler->source().isEmpty() ? inspectorText("TS_TYPED_TEXT", "Typed text")
                                                                      : crawler->source().toDisplayString());
            break;
        }
    m_contentsModel->refreshNames();
    // Cleared before the signal is sent, so that a listener can change controls and have its
    // changes applied.
    m_refreshing = false;
    emit inspectorChanged();
}

// ---------------------------------------------------------------- following the edited text

QVariantMap TSInspectorController::attributesForGraphic(const TSShapeElement* graphic)
{
    const auto* text = dynamic_cast<const TSTextElement*>(graphic);
    if (!text)
        return {};
    const TSAttributedString& storage = text->textStorage();
    TSTextEditingView* view = text->editingView();
    // Outside of editing, the first character stands for the whole text, also when later runs look
    // different. An empty text has no attributes to report.
    if (!view)
        return storage.isEmpty() ? QVariantMap() : storage.attributesAtIndex(0);
    QVariantMap attributes = view->typingAttributes();
    // While editing, the start of the selection decides. In a text of five characters, a cursor at
    // 2 reports the character at index 2, but a cursor at 5 is past the last one, so the typing
    // attributes remain.
    const QList<TSTextRange> ranges = view->selectedRanges();
    if (!ranges.isEmpty() && ranges.first().location < storage.length())
        attributes = storage.attributesAtIndex(ranges.first().location);
    return attributes;
}

std::shared_ptr<TSShapeElement> TSInspectorController::elementForNotificationObject(const void* object) const
{
    const auto slide = contentSlide();
    if (!slide || !object)
        return nullptr;
    // The object of a notification is an untyped address. Only elements of the shown slide are
    // searched, so a change in another slide or document is ignored.
    for (const auto& element : slide->displayElements()) {
        auto shape = std::dynamic_pointer_cast<TSShapeElement>(element);
        if (!shape)
            continue;
        const auto* text = dynamic_cast<const TSTextElement*>(shape.get());
        // One element can have different addresses as seen through its different base classes, so
        // each view of it is compared before it is ruled out.
        if (object == element.get() || object == shape.get() || (text && object == text))
            return shape;
    }
    return nullptr;
}

void TSInspectorController::fontDidChange(const TSNotification& notification)
{
    const auto shape = elementForNotificationObject(notification.object);
    if (!shape)
        return;
    const QVariantMap attributes = attributesForGraphic(shape.get());
    // Without a font in the attributes the last known font stays, and the controls go on showing
    // it.
    if (attributes.contains(TA::font))
        setCurrentFont(attributes.value(TA::font).value<QFont>());
}

void TSInspectorController::fontAttributesDidChange(const TSNotification& notification)
{
    const auto shape = elementForNotificationObject(notification.object);
    const QVariantMap attributes = shape ? attributesForGraphic(shape.get()) : QVariantMap();
    // Covers three cases at once: an element that is not on this slide, a shape that is no text,
    // and an empty text. The controls keep their values.
    if (attributes.isEmpty())
        return;
    m_refreshing = true;
    const int underline = attributes.value(TA::underlineStyle).toInt();
    m_underlineButton->setChecked(underline != 0);
    m_underlineButton->setIcon(traitIcon(underline != 0 ? "underlineAlt" : "underline"));
    int alignment = int(TSTextAttributes::paragraphStyleOf(attributes).alignment);
    // Natural has no segment of its own and is shown as left. The text itself is not changed by
    // this.
    if (alignment == int(TSTextAlignment::Natural))
        alignment = int(TSTextAlignment::Left);
    // Checking a segment by code does not send idClicked, so reading an alignment never applies
    // one.
    for (QAbstractButton* segment : m_alignmentControl->buttons())
        if (segment->property("tag").toInt() == alignment)
            segment->setChecked(true);
    if (attributes.contains(TA::foregroundColor))
        changeValueForKey(QStringLiteral("fontColor"), m_fontColor, attributes.value(TA::foregroundColor).value<QColor>());
    // Text without an outline colour shows its text colour in the well. The text colour therefore
    // has to be updated first, as it is above.
    changeValueForKey(QStringLiteral("fontStrokeColor"), m_fontStrokeColor,
                      attributes.contains(TA::strokeColor) ? attributes.value(TA::strokeColor).value<QColor>() : m_fontColor);
    // Must be off before setFontOutline(), which refreshes all the controls and leaves the flag
    // cleared anyway; it is set again below for the shadow box.
    m_refreshing = false;
    // The sign of the stored width is dropped and the fraction cut off, so -2.5 is shown as 2. A
    // text without the attribute gives 0, which also disables the outline colour.
    setFontOutline(qint64(std::abs(attributes.value(TA::strokeWidth).toDouble())));
    // Without a shadow in the text, the shadow object keeps its former values, and only the check
    // box goes off.
    if (attributes.contains(TA::shadow)) {
        const auto textShadow = attributes.value(TA::shadow).value<TSTextShadow>();
        TSShadowValue value;
        value.offset = textShadow.offset;
        value.blurRadius = textShadow.blurRadius;
        value.color = textShadow.color;
        m_textShadow->setShadow(value);
        m_cachedTextShadow = value;
        changeValueForKey(QStringLiteral("fontShadowColor"), m_fontShadowColor, value.color);
    }
    m_refreshing = true;
    m_shadowCheckBox->setChecked(attributes.contains(TA::shadow));
    m_refreshing = false;
    // A missing attribute converts to 0, so kerning needs no test for its presence.
    changeValueForKey(QStringLiteral("kerning"), m_kerning, attributes.value(TA::kern).toDouble());
    changeValueForKey(QStringLiteral("leading"), m_leading, TSTextAttributes::paragraphStyleOf(attributes).lineSpacing);
    refreshControls();
}

TSShadowValue TSInspectorController::shadow() const { return m_textShadow->shadow(); }

void TSInspectorController::setCurrentFont(const QFont& font)
{
    // The second test alone would not do: at the start m_currentFont is a default font, and a text
    // that really uses it would be taken for unchanged.
    if (m_hasCurrentFont && font == m_currentFont)
        return;
    // Has to be worked out before the next line replaces m_currentFont, after which the families
    // would always be equal.
    const bool familyChanged = !m_hasCurrentFont || font.family() != m_currentFont.family();
    changeValueForKey(QStringLiteral("currentFont"), m_currentFont, font);
    m_hasCurrentFont = true;
    changeValueForKey(QStringLiteral("selectedFontFamily"), m_selectedFontFamily, font.family());
    // Whole points only: a font of 12.5 points is shown as 12. The font itself keeps its size,
    // since the field applies a size only when its number is changed.
    changeValueForKey(QStringLiteral("fontSize"), m_fontSize, qint64(font.pointSizeF()));
    setFontTraits(traitsOfFont(font));
    // The faces of a new family, for the face choice.
    const QString postScript = TSFontMenuController::fontNameFor(font.family(), faceOfFont(font));
    // Listing the faces of a family means asking the font database for each style, so it is done
    // only for a new family. Within the same family it is enough to find the entry of the new
    // face.
    if (familyChanged)
        setFontMembers(fontMembersOfFamily(font.family()), postScript);
    else
        for (const QVariant& member : std::as_const(m_fontMembers))
            if (member.toMap().value(QStringLiteral("postScript")).toString() == postScript)
                changeValueForKey(QStringLiteral("selectedFontMember"), m_selectedFontMember,
                                  member.toMap().value(QStringLiteral("face")).toString());
    m_fontMenuController->updateSelectionForFont(font, false);
    refreshControls();
}

void TSInspectorController::setFontTraits(quint64 traits)
{
    changeValueForKey(QStringLiteral("fontTraits"), m_fontTraits, traits);
    m_boldButton->setChecked(traits & boldTrait);
    m_boldButton->setIcon(traitIcon((traits & boldTrait) ? "boldAlt" : "bold"));
    m_italicButton->setChecked(traits & italicTrait);
    m_italicButton->setIcon(traitIcon((traits & italicTrait) ? "italicAlt" : "italic"));
    // The tags and the enabled states are updated later, once for several font changes. Until then
    // the buttons keep the tag that matches the font read before.
    if (m_traitTagsScheduled)
        return;
    m_traitTagsScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_traitTagsScheduled = false;
        updateTraitTags();
    });
}

void TSInspectorController::updateTraitTags()
{
    // Without a known font both buttons are disabled. Otherwise a button works only where the
    // trait of the current font can be switched.
    setFlag("enableBoldProperty", m_enableBoldProperty, m_hasCurrentFont && TSFontTraits::canToggleTrait(m_currentFont, int(boldTrait)));
    setFlag("enableItalicProperty", m_enableItalicProperty,
            m_hasCurrentFont && TSFontTraits::canToggleTrait(m_currentFont, int(italicTrait)));
    // The tag holds what the next click does, the opposite of the current state. A bold italic
    // font has the traits 3, so both buttons get their remove tag; a plain one has 0, so both get
    // their add tag.
    m_boldButton->setProperty("tag", qulonglong((m_fontTraits & boldTrait) ? removeBoldTrait : boldTrait));
    m_italicButton->setProperty("tag", qulonglong((m_fontTraits & italicTrait) ? removeItalicTrait : italicTrait));
    m_fontMenuController->updateSelectionForFont();
    refreshControls();
}

void TSInspectorController::setFontOutline(qint64 outline)
{
    changeValueForKey(QStringLiteral("fontOutline"), m_fontOutline, outline);
    // The colour of an outline means nothing at width 0, so its well is disabled until there is
    // one.
    setFlag("strokeColorWellEnabled", m_strokeColorWellEnabled, outline != 0);
    refreshControls();
}

QList<QVariantList> TSInspectorController::fontMembersOfFamily(const QString& family)
{
    QList<QVariantList> members;
    // The order of the four values matters: setFontMembers() reads name, face, weight and traits
    // by position. The size 12 is there only to get a font whose traits can be read.
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont font = QFontDatabase::font(family, style, 12);
        members.append({TSFontMenuController::fontNameFor(family, style), style, QFontDatabase::weight(family, style),
                        qulonglong(traitsOfFont(font))});
    }
    return members;
}

void TSInspectorController::setFontMembers(const QList<QVariantList>& members, const QString& selectedPostScriptName)
{
    QVariantList list;
    for (const QVariantList& member : members) {
        // Entries 0 to 3 are read below, so a shorter list is left out whole.
        if (member.size() < 4)
            continue;
        const QVariantMap entry{{QStringLiteral("postScript"), member[0]},
                                {QStringLiteral("face"), member[1]},
                                {QStringLiteral("weight"), member[2]},
                                {QStringLiteral("trait"), member[3]}};
        // If no member has this name, the earlier selected face stays as it was.
        if (member[0].toString() == selectedPostScriptName)
            changeValueForKey(QStringLiteral("selectedFontMember"), m_selectedFontMember, member[1].toString());
        list.append(entry);
    }
    changeValueForKey(QStringLiteral("fontMembers"), m_fontMembers, list);
}

QString TSInspectorController::postscriptNameForFace(const QString& face) const
{
    for (const QVariant& member : m_fontMembers) {
        const QVariantMap entry = member.toMap();
        // The first match wins, and an empty result means that the current family has no such
        // face; changeFontAction() then changes nothing.
        if (entry.value(QStringLiteral("face")).toString() == face)
            return entry.value(QStringLiteral("postScript")).toString();
    }
    return QString();
}

// ---------------------------------------------------------------- text commands

QList<std::shared_ptr<TSTextElement>> TSInspectorController::targetTextElements() const
{
    QList<std::shared_ptr<TSTextElement>> targets;
    // A text being edited is the only target, whatever else is selected. If another kind of
    // graphic is being edited, the cast fails and the selected texts are used.
    if (m_canvas)
        if (auto editing = std::dynamic_pointer_cast<TSTextElement>(m_canvas->editingGraphic()))
            return {editing};
    for (const auto& element : selectedObjects())
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(element))
            targets.append(text);
    return targets;
}

void TSInspectorController::changeTargetText(const std::function<void(TSTextElement&)>& change,
                                             const std::function<void(TSGraphicView&)>& relay)
{
    // Without a text to change, the canvas is not asked either. This also guards the first()
    // below.
    const auto targets = targetTextElements();
    if (targets.isEmpty())
        return;
    // A text edited in place takes the change on its selected characters;
    // otherwise the canvas passes it to every selected element that takes it.
    const bool editing = m_canvas && m_canvas->editingGraphic();
    // Exactly one of the two paths runs. The relay needs a canvas and no graphic in editing; in
    // all other cases each target is changed directly.
    const bool relayed = m_canvas && relay && !editing;
    // The relay works on the whole canvas selection, which can include elements that are not
    // texts, so that count decides. Several elements make one group, so a single undo takes the
    // whole change back.
    const bool grouped = relayed ? m_canvas->selectionIndexes().count() > 1 : targets.size() > 1;
    TSUndoManager* undo = targets.first()->undoManager();
    if (undo && grouped)
        undo->beginUndoGrouping();
    if (relayed) {
        relay(*m_canvas);
    } else {
        for (const auto& text : targets)
            change(*text);
    }
    if (undo && grouped)
        undo->endUndoGrouping();
    // Reads the result instead of trusting the request, so the controls show what the text really
    // has, for instance when a font lacks the bold that was asked for.
    readTextAttributesFromTargets();
}

void TSInspectorController::readTextAttributesFromTargets()
{
    const auto targets = targetTextElements();
    if (targets.isEmpty())
        return;
    // A notification made by hand, so that a change made here and one reported by the canvas go
    // through the same two handlers. The first target speaks for all of them.
    TSNotification notification;
    notification.object = targets.first().get();
    fontDidChange(notification);
    fontAttributesDidChange(notification);
}

void TSInspectorController::changeTextAlignmentAction(int segment)
{
    // Indexed by the segment's id, as is the table of canvas methods below; both follow the order
    // of the segments in makeTextPage().
    static const TSTextAlignment actions[] = {TSTextAlignment::Left, TSTextAlignment::Center, TSTextAlignment::Right,
                                              TSTextAlignment::Justified};
    if (segment < 0 || segment > 3)
        return;
    const TSTextAlignment alignment_ = actions[segment];
    // The canvas has a separate method without arguments for each alignment, so the choice is made
    // by a table of method pointers.
    static void (TSGraphicView::*const relays[])() = {&TSGraphicView::alignLeft, &TSGraphicView::alignCenter,
                                                      &TSGraphicView::alignRight, &TSGraphicView::alignJustified};
    const auto relay = relays[segment];
    changeTargetText([alignment_](TSTextElement& t) { t.applyAlignment(alignment_); }, [relay](TSGraphicView& c) { (c.*relay)(); });
    alignment();
}

void TSInspectorController::alignment()
{
    if (m_canvas)
        m_canvas->updateEditingView();
}

void TSInspectorController::changeFontAction(int tag, const QString& title)
{
    qCInfo(lcInspector, "%s newFamily:%s", "changeFontAction", qPrintable(title));
    // Tag 0 takes the title as a family name and tag 1 takes it as a face. Other tags change
    // nothing and are logged.
    if (tag == 0) {
        // Each run keeps its face's width, weight and slant where the family has them.
        const auto inFamily = [title](const QFont& font) { return TSFontMenuController::fontInFamily(font, title); };
        changeTargetText([inFamily](TSTextElement& t) { t.convertFontsWithFunction(inFamily); },
                         [inFamily](TSGraphicView& c) { c.changeFont(inFamily); });
    } else if (tag == 1) {
        // The face is looked up among the members of the current family, so it means a face of the
        // font now shown. An unknown face ends here.
        const QString postScript = postscriptNameForFace(title);
        if (postScript.isEmpty())
            return;
        // Run for each font in the text, so every run keeps its own size and takes on the one
        // chosen face. If the font cannot be made, the run keeps the font it had.
        const auto toFace = [postScript](const QFont& font) {
            auto face = TSFontMenuController::fontWithName(postScript, font.pointSizeF());
            if (!face)
                return font;
            face->setPointSizeF(font.pointSizeF());
            return *face;
        };
        changeTargetText([toFace](TSTextElement& t) { t.convertFontsWithFunction(toFace); },
                         [toFace](TSGraphicView& c) { c.changeFont(toFace); });
    } else {
        qCWarning(lcInspector, "*** Text inspector: Unknown sender tag: %ld (sender %s)", long(tag), qPrintable(title));
    }
}

void TSInspectorController::applyStyleOfSelectedTextElement()
{
    const auto selected = selectedObjects();
    if (selected.isEmpty()) {
        qCWarning(lcInspector, "*** %s: cannot apply style: no selection", "applyStyleOfSelectedTextElement");
        return;
    }
    std::shared_ptr<TSTextElement> source;
    // The first text in the selection is the model; other selected elements are passed over.
    for (const auto& element : selected)
        if ((source = std::dynamic_pointer_cast<TSTextElement>(element)))
            break;
    if (!source) {
        qCWarning(lcInspector, "*** %s: cannot apply style: no selected text element among selected graphics %d",
                  "applyStyleOfSelectedTextElement", int(selected.size()));
        return;
    }
    // All values are copied before the loop, because the source is itself one of the texts that
    // are written to.
    const QVariantMap attributes = source->textAttributes();
    const qint32 verticalAlignment = source->verticalAlignment();
    const bool adjusts = source->adjustsHeightToFit();
    const bool drawingShadow = source->isDrawingShadow();
    const double angle = source->shadowAngle();
    const double length = source->shadowLength();
    const QColor color = source->shadowColor();
    // The document is found through the source's own slide, so the style goes to the document this
    // text belongs to. A text without a slide or a template document changes nothing.
    const auto slide = source->slide();
    const auto document = std::dynamic_pointer_cast<TSTemplateDocument>(slide ? slide->document() : nullptr);
    if (!document)
        return;
    TSUndoManager* undo = document->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Reaches the texts on all slides, locked ones included, as there is no test for it. The group
    // makes the whole pass one undo step.
    for (const auto& each : document->slides())
        for (const auto& element : each->displayElements())
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(element)) {
                text->setVerticalAlignment(verticalAlignment);
                text->setAdjustsHeightToFit(adjusts);
                text->setDrawingShadow(drawingShadow);
                text->setShadowAngle(angle);
                text->setShadowLength(length);
                text->setShadowColor(color);
                text->setTextAttributes(attributes);
            }
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(L(QStringLiteral("TS_FONT_ATTRIBUTES")));
    }
}

// ---------------------------------------------------------------- element actions

QColor TSInspectorController::highlightColorForLabel(const QString& label)
{
    // The first slide label of that name.
    for (const QVariant& value : TSUserDefaults::standardUserDefaults().objectForKey(slideLabelsKey).toList())
        if (const QVariantMap entry = value.toMap(); entry.value(QStringLiteral("label")).toString() == label)
            return TSColorFromXMLString(entry.value(QStringLiteral("color")).toString());
    // An invalid colour says that no saved label has this name; callers test for it before they
    // set anything.
    return QColor();
}

void TSInspectorController::updateSlideHighlightColor(const QString& label)
{
    const QColor color = highlightColorForLabel(label);
    // A label that is not in the list leaves the slide's colour as it is.
    if (color.isValid() && m_canvas)
        if (const auto slide = m_canvas->currentSlide())
            slide->setHighlightColor(color);
}

void TSInspectorController::applySlideLabel(const QString& label)
{
    const auto slide = m_canvas ? m_canvas->currentSlide() : nullptr;
    if (!slide)
        return;
    // The text counts as applied now. The field may be filled by a refresh again, and Undo goes to
    // the slide instead of the field.
    m_slideLabelField->lineEdit()->setModified(false);
    const QColor highlight = highlightColorForLabel(label);
    const bool newLabel = slide->label() != label;
    // The colour is checked too, because it may have been changed in the preferences: choosing the
    // same label again then brings the slide up to date. A label that is unchanged and has no new
    // colour does nothing.
    if (!newLabel && (!highlight.isValid() || highlight == slide->highlightColor()))
        return;
    // The canvas cannot be null here, since the slide came from it. Label and colour are grouped,
    // so one undo takes both back.
    TSUndoManager* undo = m_canvas->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    if (newLabel)
        slide->setLabel(label);
    updateSlideHighlightColor(label);
    if (undo) {
        undo->setActionName(QStringLiteral("Set Label"));
        undo->endUndoGrouping();
    }
    // The slide's tile shows the label and the colour.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("SlideNeedsUpdate"));
}

void TSInspectorController::requestNewSource()
{
    const auto selected = selectedObjects();
    if (selected.isEmpty())
        return;
    // Only the last selected element gets a new source.
    const auto element = selected.last();
    // Live video has an input and not a file, so its own editor opens in the canvas and no file
    // panel is shown.
    if (auto live = std::dynamic_pointer_cast<TSLiveVideoElement>(element)) {
        if (m_canvas)
            m_canvas->startEditingGraphic(live, true);
        return;
    }
    auto image = std::dynamic_pointer_cast<TSImageElement>(element);
    if (!image)
        return;
    const bool isVideo = std::dynamic_pointer_cast<TSVideoElement>(element) != nullptr;
    const QString className = element->className();
    // This text is both the key of the title and the start of another key: a kind presented as
    // Image gives "Choose Image" and "Choose Image Message".
    const QString kind = QStringLiteral("Choose %1").arg(element->elementMediaTypePresentableName());
    OpenPanelRequest request;
    request.title = L(kind);
    request.message = L(kind + QStringLiteral(" Message"));
    request.prompt = L(QStringLiteral("Select"));
    // The folder is remembered for each class, so images and videos each open where the last one
    // was picked.
    request.directory = TSFileDialogs::existingDirectoryOr(TSImageElement::mediaDirectory(className));
    request.fileTypes = isVideo ? TSVideoElement::mediaFileTypes() : TSImageElement::mediaFileTypes();
    request.window = m_backgroundView ? m_backgroundView->window() : nullptr;
    QStringList chosen;
    // A function set from outside takes the place of the dialog and gets the same request;
    // returning an empty list means cancelled.
    if (m_openPanel) {
        chosen = m_openPanel(request);
    } else {
        QStringList patterns;
        // The types are bare extensions and become name filters, for example png to *.png.
        for (const QString& type : request.fileTypes)
            patterns << QStringLiteral("*.") + type;
        QFileDialog dialog(request.window, request.title, request.directory,
                           QStringLiteral("%1 (%2)").arg(request.message, patterns.join(QLatin1Char(' '))));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
        dialog.setWindowModality(Qt::WindowModal);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles();
    }
    if (chosen.isEmpty())
        return;
    // Stored only after a choice, so a cancelled dialog leaves the remembered folder alone.
    TSImageElement::setMediaDirectory(className, QFileInfo(chosen.first()).absolutePath());
    image->setSource(QUrl::fromLocalFile(chosen.first()));
}

void TSInspectorController::revealInFinder()
{
    const auto selected = selectedObjects();
    if (selected.isEmpty())
        return;
    // Uses the last selected element, as requestNewSource() does.
    if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(selected.last()))
        RevealFileInFinder(shape->source().toLocalFile(), m_backgroundView ? m_backgroundView->window() : nullptr);
}

void TSInspectorController::chooseLiveInputDidEndWithSelection(const QVariantMap&, int)
{
    // The canvas's live-input editor applies the chosen source itself.
}

bool TSInspectorController::readPercent(const QString& text, double* value)
{
    // The percent sign is required, and blanks around the number and the sign are allowed. "12,5
    // %" gives 0.125, while "50" is refused. A minus sign passes here and is dealt with by the
    // caller's limits.
    static const QRegularExpression form(QStringLiteral("^\\s*(-?\\d+(?:[.,]\\d+)?)\\s*%\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    // The conversion expects a point whatever the language, so a decimal comma is replaced first.
    const double number = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // The pointer may be null when only the form of the text is to be tested.
    if (ok && value)
        *value = number / 100.0;
    return ok;
}

bool TSInspectorController::controlDidFailToFormatString(QLineEdit* control, const QString& string)
{
    // A missing sign is the one mistake that is repaired: "50" becomes "50%". If the text is still
    // no percentage with the sign added, it stays and a beep sounds.
    const QString withPercent = string + QStringLiteral("%");
    if (readPercent(withPercent, nullptr))
        control->setText(withPercent);
    else
        QApplication::beep();
    return true;
}

void TSInspectorController::applyOpacityField()
{
    double value = 0;
    if (!readPercent(m_opacityField->text(), &value)) {
        controlDidFailToFormatString(m_opacityField, m_opacityField->text());
        // Read a second time, because the call above may have completed the text. If not, the
        // refresh puts the element's real value back in the field.
        if (!readPercent(m_opacityField->text(), &value)) {
            refreshControls();
            return;
        }
    }
    // Values outside the range are limited, not refused: 150% becomes 1.0 and -5% becomes 0.
    value = std::clamp(value, 0.0, 1.0);
    // Elements that already have this opacity are skipped, so leaving the field unchanged makes no
    // undo step.
    for (const auto& element : selectedObjects())
        if (element->opacity() != value)
            element->setOpacity(value);
    refreshControls();
}

// ---------------------------------------------------------------- contents table

QTableView* TSInspectorController::contentsTable() const { return m_contentsTable; }

int TSInspectorController::numberOfRowsInTableView() const
{
    const auto slide = contentSlide();
    return slide ? int(slide->displayElements().size()) : 0;
}

void TSInspectorController::reloadContentsTable() { m_contentsModel->reload(); }

void TSInspectorController::deleteSelectedContentsRow()
{
    // The current row and the selected rows are separate things in Qt: the current one has the
    // keyboard and need not be selected.
    const QModelIndex current = m_contentsTable->selectionModel() ? m_contentsTable->selectionModel()->currentIndex() : QModelIndex();
    QModelIndexList rows = m_contentsTable->selectionModel() ? m_contentsTable->selectionModel()->selectedRows() : QModelIndexList();
    const auto slide = contentSlide();
    if (!slide || rows.isEmpty())
        return;
    // One row is deleted even if several are selected: the current one if it is among them, else
    // the first in the list.
    const int row = current.isValid() && m_contentsTable->selectionModel()->isRowSelected(current.row()) ? current.row()
                                                                                                        : rows.first().row();
    const auto element = slide->displayElements().value(row);
    // Locked elements stay, here as well as when rows are dragged to the trash.
    if (!element || element->isLocked())
        return;
    slide->removeDisplayElementsAtIndexes(TSIndexSet(row));
    if (m_canvas)
        if (TSUndoManager* undo = m_canvas->undoManager())
            undo->setActionName(L(QStringLiteral("TS_DELETE")));
    reloadContentsTable();
}

void TSInspectorController::draggingSessionEnded(int operation)
{
    // Copied and cleared before anything else, so the record ends with the drag however it ended.
    // A later drag from elsewhere then finds no rows to move.
    const TSIndexSet rows = m_draggedRowIndexes;
    m_draggedRowIndexes.clear();
    if (operation != DragOperationDelete || rows.isEmpty())
        return;
    // A drag to the trash deletes the elements, not only their rows.
    const auto slide = contentSlide();
    if (!slide)
        return;
    // Locked elements are left out one by one, and the others still go. The rows are removed in a
    // single call, so no index shifts while the rest are still to be removed.
    TSIndexSet removable;
    for (qsizetype row : rows)
        if (const auto element = slide->displayElements().value(row); element && !element->isLocked())
            removable.addIndex(row);
    if (removable.isEmpty())
        return;
    slide->removeDisplayElementsAtIndexes(removable);
    if (m_canvas)
        if (TSUndoManager* undo = m_canvas->undoManager())
            undo->setActionName(L(QStringLiteral("TS_DELETE")));
    reloadContentsTable();
}

// The row does not matter: a drop between any two rows is a move, and a drop on a row is refused.
int TSInspectorController::validateDrop(int, DropOperation operation) const
{
    return operation == DropAbove ? Qt::MoveAction : Qt::IgnoreAction;
}

bool TSInspectorController::acceptDrop(int row, DropOperation operation)
{
    if (operation != DropAbove || m_draggedRowIndexes.isEmpty())
        return false;
    // A copy, because the end of the drag clears the member and the reordering may run after that.
    const TSIndexSet rows = m_draggedRowIndexes;
    // After the view has finished with the drop.
    QTimer::singleShot(0, this, [this, rows, row] { performContentsTableViewDragReorder(rows, row, DropAbove); });
    return true;
}

void TSInspectorController::performContentsTableViewDragReorder(const TSIndexSet& rows, int destinationRow,
                                                                DropOperation operation)
{
    // The reordering runs later than the drop, and the slide may have changed in between. If the
    // last row no longer exists, nothing is moved.
    const auto slide = contentSlide();
    if (!slide || operation != DropAbove || rows.isEmpty() || rows.lastIndex() >= slide->displayElements().size())
        return;
    // Holding the elements in this list keeps them alive between the removal and the insertion
    // below.
    TSDisplaySlide::ElementList moved;
    for (qsizetype row : rows)
        moved.append(slide->displayElements().at(row));
    // The destination counts rows of the old list, so the moved rows above it must be subtracted.
    // With A B C D E, dragging rows 0 and 1 to row 4 gives above = 2 and index 2 in the remaining
    // C D E, which makes C D A B E.
    qsizetype above = 0;
    for (qsizetype row : rows)
        if (row < destinationRow)
            ++above;
    const qsizetype remaining = slide->displayElements().size() - moved.size();
    // The limits keep the index valid for the shortened list, also for a destination below the
    // last row.
    const qsizetype index = std::clamp<qsizetype>(destinationRow - above, 0, remaining);
    TSUndoManager* undo = m_canvas ? m_canvas->undoManager() : slide->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // The moved rows that were selected stay selected where they land.
    const TSIndexSet selected = m_canvas ? m_canvas->selectionIndexes() : TSIndexSet();
    // Worked out before the slide changes, since a removal can change the canvas selection. If
    // only row 1 of the rows 0 and 1 above was selected, it lands at 3, and 3 is the one index
    // noted.
    TSIndexSet landed;
    qsizetype at = index;
    for (qsizetype row : rows) {
        if (selected.contains(row))
            landed.addIndex(at);
        ++at;
    }
    // Removal has to come first, because the index was computed for the list without the moved
    // rows. The group around both steps makes one undo restore the old order.
    slide->removeDisplayElementsAtIndexes(rows);
    slide->insertDisplayElements(moved, TSIndexSet::fromRange(index, moved.size()));
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(L(QStringLiteral("TS_MOVE")));
    }
    if (m_canvas && !landed.isEmpty()) {
        // The selection is read again after the move, and the landed rows are added to whatever is
        // still selected.
        TSIndexSet kept = m_canvas->selectionIndexes();
        kept.addIndexes(landed);
        m_canvas->setSelectionIndexes(kept);
    }
    reloadContentsTable();
}

void TSInspectorController::handleColorWellWillActivate(const TSNotification& notification)
{
    // The only purpose is to end text editing, so without an open editor there is nothing to do.
    if (!m_canvas || !m_canvas->editingView())
        return;
    // Only the editor's own wells: those in the canvas's window.
    bool editorWell = false;
    // Only addresses are compared, so the object of the notification is never used as a well
    // before it is known to be one.
    for (const TSColorWell* well : m_canvas->window()->findChildren<TSColorWell*>())
        editorWell = editorWell || well == notification.object;
    // The inspector can be in another window than the canvas, so its wells are searched
    // separately.
    if (m_backgroundView)
        for (const TSColorWell* well : m_backgroundView->findChildren<TSColorWell*>())
            editorWell = editorWell || well == notification.object;
    if (!editorWell)
        return;
    // This kind of text view goes on editing while the text page is in front, so a colour chosen
    // there can go to the selected characters. For other editors, or on other pages, the editing
    // ends before the well takes over.
    if (qobject_cast<TSColorwellFriendlyTextView*>(m_canvas->editingView()) && m_tabView->currentIndex() == TextPage)
        return;
    m_canvas->stopEditing();
}

#include "moc_TSInspectorController.cpp"
