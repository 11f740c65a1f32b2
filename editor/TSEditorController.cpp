/*
 * Runs the slide editor: builds its three columns, keeps the edited cue, document and slide, and
 * turns menu, tool and keyboard commands into document changes. A slide is chosen through
 * triggerIndexPath(), which resets the selection; the last selected path gives the edited slide,
 * and setEditingSlide() hands that slide to the canvas, the element array and the build list. With
 * a document cue the column reads its data from the presentation view controller, with a bare
 * template document from this object. Notifications and observed properties bring changes made
 * elsewhere back to the thumbnails and the canvas.
 */
#include "TSEditorController.h"
#include "TivDocumentController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLayout>
#include <QSpacerItem>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "TSBezierPathElement.h"
#include "TSCGBackground.h"
#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSDocumentController.h"
#include "TSDocumentCue.h"
#include "TSDocumentSizeControllers.h"
#include "TSEditorLayoutView.h"
#include "TSElementArrayController.h"
#include "TSFileDialogs.h"
#include "TSGraphicView.h"
#include "TSGridPasteboard.h"
#include "TSHTMLShapeElement.h"
#include "TSWebPageSnapshotter.h"
#include "TSImageElement.h"
#include "inspector/TSInspectorController.h"
#include "TSLayoutRenderer.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSOutputFunctions.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSScrollViews.h"
#include "inspector/TSSlideBuildController.h"
#include "TSSlideGrouping.h"
#include "TSTemplateController.h"
#include "TSTemplateDocument.h"
#include "TSTextCrawlerElement.h"
#include "TSTextCrawlerElementSourceEditorObject.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"

using namespace TSUIColor;

Q_LOGGING_CATEGORY(lcEditor, "editor.controller")

namespace {

// The editor's tool rows: the buttons left to right, onto a further line
// where the canvas's column is too narrow for them all, so that each keeps
// its whole title. A stretch takes a line's spare width (what follows it
// stands at the line's right).
class TSToolFlowLayout : public QLayout {
public:
    TSToolFlowLayout() { setSpacing(4); }
    ~TSToolFlowLayout() override
    {
        // A layout owns its items but not the widgets they wrap, so just the items are deleted
        // here; the buttons stay with their parent widget. The loop ends because takeAt() returns
        // null once the list is empty.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addStretch() { addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum)); }
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // QList::value() gives null for an index out of range, which is how QLayout's callers notice
    // the end of the items.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Uses the same line breaking as the real placement, with placing switched off, so the height
    // promised for a width is the height the rows then take.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override
    {
        // All on one line.
        int width = 0;
        int height = 0;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty() && !item->spacerItem()) {
                // A spacing is counted for every button, one more than the line needs: buttons of
                // 60 and 40 with a spacing of 4 give 108, while arrange() fills 104.
                // layoutBackground() takes this width as the room for one line.
                width += item->sizeHint().width() + spacing();
                height = std::max(height, item->sizeHint().height());
            }
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }
    QSize minimumSize() const override
    {
        // The widest button on a line of its own.
        QSize size;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty() && !item->spacerItem())
                size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    void setGeometry(const QRect& rect) override
    {
        // The base class stores the rectangle that geometry() reports; without the call the layout
        // would keep its old one.
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // The lines' height; the items placed when place is set.
    int arrange(const QRect& rect, bool place) const
    {
        // Each turn of the loop below handles one line in two passes. The first finds how many
        // items fit and how tall the line is, the second places them, which needs that height and
        // the spare width to be known beforehand.
        const QRect area = rect.marginsRemoved(contentsMargins());
        int y = area.y();
        qsizetype first = 0;
        while (first < m_items.size()) {
            // The items of this line.
            int width = 0;
            int height = 0;
            qsizetype last = first;
            bool stretch = false;
            for (; last < m_items.size(); ++last) {
                QLayoutItem* item = m_items[last];
                if (item->spacerItem()) {
                    // A spacer takes no width while the line is measured. It belongs to the line
                    // it was reached on, so a button behind it that no longer fits starts at the
                    // left of the next line.
                    stretch = true;
                    continue;
                }
                if (item->isEmpty())
                    continue;
                const int w = item->sizeHint().width();
                // The first button of a line is accepted even when it is wider than the area, so
                // every line holds something. With an area of 100, a spacing of 4 and buttons of
                // 60, 30 and 40, the first two fill 94 and the third would reach 138, so it opens
                // the next line.
                if (width > 0 && width + spacing() + w > area.width())
                    break;
                width += (width > 0 ? spacing() : 0) + w;
                height = std::max(height, item->sizeHint().height());
            }
            if (place) {
                // With an area of 200 and 104 used, a spacer moves what follows it 96 to the
                // right. Each spacer adds the whole spare width, so a line has room for one spacer
                // only.
                const int spare = stretch ? std::max(0, area.width() - width) : 0;
                int x = area.x();
                bool begun = false;
                for (qsizetype i = first; i < last; ++i) {
                    QLayoutItem* item = m_items[i];
                    if (item->spacerItem()) {
                        x += spare;
                        continue;
                    }
                    if (item->isEmpty())
                        continue;
                    x += begun ? spacing() : 0;
                    begun = true;
                    const QSize size = item->sizeHint();
                    // Lower buttons are centred in the height of the tallest one on their line.
                    item->setGeometry(QRect(QPoint(x, y + (height - size.height()) / 2), size));
                    x += size.width();
                }
            }
            // The spacing stands between lines only; the last line adds none, or heightForWidth()
            // would ask for a strip of empty space below.
            y += height + (last < m_items.size() ? spacing() : 0);
            // The second branch keeps the loop moving on even if a line took no item.
            first = last > first ? last : first + 1;
        }
        // The margins were taken off the rectangle at the top and are added again here, as the
        // caller expects the height of the whole layout.
        return y - area.y() + contentsMargins().top() + contentsMargins().bottom();
    }

    QList<QLayoutItem*> m_items;
};

} // namespace

namespace {

std::function<int()>& mainViewTypeProvider()
{
    // A function-local static exists from the first call on, so the provider can be set and read
    // at any time. The reference returned serves both the setter and mainViewType().
    static std::function<int()> provider;
    return provider;
}

using TSLocalized::L;

// The zoom is kept as a factor, 1.5 for 150%. A value of 0 or less stands for fitting the slide to
// the view.
const QString magnificationKey = QStringLiteral("EditorMagnification");

// Opens an undo group that closes, named, when it goes out of scope.
class UndoStep {
public:
    // A null undo manager is allowed and makes the step do nothing. An instance must not be
    // copied, as each copy would close the group once more when it is destroyed.
    UndoStep(TSUndoManager* undo, QString name) : m_undo(undo), m_name(std::move(name))
    {
        if (m_undo)
            m_undo->beginUndoGrouping();
    }
    ~UndoStep()
    {
        if (!m_undo)
            return;
        // The name is given while the group is still open. Doing this in the destructor means that
        // an early return or an exception in the block also leaves a closed, named group.
        m_undo->setActionName(m_name);
        m_undo->endUndoGrouping();
    }

private:
    TSUndoManager* m_undo;
    QString m_name;
};

QList<TSIndexPath> sortedPaths(QList<TSIndexPath> paths)
{
    // Orders by section and then by item. The list was taken by value, so the caller's selection
    // keeps the order in which its paths were added; that order decides which slide is edited.
    std::sort(paths.begin(), paths.end(), [](const TSIndexPath& a, const TSIndexPath& b) {
        return a.section != b.section ? a.section < b.section : a.item < b.item;
    });
    return paths;
}

// The slides on the clipboard, in order; only slides are read. Any program
// may fill the clipboard: data that is no slide is skipped.
QList<std::shared_ptr<TSDisplaySlide>> slidesOnPasteboard(const QMimeData* data)
{
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    const QString type = TSDisplaySlide::pasteboardType();
    for (const TSPasteboardItem& item : TSGridPasteboard::itemsFromMimeData(data)) {
        const auto it = item.dataByType.find(type);
        if (it == item.dataByType.end())
            continue;
        // The try block stands inside the loop so that one unreadable entry costs only itself and
        // the slides after it are still read. A null result is dropped as well.
        try {
            if (auto slide = TSDisplaySlide::initWithPasteboardPropertyList(QString::fromUtf8(it.value()), type))
                slides.append(slide);
        } catch (const TSXMLException& exception) {
            qCWarning(lcEditor) << "a slide on the clipboard cannot be read:" << exception.reason();
        }
    }
    return slides;
}

// The element kinds of the tools, one instance each to make new ones from.
std::shared_ptr<TSShapeElement> prototypeForTool(int tool)
{
    // Every call makes a new instance, and a number that is no tool gives null, which the callers
    // check. buildViews() reads the tooltip from it, and createGraphic() hands it to the canvas as
    // the pattern for the new element.
    switch (tool) {
    case TSEditorController::TextTool: return std::make_shared<TSTextElement>();
    case TSEditorController::ShapeTool: return std::make_shared<TSShapeElement>();
    case TSEditorController::PenTool: return std::make_shared<TSBezierPathElement>();
    case TSEditorController::ImageTool: return std::make_shared<TSImageElement>();
    case TSEditorController::VideoTool: return std::make_shared<TSVideoElement>();
    case TSEditorController::LiveVideoTool: return std::make_shared<TSLiveVideoElement>();
    case TSEditorController::HTMLTool: return std::make_shared<TSHTMLShapeElement>();
    case TSEditorController::CrawlerTool: return std::make_shared<TSTextCrawlerElement>();
    default: return nullptr;
    }
}

// The slide column: Edit > Cut, Copy, Paste and Delete act on its slides.
class EditorColumnView : public TSEditorLayoutView, public TSEditActionTarget {
public:
    // The plain pointer is enough because the controller's destructor deletes the background view
    // and with it this column, so the column does not outlive the controller.
    explicit EditorColumnView(TSEditorController* controller) : m_controller(controller) {}
    bool validateEditAction(TSEditAction action) const override { return m_controller->validateColumnEditAction(action); }
    void performEditAction(TSEditAction action) override { m_controller->performColumnEditAction(action); }

private:
    TSEditorController* m_controller;
};

} // namespace

// ---------------------------------------------------------------- set-up

void TSEditorController::setMainViewTypeProvider(std::function<int()> provider) { mainViewTypeProvider() = std::move(provider); }

// Without a provider the type is 0. triggerNext() and triggerPrevious() then walk the groups of
// the arrangement, and viewValidateDrop() refuses every drop.
int TSEditorController::mainViewType() { return mainViewTypeProvider() ? mainViewTypeProvider()() : 0; }

TSEditorController::TSEditorController(QObject* parent) : QObject(parent)
{
    TSColorwellFriendlyTextView::install();
    // The views come before the observers because several handlers below use m_layoutView without
    // checking it.
    buildViews();

    auto& center = TSNotificationCenter::defaultCenter();
    auto on = [&](const QString& name, std::function<void(const TSNotification&)> handler) {
        // The null object subscribes to the name from any sender; a handler that cares about the
        // sender compares it itself. The handlers capture this, so the tokens must go before the
        // views do, as the destructor sees to.
        m_notificationTokens.push_back(center.addObserverForName(name, nullptr, std::move(handler)));
    };
    for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
        on(name, [this](const TSNotification& n) {
            // The first test matters when no document is open: undoManager() is then null, and a
            // notification without an object would otherwise match it.
            if (n.object && n.object == undoManager()) {
                m_layoutView->invalidateCache();
                m_layoutView->resize();
            }
        });
    for (const char* name : {"TSGraphicViewDidChangeFont", "TSGraphicViewDidChangeFontAttributes"})
        on(QString::fromLatin1(name), [this](const TSNotification&) {
            const auto slide = editingSlide();
            if (!slide)
                return;
            postNotificationForSlidesModified({slide}, m_selectedIndexPaths);
            if (!m_selectedIndexPaths.isEmpty())
                updateUI();
        });
    on(QStringLiteral("TSDidUpdateContent"), [this](const TSNotification&) { updateLayoutView(); });
    on(QStringLiteral("SlideNeedsUpdate"), [this](const TSNotification&) { slidesNeedUpdate(true); });
    // The slide layer cleared: the copy Show put there is gone from the output.
    for (const char* name : {"TSClearSlidesNotification", "TSClearAllNotification"})
        on(QString::fromLatin1(name), [this](const TSNotification&) {
            // The pointer is emptied before the timers are stopped, so a second clear that arrives
            // meanwhile finds nothing left to stop.
            if (const auto shown = std::exchange(m_shownSlide, nullptr))
                shown->stopTimers();
        });
    on(QStringLiteral("TSColorPanelActivated"), [this](const TSNotification&) { forceStopEditing(); });
    on(QStringLiteral("TSGraphicViewDidChangeElementAttribute"), [this](const TSNotification&) {
        if (editingSlide() && !m_selectedIndexPaths.isEmpty())
            updateUI();
    });
    on(TSColorwellFriendlyTextView::optionReturnNotification, [this](const TSNotification& n) { handleOptionReturnKeypress(n); });
    on(TSColorwellFriendlyTextView::shiftReturnNotification, [this](const TSNotification& n) { handleShiftReturnKeypress(n); });

    // The output colour shows behind the slides: thumbnails and canvas follow it.
    if (auto settings = TSDisplaySettingsController::sharedController().displaySettings())
        m_screenColorObservation = settings->observe(QStringLiteral("screenColor"), TSKeyValueObservingOption::New,
                                                     [this](const TSKeyValueChange&) {
                                                         if (editingSlide() && !m_selectedIndexPaths.isEmpty())
                                                             updateUI();
                                                         if (m_canvasView)
                                                             m_canvasView->refreshCanvas();
                                                     });

    // The presentation view controller is the column's data source from the start.
    // setEditingTemplateDocument() puts this object in its place for a document, and
    // setEditingDocumentCue() switches back when the document belongs to a cue.
    m_presentationViewController = new TSPresentationViewController(this);
    m_presentationViewController->setDelegate(this);
    m_presentationViewController->setLayoutView(m_layoutView);
    m_layoutView->setDataSource(m_presentationViewController);
    m_layoutView->setTriggerDelegate(this);
}

TSEditorController::~TSEditorController()
{
    // Observers go first: their handlers use the views and the document, and must not run while
    // these are being taken apart.
    m_notificationTokens.clear();
    m_screenColorObservation.invalidate();
    m_documentObservations.clear();
    m_slideColorObservation.invalidate();
    // The column outlives these lines until the background view is deleted, so it is told to
    // forget its data source and trigger delegate before that.
    if (m_layoutView) {
        m_layoutView->setDataSource(nullptr);
        m_layoutView->setTriggerDelegate(nullptr);
    }
    // The source sheet may hang on another window: it goes with the editor.
    if (m_liveVideoSelector) {
        // The delegate is cleared before the deletion so that the selector cannot call back into a
        // half-destroyed editor. If the selector was placed in a sheet, the whole sheet window is
        // deleted and takes the selector with it; otherwise the selector alone is deleted, since
        // the top window belongs to somebody else.
        m_liveVideoSelector->setDelegate(nullptr);
        QWidget* top = m_liveVideoSelector->QWidget::window();
        if (top->objectName() == QLatin1String("liveVideoDeviceSheet"))
            delete top;
        else
            delete m_liveVideoSelector.data();
    }
    delete m_backgroundView;
}

QWidget* TSEditorController::backgroundView() const { return m_backgroundView; }

TSEditorLayoutView* TSEditorController::layoutView() const { return m_layoutView; }

QWidget* TSEditorController::showButtonBackgroundView() const { return m_showButtonBackgroundView; }

void TSEditorController::buildViews()
{
    // Created without a parent. The program that shows the editor can place it anywhere, and the
    // destructor deletes it through m_backgroundView.
    auto* background = new QWidget;
    background->setObjectName(QStringLiteral("TivSlideEditor"));
    background->setAutoFillBackground(true);
    QPalette palette = background->palette();
    palette.setColor(QPalette::Window, tsDarkGrayColor());
    background->setPalette(palette);
    // The background has no layout of its own. Its resize and show events reach eventFilter(),
    // which has layoutBackground() place the banner, the split view and the empty-editor label.
    background->installEventFilter(this);
    m_backgroundView = background;

    m_editorBannerBackground = new TSCGBackground(background);
    m_editorBannerBackground->setObjectName(QStringLiteral("editorBannerBackground"));
    m_editorBannerLabel = new QLabel(m_editorBannerBackground);
    m_editorBannerLabel->setObjectName(QStringLiteral("editorBannerTitle"));
    m_editorBannerLabel->setAlignment(Qt::AlignCenter);
    QFont bannerFont = m_editorBannerLabel->font();
    bannerFont.setBold(true);
    m_editorBannerLabel->setFont(bannerFont);
    auto* bannerLayout = new QHBoxLayout(m_editorBannerBackground);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->addWidget(m_editorBannerLabel);
    m_editorBannerBackground->hide();

    m_noEditorAvailable = new QLabel(tr("Nothing is open in the editor."), background);
    m_noEditorAvailable->setObjectName(QStringLiteral("noEditorAvailable"));
    static_cast<QLabel*>(m_noEditorAvailable)->setAlignment(Qt::AlignCenter);

    m_editorSplitView = new QSplitter(Qt::Horizontal, background);
    m_editorSplitView->setObjectName(QStringLiteral("editorSplitView"));
    m_editorSplitView->setChildrenCollapsible(false);

    // The slide column and its add button.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("slideToolView"));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_layoutScrollView = new QScrollArea;
    m_layoutScrollView->setObjectName(QStringLiteral("layoutScrollView"));
    // The column sets its own size through its resize() call, so the scroll area must not stretch
    // it to the viewport.
    m_layoutScrollView->setWidgetResizable(false);
    m_layoutScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layoutView = new EditorColumnView(this);
    m_layoutView->setObjectName(QStringLiteral("editorLayoutView"));
    m_layoutView->setBackgroundColor(QColor::fromRgbF(0.25f, 0.25f, 0.25f, 1.0f));
    // Slides are reordered by dragging them in the column; the data source
    // decides what a drop does.
    m_layoutView->setAcceptDrops(true);
    m_layoutScrollView->setWidget(m_layoutView);
    columnLayout->addWidget(m_layoutScrollView, 1);
    m_addSlideBtn = new QPushButton(QStringLiteral("+"));
    m_addSlideBtn->setObjectName(QStringLiteral("addSlideBtn"));
    m_addSlideBtn->setToolTip(tr("Add a slide"));
    connect(m_addSlideBtn, &QPushButton::clicked, this, &TSEditorController::addNewSlide);
    columnLayout->addWidget(m_addSlideBtn);
    column->setMinimumWidth(160);
    m_editorSplitView->addWidget(column);

    // The canvas with its tools.
    auto* middle = new QWidget;
    middle->setObjectName(QStringLiteral("elementToolView"));
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    auto* tools = new QWidget;
    tools->setObjectName(QStringLiteral("toolButtonMatrix"));
    // Two rows: the tools that add elements, then the document's controls, so that a small screen shows
    // every title whole.
    auto* toolRows = new QVBoxLayout(tools);
    toolRows->setContentsMargins(4, 4, 4, 4);
    toolRows->setSpacing(4);
    auto* toolsLayout = new TSToolFlowLayout;
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolRows->addLayout(toolsLayout);
    m_toolButtonMatrix = new QButtonGroup(this);
    // An exclusive group would not let its checked button be unchecked. The tools work like push
    // buttons: createGraphic() and the drawing-mode handler clear them again, and the pen stays
    // down while drawing lasts.
    m_toolButtonMatrix->setExclusive(false);
    // Both arrays are indexed by the tool constants, so their order must follow that enumeration.
    // A new tool needs an entry in each of them and a case in prototypeForTool().
    const char* toolNames[ToolCount] = {"text", "shape", "pen", "image", "video", "liveVideo", "html", "crawler"};
    const QString toolTitles[ToolCount] = {tr("Text"), tr("Shape"), tr("Pen"), tr("Image"), tr("Video"),
                                           tr("Live Video"), tr("Web"), tr("Crawler")};
    for (int tool = 0; tool < ToolCount; ++tool) {
        auto* button = new QToolButton(tools);
        button->setObjectName(QStringLiteral("tool_") + QString::fromLatin1(toolNames[tool]));
        button->setText(toolTitles[tool]);
        button->setCheckable(true);
        const auto prototype = prototypeForTool(tool);
        button->setToolTip(prototype ? prototype->toolTip() : QString());
        // The tool number is the button's id, which idClicked passes on to createGraphic() and
        // toolButton() uses to find the button.
        m_toolButtonMatrix->addButton(button, tool);
        toolsLayout->addWidget(button);
    }
    connect(m_toolButtonMatrix, &QButtonGroup::idClicked, this, [this](int tool) { createGraphic(tool); });

    m_liveDataPopUpButton = new QToolButton(tools);
    m_liveDataPopUpButton->setObjectName(QStringLiteral("liveDataPopUpButton"));
    m_liveDataPopUpButton->setText(tr("Data Link"));
    m_liveDataPopUpButton->setPopupMode(QToolButton::InstantPopup);
    m_dataLinkMenu = new QMenu(m_liveDataPopUpButton);
    m_dataLinkMenu->setObjectName(QStringLiteral("dataLinkMenu"));
    m_liveDataPopUpButton->setMenu(m_dataLinkMenu);
    // Hidden until its menu has entries; updateElementButtonVisibility() decides that.
    m_liveDataPopUpButton->hide();
    toolsLayout->addWidget(m_liveDataPopUpButton);
    // From here on toolsLayout is the second row. The transitionButton lambda below captures the
    // variable by reference, so its buttons land in this row too.
    toolsLayout = new TSToolFlowLayout;
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolRows->addLayout(toolsLayout);

    m_zoomPopUpButton = new QComboBox(tools);
    m_zoomPopUpButton->setObjectName(QStringLiteral("zoomPopUpButton"));
    m_zoomPopUpButton->addItem(tr("Fit"), 0);
    for (int tag : {25, 50, 75, 100, 150, 200, 400})
        m_zoomPopUpButton->addItem(QStringLiteral("%1%").arg(tag), tag);
    // The activated signal comes from the user's choice only. When
    // restoreLastCanvasMagnification() selects an item in code, the stored zoom is not written
    // again.
    connect(m_zoomPopUpButton, &QComboBox::activated, this,
            [this](int index) { setMagnificationAction(m_zoomPopUpButton->itemData(index).toInt()); });
    toolsLayout->addWidget(m_zoomPopUpButton);

    m_documentSizePopupButton = new QComboBox(tools);
    m_documentSizePopupButton->setObjectName(QStringLiteral("documentSizePopupButton"));
    updateDocumentSizeMenu();
    // Here too the signal is the user's alone, so selectDocumentSizeItem() can show the present
    // size without resizing the document.
    connect(m_documentSizePopupButton, &QComboBox::activated, this,
            [this](int index) { changeDocumentSize(m_documentSizePopupButton->itemData(index).toInt()); });
    toolsLayout->addWidget(m_documentSizePopupButton);

    // The document's and the slide's transition, each with a chooser of its own.
    auto transitionButton = [&](const char* name, const QString& title, const QString& tip) {
        auto* button = new QToolButton(tools);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(title);
        button->setToolTip(tip);
        button->setEnabled(false);
        toolsLayout->addWidget(button);
        return button;
    };
    m_transitionPopupButton = transitionButton("transitionPopupButton", tr("Transition"), tr("The document's transition"));
    m_slideTransitionPopupButton =
        transitionButton("slideTransitionPopupButton", tr("Slide Transition"), tr("The edited slide's transition"));
    m_transitionController = TSTransitionController::mainTransitionController(this);
    m_transitionController->setTransitionPopUpButton(m_transitionPopupButton);
    m_slideTransitionController = TSTransitionController::mainTransitionController(this);
    m_slideTransitionController->setTransitionPopUpButton(m_slideTransitionPopupButton);
    m_transitionController->setBindingAgent({});
    m_slideTransitionController->setBindingAgent({});

    auto* showBackground = new TSCGBackground(tools);
    showBackground->setObjectName(QStringLiteral("showButtonBackgroundView"));
    auto* showLayout = new QHBoxLayout(showBackground);
    showLayout->setContentsMargins(2, 2, 2, 2);
    auto* show = new QPushButton(tr("Show"), showBackground);
    show->setObjectName(QStringLiteral("showSelectedSlide"));
    show->setToolTip(tr("Show the edited slide on the output"));
    connect(show, &QPushButton::clicked, this, &TSEditorController::showSelectedSlide);
    showLayout->addWidget(show);
    m_showButton = show;
    m_showButtonBackgroundView = showBackground;
    // The spacer takes the spare width of its line and so puts the Show button at the right edge.
    toolsLayout->addStretch();
    toolsLayout->addWidget(showBackground);
    middleLayout->addWidget(tools);

    m_canvasScrollView = new TSMagnifyingScrollView;
    m_canvasScrollView->setObjectName(QStringLiteral("canvasScrollView"));
    m_canvasView = new TSGraphicView;
    m_canvasView->setObjectName(QStringLiteral("canvasView"));
    m_canvasScrollView->setDocumentView(m_canvasView);
    // The element array is made before the build list and the inspector further down, as both are
    // constructed on it. The canvas, the build list and the inspector thus work on the same
    // elements and the same selection.
    m_elementArrayController = new TSElementArrayController(this);
    m_canvasView->setDisplayElementsArrayController(m_elementArrayController);
    m_crawlerSourceEditor = std::make_unique<TSTextCrawlerElementSourceEditorObject>();
    m_canvasView->setTextCrawlerSourceEditor([this](const std::shared_ptr<TSTextCrawlerElement>& element, bool isNew) {
        // The window is looked up at each call because the editor's background may have been moved
        // into another window since it was built.
        m_crawlerSourceEditor->setMainWindowForModal(m_backgroundView ? m_backgroundView->window() : nullptr);
        m_crawlerSourceEditor->setIsNew(isNew);
        m_crawlerSourceEditor->editSourceForElement(element);
    });
    connect(m_canvasView, &TSGraphicView::drawingModeChanged, this, [this](int mode) {
        // The pen button follows the canvas's mode, whoever changed it. Once the mode is back at 0
        // all tool buttons are released.
        toolButton(PenTool)->setChecked(mode != 0);
        if (mode == 0)
            for (QAbstractButton* b : m_toolButtonMatrix->buttons())
                b->setChecked(false);
    });
    connect(m_canvasView, &TSGraphicView::selectionChanged, this, [this](const TSIndexSet&) {
        if (editingSlide() && !m_selectedIndexPaths.isEmpty())
            updateUI();
    });
    // A resized canvas area is fitted again only while no fixed zoom is stored; with 150% stored,
    // the slide keeps that size and the scroll view scrolls.
    connect(m_canvasScrollView, &TSMagnifyingScrollView::frameChanged, this, [this] {
        if (TSUserDefaults::standardUserDefaults().doubleForKey(magnificationKey) <= 0)
            m_canvasScrollView->zoomToFit();
    });
    middleLayout->addWidget(m_canvasScrollView, 1);
    // A click on the grey area around the slide is a click on an empty place
    // of the canvas: the canvas takes the keyboard and nothing stays selected.
    m_canvasScrollView->viewport()->installEventFilter(this);
    m_editorSplitView->addWidget(middle);

    // The inspector's place.
    m_inspectorScrollView = new QScrollArea;
    m_inspectorScrollView->setObjectName(QStringLiteral("inspectorScrollView"));
    m_inspectorScrollView->setWidgetResizable(true);
    m_inspectorView = new TSCGBackground;
    m_inspectorView->setObjectName(QStringLiteral("inspectorView"));
    m_inspectorView->setFillColor(tsMediumDarkGrayColor());
    auto* inspectorLayout = new QVBoxLayout(m_inspectorView);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    // Made before the inspector because its view is handed to the inspector right after.
    m_slideBuildController = new TSSlideBuildController(m_elementArrayController, this);
    m_inspectorController = new TSInspectorController(m_elementArrayController, m_canvasView, this);
    m_inspectorController->setSlideBuildView(m_slideBuildController->view());
    inspectorLayout->addWidget(m_inspectorController->view());
    m_inspectorScrollView->setWidget(m_inspectorView);
    // Wide enough for the page selector's titles and the pages' fields.
    m_inspectorScrollView->setMinimumWidth(260);
    m_editorSplitView->addWidget(m_inspectorScrollView);
    // The canvas column, index 1, takes the width that is left when the window grows; the slide
    // column and the inspector keep theirs.
    m_editorSplitView->setStretchFactor(1, 1);

    // Comes last, as it touches the split view, the label and the banner, which all have to exist
    // by then.
    prepareViewLayout();
}

bool TSEditorController::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed here; it goes on to the background, which still has to process its
    // own resize.
    if (watched == m_backgroundView && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutBackground();
    if (m_canvasScrollView && watched == m_canvasScrollView->viewport() && m_canvasView &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_canvasView->setFocus(Qt::MouseFocusReason);
        // Shift or Control held keeps the selection, so a missed click while adding elements to it
        // does not lose it. The event is consumed either way, and the scroll view does not see the
        // press.
        if (!(static_cast<QMouseEvent*>(event)->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            m_canvasView->deselectAll();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TSEditorController::layoutBackground()
{
    if (!m_backgroundView)
        return;
    const QRect bounds = m_backgroundView->rect();
    // The height of 32 must agree with the top distance in setShowEditorBanner(), or the banner
    // would cover the columns or leave a gap.
    m_editorBannerBackground->setGeometry(0, 0, bounds.width(), 32);
    m_editorBannerBackground->setVisible(m_showEditorBanner);
    const int top = int(m_topConstraint);
    const QRect area(0, top, bounds.width(), std::max(0, bounds.height() - top));
    // The canvas's column keeps its tools on their lines where the editor has
    // the room (its other columns at their least), else all the room there
    // is, its tools onto more lines rather than cut.
    if (auto* middle = m_editorSplitView->findChild<QWidget*>(QStringLiteral("elementToolView"));
        middle && m_editorSplitView->count() == 3) {
        // The width that the two splitter handles and the outer columns need at least. With 5 per
        // handle and columns of 160 and 260 this is 430.
        int others = m_editorSplitView->handleWidth() * 2;
        for (int i : {0, 2})
            others += std::max(m_editorSplitView->widget(i)->minimumSizeHint().width(),
                               m_editorSplitView->widget(i)->minimumWidth());
        const QWidget* tools = middle->findChild<QWidget*>(QStringLiteral("toolButtonMatrix"));
        const int oneLine = tools ? tools->sizeHint().width() : 0;
        // In an area of 1000, with 430 for the others, 570 are left. Tools that need 700 on one
        // line get a minimum of 570 and wrap; in an area of 1300 they get their 700 and no more,
        // so the splitter can still be moved. The lower limit of 0 covers an editor narrower than
        // its outer columns.
        middle->setMinimumWidth(std::clamp(area.width() - others, 0, oneLine));
    }
    m_editorSplitView->setGeometry(area);
    m_noEditorAvailable->setGeometry(area);
}

void TSEditorController::prepareViewLayout()
{
    // Without a document the label takes the place of the three columns. Both have the same
    // rectangle, so exactly one of them is shown.
    const bool open = editedDocument() != nullptr;
    m_editorSplitView->setVisible(open);
    m_noEditorAvailable->setVisible(!open);
    layoutBackground();
}

QAbstractButton* TSEditorController::toolButton(int tool) const { return m_toolButtonMatrix->button(tool); }

// ---------------------------------------------------------------- editor types and banner

void TSEditorController::setShowEditorBanner(bool show)
{
    m_showEditorBanner = show;
    m_topConstraint = show ? 32.0 : 0.0;
    layoutBackground();
}

void TSEditorController::setEditorType(int type)
{
    m_editorType = type;
    m_layoutView->setDisplayType(type);
    // The flags are set back to their defaults first, because the same controller can change from
    // one type to another. The cases then state just what differs, and a case without a title ends
    // up without a banner.
    m_canAddSlides = true;
    m_canShowAll = true;
    m_canShowTransitionElements = true;
    m_canShowSocialItems = false;
    QString title;
    QColor color;
    switch (type) {
    case 1: break;
    case 2:
        title = L("TS_PROPS_EDITOR", "Props Editor");
        color = tsPropsColor();
        break;
    case 3:
        title = L("TS_MASK_EDITOR", "Mask Editor");
        color = tsMaskColor();
        m_canShowAll = false;
        break;
    case 6:
        title = L("TS_SOCIAL_EDITOR", "Social Media Template Editor");
        color = tsSocialColor();
        m_canShowAll = false;
        m_canShowSocialItems = true;
        break;
    case 9:
        title = L("TS_TEMPLATE_EDITOR", "Template Editor");
        color = tsTemplateColor();
        m_canShowAll = false;
        break;
    case 15:
        title = L("TS_PLAYERSEDITOR", "Players Template Editor");
        color = tsMediumGrayColor();
        m_canShowAll = false;
        break;
    case 16:
        title = L("TS_PROPS_EDITOR", "Props Editor");
        color = tsPropsColor();
        m_canShowAll = false;
        break;
    default: break;
    }
    m_editorBannerTitle = title;
    m_editorBannerColor = color;
    // An invalid colour means there is no title either, so the banner is hidden below and its old
    // fill does not matter.
    if (color.isValid())
        m_editorBannerBackground->setFillColor(color);
    m_editorBannerLabel->setText(title);
    QPalette palette = m_editorBannerLabel->palette();
    palette.setColor(QPalette::WindowText, m_editorBannerTextColor);
    m_editorBannerLabel->setPalette(palette);
    setShowEditorBanner(!title.isEmpty());
    // This type has fixed keys rather than the labels of a cue. The menu is cleared first so that
    // setting the type again does not list them twice. The null argument tells
    // updateDataLinkMenu() to leave the labels alone and only connect the items.
    if (type == 6) {
        TSDataLinkMenu::clear(m_dataLinkMenu);
        for (const char* name : {"Social Text", "Social Name", "Social Screen Name", "Social Date", "Social Image Profile",
                                 "Social Image Media", "Social Custom"})
            TSDataLinkMenu::addKeyItem(m_dataLinkMenu, QString::fromLatin1(name), QString::fromLatin1(name));
        updateDataLinkMenu(nullptr);
    }
    updateElementButtonVisibility();
    m_addSlideBtn->setVisible(m_canAddSlides);
}

// ---------------------------------------------------------------- entering and leaving

void TSEditorController::setTriggeredIndexPath(const std::optional<TSIndexPath>& path) { m_triggeredIndexPath = path; }

void TSEditorController::editObject(const std::shared_ptr<TSObject>& object)
{
    // The old slide and cue are released before the new object is looked at, so the canvas holds
    // nothing of the previous document while the next one is set up. An object that is neither a
    // cue nor a template document leaves the editor empty.
    setEditingSlide(nullptr);
    setEditingDocumentCue(nullptr);
    if (auto cue = std::dynamic_pointer_cast<TSDocumentCue>(object))
        setEditingDocumentCue(cue);
    else if (auto document = std::dynamic_pointer_cast<TSTemplateDocument>(object))
        setEditingTemplateDocument(document);
    prepareViewLayout();
    // The scroll position is set on the next pass of the event loop, after the inspector has laid
    // out its pages for the new slide; set now, it could be changed again by that layout.
    if (editingSlide())
        QTimer::singleShot(0, this, [this] {
            if (m_inspectorScrollView)
                m_inspectorScrollView->verticalScrollBar()->setValue(0);
        });
}

void TSEditorController::setEditingDocumentCue(const std::shared_ptr<TSDocumentCue>& cue)
{
    // Stored before the document is set, because setEditingTemplateDocument() tests for a cue.
    // With one it does not trigger a slide itself; that has to wait until the represented object
    // below is known.
    m_editingDocumentCue = cue;
    if (cue) {
        setEditingTemplateDocument(cue->document());
        // setEditingTemplateDocument() has just made this object the data source. For a cue the
        // slides are shown by group, which the presentation view controller provides, so it is put
        // back here.
        m_layoutView->setDataSource(m_presentationViewController);
        m_presentationViewController->setRepresentedObject(cue);
        if (auto presentation = cue->document()) {
            presentation->setDocumentSizeMatchesOutputResolution(QSizeF(presentation->width(), presentation->height()) == OutputDocumentSize());
            m_documentSizeMatchesOutputResolution = presentation->documentSizeMatchesOutputResolution();
        }
        updateDataLinkMenu(m_dataLinkMenu);
        // A document opened before the cue knew its grid source selects now.
        if (m_triggeredIndexPath && !editingSlide() && slideAtIndexPath(*m_triggeredIndexPath))
            triggerIndexPath(*m_triggeredIndexPath);
        m_layoutView->resize();
    } else {
        // The view controller lets go of the cue first; setting no document then clears the
        // selection and lays out an empty column.
        m_presentationViewController->setRepresentedObject(nullptr);
        setEditingTemplateDocument(nullptr);
    }
    updateElementButtonVisibility();
}

void TSEditorController::setEditingTemplateDocument(const std::shared_ptr<TSTemplateDocument>& document)
{
    // The observers of the previous document are dropped first, so a late size change there cannot
    // resize the canvas of the new one.
    m_documentObservations.clear();
    m_transitionController->setBindingAgent({});
    // The edited document is the program's current one while it is edited.
    auto& documents = TivDocumentController::sharedDocumentController();
    // The current document is withdrawn only if it is still the one this editor had set; another
    // one may have become current in the meantime. The previous document is read from
    // m_editingTemplateDocument, so this has to run before the member is overwritten.
    if (document)
        documents.setCurrentDocument(document);
    else if (const auto previous = m_editingTemplateDocument.lock(); previous && documents.currentDocument() == previous)
        documents.setCurrentDocument(nullptr);
    m_editingTemplateDocument = document;
    // The paths belong to the old document and may name no slide in the new one. Both copies of
    // the selection, here and in the view controller, are emptied.
    m_selectedIndexPaths.clear();
    m_presentationViewController->setSelectedIndexPaths({});
    prepareViewLayout();
    if (!document) {
        m_layoutView->setDataSource(m_presentationViewController);
        m_layoutView->invalidateCache();
        m_layoutView->resize();
        return;
    }
    m_layoutView->setDataSource(this);
    if (auto presentation = std::dynamic_pointer_cast<TSPresentationDocument>(document))
        if (auto transition = presentation->transitionObject())
            m_transitionController->setBindingAgent({transition});
    updateCanvasWithDocument(document);
    // The canvas frame and the thumbnails depend on the document's size, so both dimensions are
    // watched. The handler asks for the edited document anew instead of capturing it, which keeps
    // the observer from holding the document alive.
    for (const char* key : {"width", "height"})
        m_documentObservations.push_back(document->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                           [this](const TSKeyValueChange&) {
                                                               if (auto d = editedDocument()) {
                                                                   updateCanvasWithDocument(d);
                                                                   m_layoutView->invalidateCache();
                                                                   m_layoutView->resize();
                                                               }
                                                           }));
    m_layoutView->invalidateCache();
    m_layoutView->resize();
    m_canvasView->prepareToDisplayNewDocument();
    m_documentSizeMatchesOutputResolution = QSizeF(document->width(), document->height()) == OutputDocumentSize();
    // A slide that was triggered before the document opened is selected now. With a cue this is
    // left to setEditingDocumentCue(), since the path refers to groups that are not set up yet.
    if (m_triggeredIndexPath && !editingDocumentCue())
        triggerIndexPath(*m_triggeredIndexPath);
}

void TSEditorController::setEditingSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    // Setting the same slide again returns before the canvas is touched.
    // updateEditingSlideFromSelection() runs after every addition to the selection, so this case
    // is common and should not disturb an edit in progress.
    if (slide == editingSlide() && (slide || m_editingSlide.expired()))
        return;
    // The colour observer and the transition chooser still refer to the old slide and are released
    // before the new one is stored. A slide without a transition leaves the chooser unbound.
    m_slideColorObservation.invalidate();
    m_slideTransitionController->setBindingAgent({});
    m_editingSlide = slide;
    if (slide && slide->transitionObject())
        m_slideTransitionController->setBindingAgent({slide->transitionObject()});
    if (slide)
        m_slideColorObservation = slide->observe(QStringLiteral("dynamicBackgroundColor"), TSKeyValueObservingOption::New,
                                                 [this](const TSKeyValueChange&) { slidesNeedUpdate(true); });
    // The canvas, the element array and the build list must hold the same slide, since they share
    // its elements and their selection. All three are also told when there is no slide.
    if (m_canvasView)
        m_canvasView->setCurrentSlide(slide);
    m_elementArrayController->setContent(slide);
    if (m_slideBuildController)
        m_slideBuildController->setEditingSlide(slide);
}

void TSEditorController::toggleEditor()
{
    // The document is finished and saved before the handler runs, as the handler may take the
    // editor off the screen.
    finishEditing();
    if (m_leaveHandler)
        m_leaveHandler();
}

void TSEditorController::finishEditing()
{
    // Observers of a cue's document are told that it changed as a whole; the notification carries
    // no list of slides, unlike the one from postNotificationForSlidesModified().
    if (auto cue = editingDocumentCue())
        if (auto document = cue->document())
            TSNotificationCenter::defaultCenter().post(TSDisplaySlide::TSDocumentDidChange, document.get());
    forceStopEditing();
    if (auto document = editedDocument()) {
        // A document without a file URL has nowhere to go and is not saved. A failed save is
        // logged, and leaving the editor continues.
        TSError error;
        if (!document->fileURL().isEmpty() && !document->saveDocument(&error))
            qCWarning(lcEditor) << "the edited document could not be saved:" << error.localizedDescription();
    }
}

std::shared_ptr<TSTemplateDocument> TSEditorController::editedDocument() const
{
    if (auto cue = editingDocumentCue())
        return cue->document();
    return editingTemplateDocument();
}

TSUndoManager* TSEditorController::undoManager() const
{
    // Null while no document is open; callers either check this or have checked the document
    // before.
    const auto document = editedDocument();
    return document ? document->undoManager() : nullptr;
}

bool TSEditorController::isEditingObject() const
{
    return m_canvasView && editingSlide() && !m_canvasView->selectionIndexes().isEmpty();
}

void TSEditorController::updateElementButtonVisibility()
{
    m_liveDataPopUpButton->setVisible(!m_dataLinkMenu->actions().isEmpty());
}

// ---------------------------------------------------------------- updates

void TSEditorController::updateUI()
{
    // Drops the cached thumbnails before the layout, so the slides are drawn anew.
    // updateLayoutView() by itself keeps the cache and suits changes that do not alter a slide's
    // picture.
    m_layoutView->invalidateCache();
    updateLayoutView();
}

void TSEditorController::updateLayoutView() { m_layoutView->resize(); }

void TSEditorController::slidesNeedUpdate(bool invalidateEditedSlide)
{
    // The selected paths are redrawn in any case. The edited slide is listed as invalid only when
    // its picture changed; a new label, as in addSlideLabel(), can do with the cached one.
    QList<TSGridItem> invalidating;
    if (invalidateEditedSlide)
        if (auto slide = editingSlide())
            invalidating.append(slide);
    m_layoutView->displayInRectForIndexPaths(m_selectedIndexPaths, invalidating);
}

void TSEditorController::postNotificationForSlidesModified(const QList<std::shared_ptr<TSDisplaySlide>>& slides,
                                                           const QList<TSIndexPath>& paths)
{
    const auto document = editedDocument();
    // Objects and UUIDs are parallel lists, one entry for each slide. The paths form a list of
    // their own and may differ in length: the font handler passes the edited slide along with
    // every selected path. A path is sent as a pair, so section 1, item 4 becomes {1, 4}.
    QVariantList objects, uuids, indexPaths;
    for (const auto& slide : slides) {
        objects.append(QVariant::fromValue(slide));
        uuids.append(slide->UUID());
    }
    for (const TSIndexPath& path : paths)
        indexPaths.append(QVariant::fromValue(QList<qint64>{path.section, path.item}));
    TSNotificationCenter::defaultCenter().post(TSDisplaySlide::TSDocumentDidChange, document.get(),
                                               {{QStringLiteral("slidesModifiedObjects"), objects},
                                                {QStringLiteral("slidesModifiedUUIDs"), uuids},
                                                {QStringLiteral("slidesModifiedIndexPaths"), indexPaths}});
}

void TSEditorController::addSlideLabel(const QString& title)
{
    if (auto slide = editingSlide()) {
        slide->setLabel(title);
        slidesNeedUpdate(false);
    }
}

// ---------------------------------------------------------------- the slide column's data

QList<std::shared_ptr<TSDisplaySlide>> TSEditorController::currentDocSlides() const
{
    // With a cue the slides come in the order of its selected arrangement, which can differ from
    // the document's own order.
    if (auto cue = editingDocumentCue()) {
        const auto document = cue->document();
        return document ? document->slidesForArrangementUUID(cue->selectedArrangementID()) : QList<std::shared_ptr<TSDisplaySlide>>{};
    }
    const auto document = editingTemplateDocument();
    return document ? document->slides() : QList<std::shared_ptr<TSDisplaySlide>>{};
}

QList<std::shared_ptr<TSSlideGroupingBase>> TSEditorController::groupsForArrangement() const
{
    // Stays empty when no cue is edited, so callers that walk the groups find nothing to step to
    // in a bare template document.
    QList<std::shared_ptr<TSSlideGroupingBase>> groups;
    if (auto cue = editingDocumentCue())
        for (const auto& group : cue->groupsInSelectedArrangement())
            groups.append(group);
    return groups;
}

std::shared_ptr<TSDisplaySlide> TSEditorController::slideAtIndexPath(const TSIndexPath& path) const
{
    // The one place where a path is checked against the document. Any section or item out of range
    // gives null, and the stepping, menu and clipboard code relies on that to ask whether a slide
    // exists. Without a cue there is a single run of slides and the section is ignored.
    if (auto cue = editingDocumentCue()) {
        const auto groups = cue->groupsInSelectedArrangement();
        if (path.section < 0 || path.section >= groups.size())
            return nullptr;
        const auto& group = groups.at(path.section);
        return path.item >= 0 && path.item < group->countOfSlides() ? group->objectInSlidesAtIndex(path.item) : nullptr;
    }
    const auto document = editingTemplateDocument();
    if (!document || path.item < 0 || path.item >= document->countOfSlides())
        return nullptr;
    return document->objectInSlidesAtIndex(path.item);
}

qint64 TSEditorController::numberOfItemsInSection(qint64) const
{
    // The section is not looked at, since this object serves the column only for documents whose
    // slides form one section.
    const auto document = editingTemplateDocument();
    return document ? document->countOfSlides() : 0;
}

TSGridItem TSEditorController::itemAtIndexPath(const TSIndexPath& path) const { return slideAtIndexPath(path); }

QString TSEditorController::labelAtIndexPath(const TSIndexPath& path) const
{
    const auto slide = slideAtIndexPath(path);
    return slide ? slide->label() : QString();
}

QColor TSEditorController::colorForIndexPath(const TSIndexPath&) const { return tsLightGrayColor(); }

QSizeF TSEditorController::sizeForRepresentedObject() const
{
    const auto document = editedDocument();
    return document ? QSizeF(document->width(), document->height()) : QSizeF();
}

qint64 TSEditorController::absoluteSlideNumberAtIndexPath(const TSIndexPath& path) const
{
    // Counts from zero: item 4 of section 0 gives 4, and each earlier section adds its number of
    // slides.
    qint64 number = path.item;
    for (qint64 s = 0; s < path.section; ++s)
        number += numberOfItemsInSection(s);
    return number;
}

QString TSEditorController::identifier() const
{
    // The object's address makes the name differ between editors that exist at the same time.
    return QStringLiteral("TSEditorController-0x%1").arg(quintptr(this), 0, 16);
}

// ---------------------------------------------------------------- selection

void TSEditorController::updateEditingSlideFromSelection()
{
    // The path added last names the edited slide, so the order of m_selectedIndexPaths has a
    // meaning and must not be sorted in place.
    setEditingSlide(m_selectedIndexPaths.isEmpty() ? nullptr : slideAtIndexPath(m_selectedIndexPaths.last()));
}

void TSEditorController::addSelectedIndexPath(const std::optional<TSIndexPath>& path)
{
    // The selection is kept twice, in the view controller and here, and every change has to reach
    // both. A path that is already selected is not added again and keeps its position.
    m_presentationViewController->addSelectedIndexPath(path);
    if (path && !m_selectedIndexPaths.contains(*path))
        m_selectedIndexPaths.append(*path);
    updateEditingSlideFromSelection();
}

void TSEditorController::addSelectedIndexPaths(const QList<TSIndexPath>& paths)
{
    m_presentationViewController->addSelectedIndexPaths(paths);
    m_selectedIndexPaths.append(paths);
    updateEditingSlideFromSelection();
}

void TSEditorController::selectAllIndexPaths()
{
    const auto document = editingTemplateDocument();
    if (!document)
        return;
    // The list is rebuilt in slide order, which makes the last slide of the document the edited
    // one.
    m_selectedIndexPaths.clear();
    for (qsizetype i = 0; i < document->countOfSlides(); ++i)
        m_selectedIndexPaths.append(TSIndexPath{0, i});
    updateEditingSlideFromSelection();
}

void TSEditorController::selectRangeOfPaths(const TSIndexPath& from, const TSIndexPath& to)
{
    const auto document = editingTemplateDocument();
    if (!document || document->countOfSlides() == 0)
        return;
    // Walks from one end to the other in either direction, both included, so that the end of the
    // range is added last and becomes the edited slide. From 5 to 2 adds 5, 4, 3, 2. A start past
    // the end is moved to the last slide: 9 in a document of six begins at 5.
    const qint64 a = std::min<qint64>(from.item, document->countOfSlides() - 1);
    const qint64 b = to.item;
    for (qint64 k = a;; k += (b >= a ? 1 : -1)) {
        m_selectedIndexPaths.append(TSIndexPath{0, k});
        if (k == b)
            break;
    }
    updateEditingSlideFromSelection();
}

void TSEditorController::removeIndexPath(const TSIndexPath& path)
{
    m_presentationViewController->removeIndexPath(path);
    // Only the adding methods choose a new edited slide; after a removal the canvas keeps showing
    // the slide it had.
    m_selectedIndexPaths.removeAll(path);
}

void TSEditorController::removeAllSelectedIndexPaths()
{
    m_presentationViewController->removeAllSelectedIndexPaths();
    // The edited slide is left in place here, so a caller that wants an empty canvas also calls
    // setEditingSlide(nullptr), as updateSelectionAfterDelete() does.
    m_selectedIndexPaths.clear();
}

void TSEditorController::triggerIndexPath(const TSIndexPath& path)
{
    if (m_triggeredIndexPath != path) {
        // Both the slide that loses the mark and the one that gains it are redrawn. The new path
        // is stored before the redraw, so the column draws the new state.
        QList<TSIndexPath> redraw;
        if (m_triggeredIndexPath)
            redraw.append(*m_triggeredIndexPath);
        redraw.append(path);
        m_triggeredIndexPath = path;
        m_layoutView->displayInRectForIndexPaths(redraw);
    }
    // This part also runs when the path was already triggered. After an insertion or a deletion
    // the same path can name another slide, and selecting it again brings that slide to the
    // canvas.
    removeAllSelectedIndexPaths();
    addSelectedIndexPath(path);
    scrollToIndexPath(path);
}

void TSEditorController::scrollToIndexPath(const TSIndexPath& path)
{
    QScrollArea* scroll = m_layoutScrollView;
    if (!scroll || !m_layoutView->isVisible())
        return;
    const QRectF item = m_layoutView->rectForItemAtIndexPath(path);
    if (item.isEmpty())
        return;
    const double gutter = m_layoutView->itemGutter();
    // The gutter above the item counts as part of it, limited to 0 for the first row.
    const double y = std::max(0.0, item.top() - gutter);
    const int top = scroll->verticalScrollBar()->value();
    const int visible = scroll->viewport()->height();
    if (y >= top && item.bottom() <= top + visible)
        return;
    // An item above the visible part is moved to its top, one below to its bottom. With a gutter
    // of 10, a visible height of 300 and an item from 500 to 600, y is 490 and the bar goes to 490
    // - (300 - 100 - 20) = 310, which shows 310 to 610 and so one gutter below the item.
    if (y < top)
        scroll->verticalScrollBar()->setValue(int(y));
    else
        scroll->verticalScrollBar()->setValue(int(y - (visible - item.height() - 2 * gutter)));
}

void TSEditorController::triggerNext()
{
    const int type = mainViewType();
    // In these two views the slides form one section, so the step stays in section 0. With nothing
    // triggered there is no starting point and nothing happens.
    if (type == 9 || type == 6) {
        if (!m_triggeredIndexPath)
            return;
        const TSIndexPath next{0, m_triggeredIndexPath->item + 1};
        if (slideAtIndexPath(next))
            triggerIndexPath(next);
        return;
    }
    if (!m_triggeredIndexPath) {
        if (slideAtIndexPath(TSIndexPath{0, 0}))
            triggerIndexPath(TSIndexPath{0, 0});
        return;
    }
    const auto groups = groupsForArrangement();
    const TSIndexPath at = *m_triggeredIndexPath;
    // First the next slide of the same group, then the first slide of the next group that has one.
    // With groups of 3, 0 and 2 slides, the step from {0, 2} skips the empty group and lands on
    // {2, 0}.
    if (slideAtIndexPath(TSIndexPath{at.section, at.item + 1})) {
        triggerIndexPath(TSIndexPath{at.section, at.item + 1});
        return;
    }
    // The first slide of the following sections; past the last nothing.
    for (qint64 section = at.section + 1; section < groups.size(); ++section)
        if (slideAtIndexPath(TSIndexPath{section, 0})) {
            triggerIndexPath(TSIndexPath{section, 0});
            return;
        }
}

void TSEditorController::triggerPrevious()
{
    const int type = mainViewType();
    if (type == 9 || type == 6) {
        if (!m_triggeredIndexPath)
            return;
        // Testing the item for a negative value makes the step stop at the first slide.
        const TSIndexPath previous{0, m_triggeredIndexPath->item - 1};
        if (previous.item >= 0 && slideAtIndexPath(previous))
            triggerIndexPath(previous);
        return;
    }
    const auto groups = groupsForArrangement();
    // The last slide of a group, or nothing for an empty group or a section that does not exist.
    // This lets the code below go through the sections without checks of its own.
    auto lastOf = [&](qint64 section) -> std::optional<TSIndexPath> {
        const qsizetype count = section >= 0 && section < groups.size() ? groups.at(section)->slides().size() : 0;
        return count > 0 ? std::optional(TSIndexPath{section, count - 1}) : std::nullopt;
    };
    // With nothing triggered, stepping back begins at the last slide of the last group.
    if (!m_triggeredIndexPath) {
        if (auto last = lastOf(groups.size() - 1))
            triggerIndexPath(*last);
        return;
    }
    const TSIndexPath at = *m_triggeredIndexPath;
    // Within the group if possible, otherwise the last slide of the nearest earlier group that has
    // one. With groups of 3, 0 and 2 slides, the step from {2, 0} lands on {0, 2}; at the very
    // first slide nothing happens.
    if (at.item > 0 && slideAtIndexPath(TSIndexPath{at.section, at.item - 1})) {
        triggerIndexPath(TSIndexPath{at.section, at.item - 1});
        return;
    }
    for (qint64 section = at.section - 1; section >= 0; --section)
        if (auto last = lastOf(section)) {
            triggerIndexPath(*last);
            return;
        }
}

void TSEditorController::updateSelectionAfterDelete(const QList<TSIndexPath>& deleted)
{
    if (deleted.isEmpty())
        return;
    // Removing slides shifts only those behind them, so the slide before the first deleted one
    // still has its old path. Sorting is needed because the paths can arrive in the order of
    // selection.
    const TSIndexPath first = sortedPaths(deleted).first();
    const auto groups = groupsForArrangement();
    auto lastOf = [&](qint64 section) -> std::optional<TSIndexPath> {
        const qsizetype count = section >= 0 && section < groups.size() ? groups.at(section)->slides().size() : 0;
        return count > 0 ? std::optional(TSIndexPath{section, count - 1}) : std::nullopt;
    };
    // After deleting {1, 2} and {1, 4} the slide at {1, 1} is edited next. If the first deleted
    // slide opened its group, the last slide of the previous group follows, then the last slide of
    // the first group, and finally no slide at all.
    if (first.item > 0 && slideAtIndexPath(TSIndexPath{first.section, first.item - 1})) {
        triggerIndexPath(TSIndexPath{first.section, first.item - 1});
    } else if (first.section > 0 && lastOf(first.section - 1)) {
        triggerIndexPath(*lastOf(first.section - 1));
    } else if (auto last = lastOf(0)) {
        triggerIndexPath(*last);
    } else {
        removeAllSelectedIndexPaths();
        setEditingSlide(nullptr);
    }
}

// ---------------------------------------------------------------- slide commands

void TSEditorController::addNewSlide()
{
    const auto document = editedDocument();
    if (!document)
        return;
    auto slide = TSTemplateController::sharedTemplateController().emptySlide();
    if (!slide)
        return;
    // The number in the label is counted before the insertion: with two slides present the new one
    // becomes number 3.
    const qsizetype count = document->slides().size();
    if (m_editorType == 2 || m_editorType == 16)
        slide->setLabel(QStringLiteral("%1 #%2").arg(L("TS_OVERLAY", "Overlay")).arg(count + 1));
    else if (m_editorType == 3)
        slide->setLabel(QStringLiteral("%1 #%2").arg(L("TS_MASK", "Mask")).arg(count + 1));
    else
        slide->setLabel(QString());
    // The empty slide has a size of its own and is fitted to the document before it goes in, so it
    // is never shown in the column at the wrong size.
    slide->resizeToSize(QSizeF(document->width(), document->height()), OutputDocumentSize(), true);
    const TSIndexPath at = m_selectedIndexPaths.isEmpty() ? TSIndexPath{0, 0} : m_selectedIndexPaths.last();
    if (auto cue = editingDocumentCue()) {
        const auto groups = cue->groupsInSelectedArrangement();
        if (at.section < 0 || at.section >= groups.size())
            return;
        const auto& group = groups.at(at.section);
        // With Alt held the slide goes in front of the selected one, otherwise behind it: with
        // item 2 of five selected, the new index is 2 or 3. An empty group takes it at 0, and the
        // upper limit covers a selection past the end of the group.
        const bool option = TSPresentationViewController::currentKeyboardModifiers() & Qt::AltModifier;
        qsizetype index = 0;
        if (option)
            index = std::min<qsizetype>(at.item, group->countOfSlides());
        else if (group->countOfSlides() > 0)
            index = std::min<qsizetype>(at.item + 1, group->countOfSlides());
        group->insertObjectInSlidesAtIndex(slide, index);
        triggerIndexPath(TSIndexPath{at.section, index});
    } else {
        // Without a cue the slide is added at the end of the document, wherever the selection is.
        document->addSlidesObject(slide);
        triggerIndexPath(TSIndexPath{at.section, document->countOfSlides() - 1});
    }
    m_layoutView->resize();
    // Posted after the new slide was triggered, since the observers act on the slide that is being
    // edited at that moment.
    auto& center = TSNotificationCenter::defaultCenter();
    center.post(QStringLiteral("TSDidUpdateContent"));
    // The canvas starts editing the new slide's first text element.
    center.post(QStringLiteral("TSEditorSelectFirstTextElementAndEdit"));
}

void TSEditorController::copy()
{
    TSPasteboardItems items;
    // The slides are written in document order, not in the order in which they were selected.
    for (const TSIndexPath& path : sortedPaths(m_selectedIndexPaths)) {
        const auto slide = slideAtIndexPath(path);
        if (!slide)
            continue;
        items.append({{{TSDisplaySlide::pasteboardType(),
                        slide->pasteboardPropertyListForType(TSDisplaySlide::pasteboardType()).toString().toUtf8()}}});
    }
    // If no path led to a slide, the clipboard keeps what it held.
    if (!items.isEmpty())
        QApplication::clipboard()->setMimeData(TSGridPasteboard::mimeDataForItems(items));
}

void TSEditorController::paste()
{
    const auto document = editingTemplateDocument();
    if (!document)
        return;
    const auto pasted = slidesOnPasteboard(QApplication::clipboard()->mimeData());
    if (pasted.isEmpty())
        return;
    {
        // The block ends the undo step before the column is laid out again, so the redraw stands
        // outside the group. All pasted slides are undone together.
        UndoStep step(undoManager(), QStringLiteral("Paste"));
        for (const auto& original : pasted) {
            // Each paste is a slide of its own (a new UUID).
            const auto slide = original->copy();
            // Pasted text keeps only its element's attributes.
            for (const auto& text : slide->allTextElements())
                text->setTextStorage(TSAttributedString(text->text(), text->textAttributes()));
            // The slide takes the index of the edited one, which moves behind it. The limit is the
            // number of slides and not one less, as inserting at the end is allowed. With no
            // selection the slide is appended.
            if (!m_selectedIndexPaths.isEmpty()) {
                const qsizetype at = std::clamp<qsizetype>(m_selectedIndexPaths.last().item, 0, document->countOfSlides());
                document->insertSlidesAtIndexes({slide}, TSIndexSet(at));
            } else {
                document->addSlidesObject(slide);
            }
        }
    }
    m_layoutView->resize();
    updateUI();
}

void TSEditorController::delete_()
{
    const auto document = editingTemplateDocument();
    if (!document)
        return;
    // The paths are turned into indexes of the document's own list by looking up the slide itself,
    // because a path counts within a group when a cue is edited.
    const auto slides = document->slides();
    TSIndexSet indexes;
    QList<TSIndexPath> removed;
    for (const TSIndexPath& path : sortedPaths(m_selectedIndexPaths)) {
        const auto slide = slideAtIndexPath(path);
        const qsizetype index = slide ? slides.indexOf(slide) : -1;
        if (index >= 0) {
            indexes.addIndex(index);
            removed.append(path);
        }
    }
    if (indexes.isEmpty())
        return;
    {
        UndoStep step(undoManager(), QStringLiteral("Delete"));
        // All slides go in one call. Removed one after the other, each removal would shift the
        // indexes collected above.
        document->removeSlidesAtIndexes(indexes);
    }
    // The selection named the slides that are gone: the slide before the
    // first removed one is edited next, or nothing.
    m_selectedIndexPaths.clear();
    // The first entry is the lowest path, as the paths were visited in sorted order. Deleting
    // items 3 and 5 leads to slide 2, and deleting item 0 leads to the new slide 0.
    const qint64 first = removed.first().item;
    if (document->countOfSlides() > 0)
        triggerIndexPath(TSIndexPath{0, std::clamp<qint64>(first - 1, 0, document->countOfSlides() - 1)});
    else
        setEditingSlide(nullptr);
    m_layoutView->resize();
    updateUI();
}

void TSEditorController::cut()
{
    // The copy must come first, since delete_() clears the selection that copy() reads.
    copy();
    delete_();
}

void TSEditorController::duplicate()
{
    if (m_selectedIndexPaths.isEmpty())
        return;
    // Duplicating is a copy followed by a paste and therefore replaces the contents of the
    // clipboard. With a cue the view controller does both, as it knows the groups.
    if (editingDocumentCue()) {
        m_presentationViewController->copy();
        m_presentationViewController->paste();
    } else {
        copy();
        paste();
    }
}

bool TSEditorController::validateColumnEditAction(TSEditAction action) const
{
    if (!editedDocument())
        return false;
    // With a cue the view controller's selection decides, otherwise the one kept here. An action
    // that is not listed falls through to false.
    switch (action) {
    case TSEditAction::Copy:
    case TSEditAction::Cut:
    case TSEditAction::Delete:
        return editingDocumentCue() ? !m_presentationViewController->selectedIndexPaths().isEmpty() : !m_selectedIndexPaths.isEmpty();
    // Runs the same reading as paste(), so the command is offered when at least one slide can
    // really be read, and not merely because something of the right type is there.
    case TSEditAction::Paste: return !slidesOnPasteboard(QApplication::clipboard()->mimeData()).isEmpty();
    }
    return false;
}

void TSEditorController::performColumnEditAction(TSEditAction action)
{
    // The column's own commands are called rather than copy() and paste() of this object, because
    // the column's data source may be either this controller or the presentation view controller.
    switch (action) {
    case TSEditAction::Copy: m_layoutView->copy(); break;
    case TSEditAction::Cut: m_layoutView->cut(); break;
    case TSEditAction::Paste: m_layoutView->paste(); break;
    case TSEditAction::Delete: m_layoutView->delete_(); break;
    }
}

QMenu* TSEditorController::menuForIndexPath(const std::optional<TSIndexPath>& path)
{
    // The menu has no parent and belongs to the caller. Its items are connected with this as
    // context, so the connections end with the menu or with the editor, whichever goes first.
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("slideColumnMenu"));
    // The path decides only whether the slide commands are enabled; what they then act on is the
    // selection.
    const bool onSlide = path && slideAtIndexPath(*path);
    auto add = [&](const char* name, const QString& title, std::function<void()> slot, bool enabled) {
        QAction* item = menu->addAction(title);
        item->setObjectName(QString::fromLatin1(name));
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, std::move(slot));
        return item;
    };
    add("copy", tr("Copy"), [this] { copy(); }, onSlide);
    // The clipboard is read while the menu is built, so the item shows the state of that moment.
    add("paste", tr("Paste"), [this] { paste(); }, !slidesOnPasteboard(QApplication::clipboard()->mimeData()).isEmpty());
    add("duplicate", tr("Duplicate"), [this] { duplicate(); }, onSlide);
    add("delete", tr("Delete"), [this] { delete_(); }, onSlide);
    menu->addSeparator();
    m_transitionMenuItem = add("openTransitionPanel", tr("Transition…"), [this] { openTransitionPanel(); }, onSlide);
    return menu;
}

void TSEditorController::openTransitionPanel()
{
    // The chooser edits the transitions of the selected slides together.
    TSTransitionController::TransitionList transitions;
    // Slides without a transition are passed over, and if none is left the chooser does not open.
    for (const TSIndexPath& path : m_selectedIndexPaths)
        if (const auto slide = slideAtIndexPath(path))
            if (const auto transition = slide->transitionObject())
                transitions.append(transition);
    if (transitions.isEmpty())
        return;
    // The chooser stays bound to these transitions until setEditingSlide() binds it to those of
    // the next edited slide.
    m_slideTransitionController->setBindingAgent(transitions);
    m_slideTransitionController->openTransitions(nullptr);
}

int TSEditorController::viewValidateDrop(TSSectionedLayoutView*, const TSDraggingInfo& info, const std::optional<TSIndexPath>&, int)
{
    // Returning 0 refuses the drop. Reordering through this object applies to the two views named
    // here; for the others the answer is no, whatever is dragged.
    const int type = mainViewType();
    if (type != 9 && type != 6)
        return 0;
    // The slide marker may be wrapped in the pasteboard items or be a plain format of the drag
    // data, so both places are searched.
    const auto items = TSGridPasteboard::itemsFromMimeData(info.mimeData);
    for (const TSPasteboardItem& item : items)
        if (item.dataByType.contains(TSGridPasteboard::slideInfoDragType))
            return 16;
    return info.mimeData && info.mimeData->hasFormat(TSGridPasteboard::slideInfoDragType) ? 16 : 0;
}

bool TSEditorController::viewAcceptDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                                        const std::optional<TSIndexPath>& indexPath, int dropOperation, int dropPosition)
{
    const auto document = editingTemplateDocument();
    // The drop is checked again, since accepting it must not depend on an earlier validation of
    // the same drag. An empty selection means there is nothing to move.
    if (!document || !indexPath || viewValidateDrop(view, info, indexPath, dropOperation) == 0 || m_selectedIndexPaths.isEmpty())
        return false;
    const TSIndexPath firstSelected = m_selectedIndexPaths.first();
    qint64 destination = indexPath->item;
    // Taking a slide out moves those behind it one place forward, which the destination has to
    // allow for. Slide 1 dropped on 4 goes to 3 with positions 1 and 2 and to 4 with positions 3
    // and 4; slide 5 dropped on 2 goes to 2 and to 3 in the same way.
    if ((dropPosition == 1 || dropPosition == 2) && destination > firstSelected.item)
        destination -= 1;
    else if ((dropPosition == 3 || dropPosition == 4) && destination < firstSelected.item)
        destination += 1;
    // Keeps the target on an existing slide, as a move cannot go to the place behind the last one.
    destination = std::clamp<qint64>(destination, 0, document->countOfSlides() - 1);
    for (const TSIndexPath& path : m_selectedIndexPaths)
        if (path.item >= 0 && path.item < document->countOfSlides() && path.item != destination)
            document->moveSlidesAtIndexes(TSIndexSet(path.item), TSIndexSet(destination));
    m_layoutView->resize();
    updateUI();
    return true;
}

// ---------------------------------------------------------------- soft return and flow text

namespace {
// The pointer from the notification is only compared with the addresses of living widgets and is
// not followed. If no text view has that address, the result is the empty range at 0.
TSTextRange selectionOfTextView(const void* object)
{
    // The notification's object is the text view editing the element.
    for (QWidget* w : QApplication::allWidgets())
        if (static_cast<const void*>(w) == object)
            if (auto* view = dynamic_cast<TSColorwellFriendlyTextView*>(w)) {
                const auto ranges = view->selectedRanges();
                return ranges.isEmpty() ? TSTextRange{} : ranges.first();
            }
    return TSTextRange{};
}
} // namespace

void TSEditorController::handleShiftReturnKeypress(const TSNotification& notification)
{
    // The edited element is taken from the canvas and not from the notification, which names just
    // the text view.
    auto element = m_canvasView ? std::dynamic_pointer_cast<TSTextElement>(m_canvasView->editingGraphic()) : nullptr;
    if (!element) {
        qCWarning(lcEditor) << "soft return: the edited element is not a text element";
        return;
    }
    auto* view = dynamic_cast<TSColorwellFriendlyTextView*>(m_canvasView->editingView());
    // The canvas's own editing view is the usual sender, and its selection is read directly. For
    // any other sender the view is searched among all widgets.
    const TSTextRange selection = view && static_cast<const void*>(view) == notification.object
                                      ? (view->selectedRanges().isEmpty() ? TSTextRange{} : view->selectedRanges().first())
                                      : selectionOfTextView(notification.object);
    TSUndoManager* undo = element->undoManager();
    {
        UndoStep step(undo, QStringLiteral("Soft Return"));
        // The old text is recorded before it changes; inside the step it shares one undo with the
        // edit.
        element->recordUndoWithText(element->textStorage(), QStringLiteral("Soft Return"));
        const TSAttributedString& text = element->textStorage();
        // The attributes of the character at the caret, or the typing
        // attributes in an empty text.
        const QVariantMap attributes = text.isEmpty()
                                           ? (view ? view->typingAttributes() : element->textAttributes())
                                           : text.attributesAtIndex(std::min(text.length() - 1, selection.location));
        // The selected text is replaced by U+2028, the Unicode line separator, which starts a new
        // line without starting a new paragraph. Position and length are cut to the text as it is
        // now: a selection {8, 5} in a text of 10 replaces only the 2 characters that exist.
        element->editTextStorage([&](TSAttributedString& storage) {
            const qsizetype at = std::min(selection.location, storage.length());
            storage.replaceCharacters(TSTextRange{at, std::min(selection.length, storage.length() - at)},
                                      TSAttributedString(QString(QChar(0x2028)), attributes));
        });
    }
    // The caret goes behind the one character inserted, whatever length the selection had.
    if (view)
        view->setSelectedRange(TSTextRange{selection.location + 1, 0});
    m_layoutView->invalidateCache();
    m_layoutView->resize();
}

void TSEditorController::handleOptionReturnKeypress(const TSNotification& notification)
{
    // Flowing text splits the element at the selection. The tail goes into the next slide with
    // Shift held, or else into a copy of the slide placed right behind it, and editing then goes
    // on in the receiving element. Slide, document and text element are all needed, so nothing is
    // changed if one is absent.
    const auto slide = editingSlide();
    const auto document = editedDocument();
    auto element = m_canvasView ? std::dynamic_pointer_cast<TSTextElement>(m_canvasView->editingGraphic()) : nullptr;
    if (!element || !slide || !document) {
        qCWarning(lcEditor) << "flow text: the edited element is not a text element";
        return;
    }
    const bool shift = Qt::KeyboardModifiers(notification.userInfo.value(QStringLiteral("event")).toInt()) & Qt::ShiftModifier;
    auto presentation = std::dynamic_pointer_cast<TSPresentationDocument>(document);
    const auto group = std::dynamic_pointer_cast<TSSlideGrouping>(slide->group());
    const auto next = presentation ? presentation->nextSlideAfter(slide) : nullptr;
    auto* view = dynamic_cast<TSColorwellFriendlyTextView*>(m_canvasView->editingView());
    const TSTextRange selection = view && static_cast<const void*>(view) == notification.object
                                      ? (view->selectedRanges().isEmpty() ? TSTextRange{} : view->selectedRanges().first())
                                      : selectionOfTextView(notification.object);
    const QString actionName = L("TS_FLOW_TEXT", "Flow Text");
    TSUndoManager* undo = undoManager();
    // The group is opened and closed by hand, so no return may be placed between here and
    // endUndoGrouping(), or the group would stay open.
    undo->beginUndoGrouping();
    std::shared_ptr<TSTextElement> target;
    std::optional<TSIndexPath> newPath;
    const qint64 section = m_triggeredIndexPath ? m_triggeredIndexPath->section : 0;
    // Shift has its effect only if there is a next slide with a text element to take the tail.
    // Otherwise the text flows into a new copy, just as without Shift.
    if (shift && next && next->firstTextElement()) {
        target = next->firstTextElement();
        // The index is counted in the slide's group when it has one, matching the item of a path
        // in the column.
        const qsizetype k = group ? group->slides().indexOf(next) : currentDocSlides().indexOf(next);
        newPath = TSIndexPath{section, k};
    } else {
        // A copy of the slide right after it takes the tail.
        auto copy = slide->copy();
        // Two slides must not answer to the same key, so the copy gives its hot key up.
        copy->setHotKey(QString());
        qsizetype k = 0;
        if (group) {
            k = group->slides().indexOf(slide) + 1;
            group->insertObjectInSlidesAtIndex(copy, k);
        } else {
            k = document->slides().indexOf(slide) + 1;
            document->insertObjectInSlidesAtIndex(copy, k);
        }
        // The copy has elements of its own, so the counterpart is found by its position among the
        // slide's elements. If that place holds no text element, target is null and the steps
        // below that need it are skipped. The counterpart is emptied, as it should receive only
        // the tail.
        const qsizetype elementIndex = slide->displayElements().indexOf(element);
        target = std::dynamic_pointer_cast<TSTextElement>(copy->displayElements().value(elementIndex));
        if (target)
            target->replaceTextContentsWithAttributedString(TSAttributedString());
        newPath = TSIndexPath{section, k};
    }
    // Editing stops before the text is changed, and this registers its resumption. Undo runs the
    // registered steps backwards: it stops editing the target, returns to the old slide, restores
    // the texts and then resumes editing in this element.
    undoableStopEditing();
    // The tail leaves the edited element.
    const TSAttributedString text = element->textStorage();
    // For a text of 12 characters and the selection {5, 2}, start is 5 and tailStart is 7:
    // characters 0 to 4 stay, the selected two are dropped, and 7 to 11 move on. Both are limited
    // to the length in case the selection reaches past the text.
    const qsizetype start = std::min(selection.location, text.length());
    const qsizetype tailStart = std::min(selection.location + selection.length, text.length());
    TSAttributedString tail = text.attributedSubstring(TSTextRange{tailStart, text.length() - tailStart});
    element->recordUndoWithText(text, actionName);
    element->editTextStorage([&](TSAttributedString& storage) {
        storage.replaceCharacters(TSTextRange{start, storage.length() - start}, QString());
        // A line break at the cut would leave an empty line at the end of the first slide, so one
        // such character is removed.
        if (!storage.isEmpty()) {
            const QChar last = storage.string().back();
            if (last == QLatin1Char('\r') || last == QLatin1Char('\n'))
                storage.replaceCharacters(TSTextRange{storage.length() - 1, 1}, QString());
        }
    });
    if (target) {
        target->recordUndoWithText(target->textStorage(), actionName);
        // The tail goes in front of what the target already holds, because it comes earlier in the
        // reading order. Placeholder text is not real content and is replaced.
        TSAttributedString joined = tail;
        if (!target->isPlaceholder())
            joined.append(target->textStorage());
        // All leading line breaks are removed, so that the receiving slide does not start with
        // empty lines.
        while (!joined.isEmpty() && (joined.string().front() == QLatin1Char('\r') || joined.string().front() == QLatin1Char('\n')))
            joined.replaceCharacters(TSTextRange{0, 1}, QString());
        target->replaceTextContentsWithAttributedString(joined);
    }
    // The new slide is triggered before its element is edited, because the canvas has to show the
    // slide that holds the element.
    undoableSetTriggeredIndexPath(newPath);
    if (target)
        undoableStartEditingGraphic(target, true);
    // The view is fetched again because the one read above belonged to the edit that has ended.
    // The caret is put at the start of the text that has just arrived.
    if (auto* edited = dynamic_cast<TSColorwellFriendlyTextView*>(m_canvasView->editingView()))
        if (!target || !target->textStorage().isEmpty())
            edited->setSelectedRange(TSTextRange{0, 0});
    undo->setActionName(actionName);
    undo->endUndoGrouping();
    m_layoutView->invalidateCache();
    m_layoutView->resize();
}

void TSEditorController::undoableSetTriggeredIndexPath(const std::optional<TSIndexPath>& path)
{
    TSUndoManager* undo = undoManager();
    // The undo calls this same method with the previous path, and that call registers its own
    // opposite, which is what makes redo work. A previous path that was empty is accepted but
    // triggers nothing.
    const std::optional<TSIndexPath> previous = m_triggeredIndexPath;
    if (undo)
        undo->registerUndo(this, [this, previous] { undoableSetTriggeredIndexPath(previous); });
    if (path)
        triggerIndexPath(*path);
}

void TSEditorController::undoableStopEditing()
{
    if (!m_canvasView)
        return;
    // The element is read before editing stops, as the canvas no longer knows it afterwards. The
    // undo closure holds it by shared pointer, so it can be edited again even if its slide was
    // removed in between. With nothing being edited, no undo step is registered.
    const auto graphic = m_canvasView->editingGraphic();
    if (TSUndoManager* undo = undoManager(); undo && graphic)
        undo->registerUndo(this, [this, graphic] { undoableStartEditingGraphic(graphic, true); });
    m_canvasView->stopEditing();
}

void TSEditorController::undoableStartEditingGraphic(const std::shared_ptr<TSShapeElement>& graphic, bool select)
{
    if (!m_canvasView)
        return;
    // The counterpart of undoableStopEditing(): each of the two registers the other, so undo and
    // redo can alternate between them.
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [this] { undoableStopEditing(); });
    m_canvasView->startEditingGraphic(graphic, select);
}

// ---------------------------------------------------------------- tools

void TSEditorController::toggleEditorMode()
{
    if (m_canvasView)
        m_canvasView->toggleDrawingMode();
}

void TSEditorController::forceStopEditing()
{
    if (m_canvasView && m_canvasView->editingGraphic())
        m_canvasView->stopEditing();
}

void TSEditorController::createGraphic(int tool)
{
    // The pen button is left out because it shows a lasting state, the canvas's drawing mode,
    // while the others are released after each use.
    const auto deselectTools = [this] {
        for (QAbstractButton* b : m_toolButtonMatrix->buttons())
            if (b != toolButton(PenTool))
                b->setChecked(false);
    };
    // A click has already checked the button, so it is released even when there is no slide to add
    // to.
    if (!editingSlide() || !m_canvasView) {
        deselectTools();
        return;
    }
    const auto prototype = prototypeForTool(tool);
    if (!prototype) {
        qCWarning(lcEditor) << "createGraphic: unable to get graphic class from tool" << tool;
        return;
    }
    // The pen adds no element by itself; it switches the drawing mode on or off. The button is
    // then set from the mode the canvas really has.
    if (tool == PenTool) {
        toggleEditorMode();
        toolButton(PenTool)->setChecked(m_canvasView->drawingMode() != 0);
        return;
    }
    // Any other tool ends the drawing first, so that the new element is not added in the middle of
    // a path.
    m_canvasView->setDrawingMode(0);
    toolButton(PenTool)->setChecked(false);
    switch (tool) {
    // A null element asks for a new crawler. Its source is edited first, so nothing is added at
    // this point.
    case CrawlerTool:
        m_canvasView->editTextCrawlerSource(nullptr);
        break;
    case LiveVideoTool:
        // The selector is created at the first use and kept. The element is not added here but in
        // addLiveVideoElement(), once the operator has chosen a device.
        if (!m_liveVideoSelector) {
            m_liveVideoSelector = new TSLiveVideoSelector(m_backgroundView);
            m_liveVideoSelector->setDelegate(this);
            m_liveVideoSelector->setLiveVideoElement(std::make_shared<TSLiveVideoElement>());
        }
        m_liveVideoSelector->openDeviceSelector();
        break;
    case ImageTool:
    case VideoTool: {
        // The last folder is remembered by class name, so images and videos each open in their
        // own.
        const QString className = prototype->className();
        const QString directory = TSFileDialogs::existingDirectoryOr(TSImageElement::mediaDirectory(className));
        const QStringList types = tool == VideoTool ? TSVideoElement::mediaFileTypes() : TSImageElement::mediaFileTypes();
        QString path;
        // A chooser that has been set takes the place of the file dialog and receives the same
        // folder and types. Otherwise the types become one filter pattern, for example (*.mov
        // *.mp4).
        if (m_mediaFileChooser) {
            path = m_mediaFileChooser(directory, types);
        } else {
            QStringList patterns;
            for (const QString& type : types)
                patterns << QStringLiteral("*.") + type;
            path = QFileDialog::getOpenFileName(m_backgroundView, L("Select Media", "Select Media"), directory,
                                                L("Choose a Media File.", "Choose a Media File.") + QStringLiteral(" (")
                                                    + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
        }
        // An empty path means that the choice was cancelled; then neither the remembered folder
        // nor the slide changes.
        if (!path.isEmpty()) {
            TSImageElement::setMediaDirectory(className, QFileInfo(path).absolutePath());
            // The source is set before the element is added, because the canvas uses it while it
            // creates the element.
            m_canvasView->setCreatingSource(QUrl::fromLocalFile(path));
            m_canvasView->addPrototypeElementOfClass(*prototype);
            updateUI();
        }
        break;
    }
    case HTMLTool:
        // A web element that could never show its page is refused, and the
        // operator told why.
        if (const QString reason = TSWebPageSnapshotter::unavailableReason(); !reason.isEmpty()) {
            const QString title = L("TS_WEB_UNAVAILABLE", "Web pages are not available");
            QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::Ok,
                            m_backgroundView ? m_backgroundView->window() : nullptr);
            box.setInformativeText(reason);
            box.setObjectName(QStringLiteral("webUnavailableAlert"));
            box.exec();
            break;
        }
        [[fallthrough]];
    default:
        // Elements without a file clear the source first, or one left from an earlier image or
        // live video could end up in the new element. The web tool arrives here as well, once its
        // pages are known to be available.
        m_canvasView->setCreatingSource(QVariant());
        m_canvasView->addPrototypeElementOfClass(*prototype);
        break;
    }
    deselectTools();
}

void TSEditorController::addLiveVideoElement(const std::shared_ptr<TSLiveVideoElement>& element)
{
    const auto prototype = prototypeForTool(LiveVideoTool);
    // Everything is checked again, because the call comes from the selector some time after the
    // tool was clicked and the slide may be gone by then.
    if (!element || !prototype || !m_canvasView || !editingSlide())
        return;
    m_canvasView->setCreatingSource(element->sourceDictionary());
    m_canvasView->addPrototypeElementOfClass(*prototype);
    toolButton(LiveVideoTool)->setChecked(false);
}

// ---------------------------------------------------------------- data link

void TSEditorController::updateDataLinkMenu(QMenu* menu)
{
    // A null menu skips the labels and still connects the items, which is what a change of editor
    // type needs.
    if (menu) {
        if (auto cue = editingDocumentCue())
            cue->updateElementLabelsForMenu(menu);
    }
    // Every key item names the selected element.
    std::function<void(QMenu*)> connectItems = [&](QMenu* m) {
        for (QAction* item : m->actions()) {
            if (item->menu()) {
                connectItems(item->menu());
                continue;
            }
            // The property marks an item that has been connected. This method runs each time a cue
            // is opened, and without the mark one click would set the name several times.
            if (item->isSeparator() || item->property("TSEditorConnected").toBool())
                continue;
            // Outside editor type 6 only genuine key items are connected; in type 6 every entry
            // is.
            if (!TSDataLinkMenu::isKeyItem(item) && m_editorType != 6)
                continue;
            item->setProperty("TSEditorConnected", true);
            connect(item, &QAction::triggered, this, [this, item] { changeSelectedElementName(item); });
        }
    };
    connectItems(m_dataLinkMenu);
    updateElementButtonVisibility();
}

void TSEditorController::changeSelectedElementName(const QAction* item)
{
    if (!item)
        return;
    // The item's data is the key to bind to. An item without data is bound by its visible title
    // instead.
    const QVariant key = item->data();
    changeSelectedElementNameTo(key.isValid() && !key.isNull() ? key.toString() : item->text());
}

void TSEditorController::changeSelectedElementNameTo(const QString& name)
{
    if (!m_canvasView)
        return;
    // Of several selected elements just the last one is renamed, since a name binds one element.
    // The thumbnail is then redrawn from scratch, as the text shown may depend on it.
    const auto selected = m_canvasView->selectedGraphics();
    if (selected.isEmpty() || !selected.last())
        return;
    // "None" carries the empty key: the binding is cleared.
    selected.last()->setDisplayName(name);
    slidesNeedUpdate(true);
}

// ---------------------------------------------------------------- canvas size and zoom

void TSEditorController::updateCanvasWithDocument(const std::shared_ptr<TSTemplateDocument>& document)
{
    if (!document || !m_canvasView)
        return;
    // The size is raised to at least 1 before the conversion to an unsigned number, where a
    // negative value would turn into a huge one.
    m_canvasView->setFrameWidth(quint64(std::max<qint64>(1, document->width())));
    m_canvasView->setFrameHeight(quint64(std::max<qint64>(1, document->height())));
    m_documentSizeMatchesOutputResolution = QSizeF(document->width(), document->height()) == OutputDocumentSize();
    // The zoom comes after the frame size, because fitting the slide to the view depends on it.
    restoreLastCanvasMagnification();
    selectDocumentSizeItem();
}

void TSEditorController::setMagnificationAction(int tag)
{
    // The tag is a percentage: 150 becomes 1.5, and 0 for Fit stays 0, which
    // zoomCanvasToMagnification() takes as fitting.
    const double magnification = tag * 0.01;
    TSUserDefaults::standardUserDefaults().setDouble(magnification, magnificationKey);
    zoomCanvasToMagnification(magnification);
}

void TSEditorController::zoomCanvasToMagnification(double magnification)
{
    if (magnification <= 0)
        m_canvasScrollView->zoomToFit();
    else
        m_canvasScrollView->setMagnification(magnification);
}

void TSEditorController::restoreLastCanvasMagnification()
{
    const double magnification = TSUserDefaults::standardUserDefaults().doubleForKey(magnificationKey);
    // Turns the stored factor back into a tag, 1.5 into 150. If no item has that tag, the pop-up
    // keeps its entry and the zoom is applied all the same.
    const int index = m_zoomPopUpButton->findData(int(magnification * 100));
    if (index >= 0)
        m_zoomPopUpButton->setCurrentIndex(index);
    zoomCanvasToMagnification(magnification);
}

// ---------------------------------------------------------------- document size

void TSEditorController::updateDocumentSizeMenu()
{
    m_documentSizePopupButton->clear();
    // The menu serves only as the source of the list and is deleted at the end of the method, so
    // titles and tags are copied into the combo box. The separators are left out.
    std::unique_ptr<QMenu> sizes(TSTivCustomFileSizeController::resizeMenu(nullptr));
    for (QAction* item : sizes->actions())
        if (!item->isSeparator())
            m_documentSizePopupButton->addItem(item->text(), item->property("tag"));
}

void TSEditorController::selectDocumentSizeItem()
{
    const auto document = editedDocument();
    if (!document)
        return;
    // Sizes are matched by title, so a known size selects its regular entry and no second one is
    // added.
    const QString title = TSTivCustomFileSizeController::titleForSize(QSize(int(document->width()), int(document->height())));
    int index = m_documentSizePopupButton->findText(title);
    if (index < 0) {
        // A size of its own: listed before the custom item.
        const int custom = m_documentSizePopupButton->findData(-1);
        // The tag -2 marks an entry that only displays the present size: changeDocumentSize() does
        // nothing to the document for it. If the list has no custom item, the entry goes to the
        // end.
        m_documentSizePopupButton->insertItem(custom < 0 ? m_documentSizePopupButton->count() : custom, title, -2);
        index = m_documentSizePopupButton->findText(title);
    }
    m_documentSizePopupButton->setCurrentIndex(index);
}

void TSEditorController::changeDocumentSize(int tag)
{
    const auto document = editedDocument();
    if (!document)
        return;
    // Tag -1 opens the dialog for a size of the user's own, and the method ends there if that does
    // not go through. Tags from 0 on are listed sizes. The canvas frame follows through the width
    // and height observers set in setEditingTemplateDocument().
    if (tag == -1) {
        if (!TSTivCustomFileSizeController::resizeDocuments({document.get()}, m_backgroundView))
            return;
    } else if (tag >= 0) {
        TSTivCustomFileSizeController sizes;
        sizes.changeSizeToSelectionTag(tag, document.get());
    }
    m_canvasView->refreshCanvas();
    // Selects the entry for the size the document now has, which after a custom choice is not the
    // item that was clicked.
    selectDocumentSizeItem();
}

void TSEditorController::updateDocumentSizeMatchesOutputResolution()
{
    const auto document = editedDocument();
    if (!document)
        return;
    // No comparison is made here: the question is asked whenever a document is open, so the caller
    // has to decide whether it is due.
    const QSizeF output = OutputDocumentSize();
    QMessageBox box(m_backgroundView ? m_backgroundView->window() : nullptr);
    box.setText(L("TS_RESOLUTION_DOES_NOT_MATCH", "The document size does not match the output resolution."));
    box.setInformativeText(L("TS_RESIZE_ALERT", "Resize the document to %1 x %2?").arg(int(output.width())).arg(int(output.height())));
    QPushButton* resize = box.addButton(L("TS_RESIZE", "Resize"), QMessageBox::AcceptRole);
    box.addButton(L("TS_CANCEL", "Cancel"), QMessageBox::RejectRole);
    box.exec();
    // Only the Resize button leads to a change; Cancel and closing the box both leave the document
    // as it is.
    if (box.clickedButton() == resize) {
        TSTivCustomFileSizeController sizes;
        sizes.setDefaultSizeForDocument(document.get());
    }
}

// ---------------------------------------------------------------- preview on the output

void TSEditorController::showSelectedSlide()
{
    const auto slide = editingSlide();
    auto& center = TSNotificationCenter::defaultCenter();
    // Types 1 and 16 announce the slide and leave the showing to observers; type 15 renders it
    // here, on layer 3. In the other types the button has no effect. The shared pointer in the
    // notification keeps the slide alive for observers that store it.
    switch (m_editorType) {
    case 1:
        center.post(QStringLiteral("SlideShownFromEditor"), slide.get(), {{QStringLiteral("slide"), QVariant::fromValue(slide)}});
        break;
    case 16:
        center.post(QStringLiteral("LiveDataShownFromEditor"), slide.get(), {{QStringLiteral("slide"), QVariant::fromValue(slide)}});
        break;
    case 15: triggerSelectedSlide(3); break;
    default: break;
    }
}

void TSEditorController::triggerSelectedSlide(int layer)
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    const auto slide = editingSlide();
    // Showing without an edited slide clears the slide layer, so the output matches the empty
    // editor.
    if (!slide) {
        if (helper)
            helper->clearSlideAndNotify(true);
        return;
    }
    // The output gets a copy, so later edits, the timers and the temporary transition set below do
    // not touch the slide in the document.
    auto copy = slide->copy();
    if (auto cue = copy->backgroundMediaCue()) {
        // A background without a source stops the whole action before anything on the output has
        // changed.
        if (!cue->element() || cue->element()->source().isEmpty()) {
            qCWarning(lcEditor) << "No Source for element:" << copy->UUID();
            return;
        }
        if (helper)
            helper->triggerBackground(0, cue, cue->transitionObject(), std::nullopt, true, false);
    }
    // The transition is looked for in the slide, then in the presentation, then in the user's
    // stored default. A type of -1 counts as none at each stage, and if all three have none the
    // slide is shown without a transition.
    std::shared_ptr<TSTransition> transition = copy->transitionObject();
    if (!transition || transition->transitionType() == -1) {
        const auto presentation = std::dynamic_pointer_cast<TSPresentationDocument>(editedDocument());
        transition = presentation ? presentation->transitionObject() : nullptr;
    }
    if (!transition || transition->transitionType() == -1) {
        const QVariantMap stored = TSUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("TSDefaultSlideTransitionObject")).toMap();
        transition = stored.isEmpty() ? nullptr : TSTransition::transitionObjectWithDictionary(stored);
    }
    if (transition && transition->transitionType() == -1)
        transition = nullptr;
    copy->setTemporaryTransitionObject(transition);
    const QVariant object = QVariant::fromValue(copy);
    // The renderer is found before the old slide is cleared; without one the output stays as it
    // was.
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object);
    if (!renderer)
        return;
    // Clearing may already stop the previous copy's timers through the notification observed in
    // the constructor. The exchange below then finds nothing, and otherwise stops them itself.
    if (helper)
        helper->clearSlideAndNotify(true);
    if (const auto previous = std::exchange(m_shownSlide, nullptr))
        previous->stopTimers();
    renderer->renderDataObject(object, layer);
    // Stored only after the clearing above, or the handler for cleared slides would stop the new
    // copy. The member keeps the copy alive until the next show or clear, so its timers can be
    // stopped then.
    m_shownSlide = copy;
}

#include "moc_TSEditorController.cpp"
