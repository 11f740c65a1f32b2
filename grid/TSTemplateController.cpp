/*
 * Finds, reads, offers, saves, exports and installs slide templates. Template files are read into
 * documents kept in _documentsByPath, and callers get copies of their slides, fitted to the size
 * they need. generateAllMenus turns the template folders into menus whose actions carry the slide
 * index as data and the file path as a property of the submenu; the slots read these back to apply
 * a template or to store a choice in the user defaults. Saving, removing or a changed output size
 * ends in generateAllMenus again, so it must stay repeatable. Export runs its file work on a
 * second thread from plain copied data.
 */
#include "TSTemplateController.h"
#include "TSPresentationDocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "TSAtomicFile.h"
#include "TSBundle.h"
#include "TSDocumentSizeControllers.h"
#include "TSDisplayElement.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSError.h"
#include "TSDocumentController.h"
#include "TSFileDialogs.h"
#include "TSFileUtilities.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageNamed.h"
#include "TSLayoutRenderer.h"
#include "TSLocalizedString.h"
#include "TSMessage.h"
#include "TSModalProgressController.h"
#include "TSOutputFunctions.h"
#include "TSPaths.h"
#include "TSTemplateDocument.h"
#include "TSTemplatePath.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"

Q_LOGGING_CATEGORY(lcTemplates, "grid.templates")

using TSLocalized::L;

using TSDefaults::defaults;

namespace {

const QString kExtension = QStringLiteral("tiv6Template");
const QString kBundleExtension = QStringLiteral("tiv6TemplateBundle");
// These two are the keys of the stored selection maps, so a new spelling would make earlier
// selections unreadable.
const QString kFilePath = QStringLiteral("filePath");
const QString kSlideIndex = QStringLiteral("slideIndex");

// Drops the last suffix only: "Song.a.tiv6Template" becomes "Song.a". The result is the menu text,
// the slide's template label and what updateSelectedItemInContextualMenu compares.
QString baseName(const QString& path) { return QFileInfo(path).completeBaseName(); }

// The "tiv6Template" files of a folder, in directory order.
QStringList templateFilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    // The suffix must match in letter case too. The paths returned join the folder and the name as
    // given, and serve as keys of _documentsByPath.
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo(name).suffix() == kExtension)
            files.append(dir.filePath(name));
    return files;
}

// Runs a change without undo registration, so that template documents are
// never marked edited (and rewritten) by what the controller does to them.
template <typename F>
void withoutUndo(TSUndoManager* undo, F&& work)
{
    // The work must return normally: an exception would leave undo registration switched off for
    // the document.
    if (undo)
        undo->disableUndoRegistration();
    work();
    if (undo)
        undo->enableUndoRegistration();
}

// Shows one of three states: "on" is a tick, "mixed" a drawn dash, anything else plain. A
// submenu's item gets the dash when the chosen slide is inside it.
void setState(QAction* action, const QString& state)
{
    action->setProperty("state", state);
    action->setCheckable(state == QLatin1String("on"));
    action->setChecked(state == QLatin1String("on"));
    if (state == QLatin1String("mixed")) {
        QImage mark(12, 12, QImage::Format_ARGB32_Premultiplied);
        mark.fill(Qt::transparent);
        QPainter p(&mark);
        p.fillRect(QRectF(2, 5, 8, 2), Qt::black);
        // Slide items marked with "thumbnail" by addDocumentItem keep their picture; other items
        // lose the dash a former "mixed" state left.
        action->setIcon(QIcon(QPixmap::fromImage(mark)));
    } else if (action->property("thumbnail").isNull()) {
        action->setIcon(QIcon());
    }
}

} // namespace

TSTemplateController& TSTemplateController::sharedTemplateController()
{
    // Created at the first call and kept for the life of the process. The constructor must not
    // come back through this function: the lock is not recursive and the pointer is still null at
    // that moment.
    static std::mutex lock;
    static TSTemplateController* controller = nullptr;
    std::lock_guard guard(lock);
    if (!controller)
        controller = new TSTemplateController;
    return *controller;
}

TSTemplateController::TSTemplateController()
{
    observeOutputSize();
    auto& center = TSNotificationCenter::defaultCenter();
    // Both notifications lead to a full rebuild of the menus: one because the set of files may
    // differ, the other because the thumbnails follow the output's shape.
    for (const char* name : {"TSNewTemplatesAvailableNotification", "TSOutputSettingsDidChange"})
        m_notifications.push_back(center.addObserverForName(QString::fromLatin1(name), nullptr,
                                                            [this](const TSNotification&) { generateAllMenus(); }));
    cachedDefaultDirectory(); // makes the default template file when it is missing
    TSTivNewFileViewController::setTemplateController(this);
}

TSTemplateController::~TSTemplateController() = default;

void TSTemplateController::observeOutputSize()
{
    auto& display = TSDisplaySettingsController::sharedController();
    // The observations belong to one settings record, so the old ones are dropped before the
    // present record is watched. Without a record nothing is watched until settingsChanged comes.
    auto watchRecord = [this, &display] {
        m_observations.clear();
        if (const auto settings = display.displaySettings())
            for (const char* key : {"outputWidth", "outputHeight"})
                m_observations.push_back(settings->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                           [this](const TSKeyValueChange&) { generateAllMenus(); }));
    };
    watchRecord();
    // A replaced record is watched before the menus are rebuilt. The lambda keeps its own copy of
    // watchRecord, because the local one ends with this function.
    connect(&display, &TSDisplaySettingsController::settingsChanged, this, [this, watchRecord] {
        watchRecord();
        generateAllMenus();
    });
}

// ---------------------------------------------------------------- folders

QString TSTemplateController::cachedDefaultDirectory()
{
    // Computed once, and again only when the support folder setting moves.
    const QString support = defaults().stringForKey(QStringLiteral("TivAppSupport"));
    if (!m_cachedDefaultDirectory.isEmpty() && support == m_cachedSupportFolder)
        return m_cachedDefaultDirectory;
    m_cachedSupportFolder = support;
    // Without a support folder the answer is empty and nothing is kept, so the next call looks
    // again.
    if (support.isEmpty())
        return m_cachedDefaultDirectory = QString();
    // A support folder "~/Support" gives "/cache/Templates" below it, with the tilde expanded.
    // Both cache members must be set before ensureDefaultTemplateFile runs: it asks for
    // defaultTemplatePath, which calls this method again, and the early return above ends that
    // second call.
    m_cachedDefaultDirectory = TSPaths::expandTildeInPath(support + QStringLiteral("/cache") + QStringLiteral("/Templates"));
    // A folder that cannot be made is reported, but its path is still returned; callers then find
    // no files in it.
    if (!QFileInfo::exists(m_cachedDefaultDirectory)) {
        TSError error;
        if (!TSPaths::makeFolder(m_cachedDefaultDirectory, &error, 0755))
            TSDocumentController::sharedDocumentController().presentError(error);
    }
    // The blank slide came from the default file of the former folder and has to be loaded anew.
    m_blankSlideLoaded = false;
    ensureDefaultTemplateFile();
    return m_cachedDefaultDirectory;
}

// Empty when there are no settings or no data path; callers test for that before using it. The
// folder need not exist, as saveNewTemplateWithSlides creates it when needed.
QString TSTemplateController::userTemplateDirectory() const
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString data = settings ? settings->userDataPath() : QString();
    if (data.trimmed().isEmpty())
        return QString();
    return TSPaths::expandTildeInPath(data + QStringLiteral("/Templates"));
}

QString TSTemplateController::defaultTemplatePath()
{
    return QDir(cachedDefaultDirectory()).filePath(QStringLiteral("Default.") + kExtension);
}

void TSTemplateController::ensureDefaultTemplateFile()
{
    // An existing file is left alone, whatever it holds. A missing one is built from the first
    // slide of the shipped default.
    const QString target = defaultTemplatePath();
    if (QFileInfo::exists(target))
        return;
    auto& controller = TSDocumentController::sharedDocumentController();
    const QString shipped = TSBundle::mainBundle().pathForResource(QStringLiteral("Default"), kExtension, QStringLiteral("templates"));
    TSError error;
    auto source = std::dynamic_pointer_cast<TSTemplateDocument>(
        shipped.isEmpty() ? nullptr : controller.makeDocumentWithContentsOfURL(shipped, TSTemplateDocumentType, &error));
    // Without a readable shipped template these stay null and zero, and the file is written with
    // no slides.
    std::shared_ptr<TSDisplaySlide> slide;
    qint64 width = 0, height = 0;
    if (source) {
        slide = source->objectInSlidesAtIndex(0);
        width = source->width();
        height = source->height();
    }
    auto document = std::dynamic_pointer_cast<TSTemplateDocument>(controller.makeUntitledDocumentOfType(TSTemplateDocumentType, &error));
    if (!document) {
        qCWarning(lcTemplates, "*** %s Error creating template doc : %s %s", "ensureDefaultTemplateFile", qPrintable(target),
                  qPrintable(error.localizedDescription()));
        return;
    }
    withoutUndo(document->undoManager(), [&] {
        document->setWidth(width);
        document->setHeight(height);
        // A copy goes in, so the slide is not shared between the shipped document and the new one.
        document->setSlides(slide ? TSTemplateDocument::SlideList{slide->copy()} : TSTemplateDocument::SlideList{});
    });
    document->setFileURL(target);
    // The document is known to the document controller during the save alone; it is removed again
    // whether or not the save worked. _templateDocumentAtPath reads the file afresh when it is
    // first wanted.
    controller.addDocument(document);
    if (!document->saveToURL(target, TSTemplateDocumentType, &error))
        controller.presentError(error);
    controller.removeDocument(document);
}

// ---------------------------------------------------------------- documents and slides

std::shared_ptr<TSTemplateDocument> TSTemplateController::_templateDocumentAtPath(const QString& path)
{
    // Reads a template once and then serves the same document to every caller. Null means an empty
    // path, a missing file or one that cannot be read; the last is noted for the menus and the
    // notice to the operator.
    if (path.isEmpty())
        return nullptr;
    // The memory is asked before the disk, so a file altered from outside is not read again while
    // its entry stands. removeTemplate drops the entry and saveNewTemplateWithSlides replaces it.
    if (auto it = _documentsByPath.find(path); it != _documentsByPath.end())
        return it->second;
    if (!QFileInfo::exists(path))
        return nullptr;
    auto& controller = TSDocumentController::sharedDocumentController();
    TSError error;
    auto document = std::dynamic_pointer_cast<TSTemplateDocument>(
        controller.makeDocumentWithContentsOfURL(path, TSTemplateDocumentType, &error));
    if (!document) {
        // A failed read leaves no document behind, so the next call tries again. Menu building
        // calls this several times for one file; the record per path keeps the log from repeating
        // the same failure.
        FailedRead& failed = _failedReads[path];
        const QDateTime changed = QFileInfo(path).lastModified();
        // A new modification time means new contents: the count for the old ones is closed, and
        // mentioned if it was above one.
        if (failed.changed != changed) {
            if (const std::uint64_t times = failed.log.end(); times > 1)
                qCInfo(lcTemplates, "%s could not be read %llu times before it changed", qPrintable(path),
                       static_cast<unsigned long long>(times));
            failed.changed = changed;
        }
        if (failed.log.repeat())
            qCWarning(lcTemplates, "*** %s Error creating template doc : %s %s", "_templateDocumentAtPath", qPrintable(path),
                      qPrintable(error.localizedDescription()));
        // The specific reason is preferred, the general description stands in when there is none.
        // addDocumentItem shows this text as a tooltip and tellUnreadableTemplates puts it in its
        // notice.
        noteUnreadableTemplate(path, error.localizedFailureReason().isEmpty() ? error.localizedDescription()
                                                                              : error.localizedFailureReason());
        return nullptr;
    }
    // A successful read clears the earlier complaint, so a mended file is offered again.
    _unreadableByPath.erase(path);
    if (auto failed = _failedReads.find(path); failed != _failedReads.end()) {
        if (const std::uint64_t times = failed->second.log.end(); times > 1)
            qCInfo(lcTemplates, "%s is read, after %llu failed tries", qPrintable(path), static_cast<unsigned long long>(times));
        _failedReads.erase(failed);
    }
    controller.addDocument(document);
    // Kept at its own size: the slides taken from it are sized for their
    // use, and a save of the document never stretches the file to the
    // output's shape.
    _documentsByPath[path] = document;
    return document;
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::templateSlideInDocumentAtPath(const QString& path, qint64 index,
                                                                                   const QSizeF& size)
{
    // NotFound is what storedIndexForKind answers when nothing was chosen, so an absent choice
    // ends here quietly.
    if (index == NotFound || index < 0 || path.isEmpty())
        return nullptr;
    const auto document = _templateDocumentAtPath(path);
    // The file may hold fewer slides than when the index was stored; such an index gives null and
    // callers use their fallback.
    if (!document || index >= document->countOfSlides())
        return nullptr;
    const auto slide = document->objectInSlidesAtIndex(index);
    if (!slide)
        return nullptr;
    // The elements of the document's own slide are marked before it is copied. Undo registration
    // is off, since a mere request for a slide must not mark the template edited.
    withoutUndo(document->undoManager(), [&] {
        for (const auto& element : slide->displayElements())
            if (element)
                element->setFromTemplate(true);
    });
    // The copy stays outside the template document: changes made to it
    // before it joins a presentation must not mark the template edited.
    auto copy = slide->copy();
    copy->setTemplateLabel(baseName(path));
    const QSizeF own(double(document->width()), double(document->height()));
    // Only a real difference is resized. A 1280 by 720 template asked for at 1920 by 1080 is
    // scaled; asked for at its own size, or at an empty size, it is copied unchanged.
    if (!size.isEmpty() && size != own)
        copy->resizeToSize(size, own, true);
    return copy;
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::templateSlideInDocumentAtPath(const QString& path, qint64 index)
{
    return templateSlideInDocumentAtPath(path, index, OutputDocumentSize());
}

// The item's parent menu tells what its number means. In a template's submenu it is a slide index,
// in the top menu a position in m_templatePaths. The edit and remove items carry the slide count,
// which is one past the last index, so they give null.
std::shared_ptr<TSDisplaySlide> TSTemplateController::templateSlideForMenuItem(QAction* item)
{
    if (!item)
        return nullptr;
    auto* menu = qobject_cast<QMenu*>(item->parent());
    if (!menu)
        return nullptr;
    const qint64 tag = item->data().toLongLong();
    if (menu->property("templateMenu").toBool()) {
        // Nothing fills the list of paths; an item past its end names no template.
        if (tag < 0 || tag >= m_templatePaths.size())
            return nullptr;
        return templateSlideInDocumentAtPath(m_templatePaths.at(tag), 0);
    }
    return templateSlideInDocumentAtPath(menu->property("templatePath").toString(), tag);
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::templateSlideAtItsOwnSize(const QString& path, qint64 index,
                                                                                QSizeF* size)
{
    // The size is cleared first and filled on success alone, so a caller can trust it to belong to
    // the returned slide.
    if (size)
        *size = QSizeF();
    const auto document = path.isEmpty() ? nullptr : _templateDocumentAtPath(path);
    if (!document)
        return nullptr;
    const QSizeF own(double(document->width()), double(document->height()));
    if (own.isEmpty())
        return nullptr;
    // Asking for exactly the document's size makes the method skip its resizing.
    auto slide = templateSlideInDocumentAtPath(path, index, own);
    if (slide && size)
        *size = own;
    return slide;
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::userDefaultTemplateSlideAtItsOwnSize(QSizeF* size)
{
    // The default one where the chosen template is gone, as userDefaultTemplateSlide.
    auto slide = templateSlideAtItsOwnSize(storedPathForKind(0), storedIndexForKind(0), size);
    return slide ? slide : templateSlideAtItsOwnSize(defaultTemplatePath(), 0, size);
}

// Each of the three purposes follows the same path: the stored choice at output size, else a blank
// slide when nothing is stored, the file is gone or the index is out of range.
std::shared_ptr<TSDisplaySlide> TSTemplateController::userDefaultTemplateSlide()
{
    auto slide = templateSlideInDocumentAtPath(storedPathForKind(0), storedIndexForKind(0));
    return slide ? slide : blankSlide();
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::bibleTemplateSlide()
{
    auto slide = templateSlideInDocumentAtPath(storedPathForKind(1), storedIndexForKind(1));
    return slide ? slide : blankSlide();
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::messageTemplateSlide()
{
    auto slide = templateSlideInDocumentAtPath(storedPathForKind(2), storedIndexForKind(2));
    return slide ? slide : blankSlide();
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::blankSlide()
{
    // The flag is set before loading, so a failed load is not tried again at every call.
    // cachedDefaultDirectory clears it when the support folder moves.
    if (!m_blankSlideLoaded) {
        m_blankSlideLoaded = true;
        m_blankSlide = templateSlideInDocumentAtPath(defaultTemplatePath(), 0);
    }
    // A copy each time: callers may change what they get without altering the slide kept here.
    return m_blankSlide ? m_blankSlide->copy() : nullptr;
}

std::shared_ptr<TSDisplaySlide> TSTemplateController::emptySlide() const { return std::make_shared<TSDisplaySlide>(); }

QImage TSTemplateController::thumbnailForSlide(const std::shared_ptr<TSDisplaySlide>& slide) const
{
    const QSizeF output = OutputDocumentSize();
    if (output.width() <= 0 || output.height() <= 0)
        return QImage();
    // The width is 80 and the height follows the output: 1920 by 1080 gives 45, 1024 by 768 gives
    // 60. An output without size returned a null image above, which addDocumentItem leaves off the
    // item.
    const QSizeF size(80, std::floor(output.height() / output.width() * 80));
    if (slide) {
        const QVariant object = QVariant::fromValue(slide);
        if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object)) {
            QImage image = renderer->imageForDataObject(object, size, 2).bitmap;
            if (!image.isNull())
                return image;
        }
    }
    // Stands in when there is no slide, no renderer or no rendered picture. doAction passes null
    // on purpose to get this grey card for "No Template".
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::lightGray);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    // The half-point offsets centre the one-point line on the outermost pixels, so the border is
    // neither blurred nor cut off.
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return image;
}

void TSTemplateController::updateMessageTemplateWithMessage(const std::shared_ptr<TSMessage>& message)
{
    if (!message)
        return;
    // Changes the picture shown for messages and keeps the name; the stored selection is not
    // touched. A message without a template path shows the blank slide, while a path that cannot
    // be read leaves the picture as it was.
    const auto templatePath = message->templatePath();
    if (!templatePath) {
        setNameAndImage(2, m_names.value(2), thumbnailForSlide(blankSlide()));
        return;
    }
    const auto document = _templateDocumentAtPath(templatePath->templateFilePath());
    if (!document)
        return;
    const qint64 index = qint64(templatePath->templateSlideIndex());
    // An index past the last slide falls back to the blank slide.
    const auto slide = index < document->countOfSlides()
                           ? templateSlideInDocumentAtPath(templatePath->templateFilePath(), index)
                           : blankSlide();
    setNameAndImage(2, m_names.value(2), thumbnailForSlide(slide));
}

// ---------------------------------------------------------------- stored selections

QString TSTemplateController::selectionKeyForKind(int kind)
{
    // These strings are the names under which choices are stored between runs. Kinds 6 to 8 are
    // the three multiscreen templates; 0 and every number not listed share the presentation key.
    switch (kind) {
    case 1: return QStringLiteral("TSLastSelectedBibleDocumentTemplate");
    case 2: return QStringLiteral("TSLastSelectedMessageDocumentTemplate");
    case 6: return QStringLiteral("TSLastSelectedMultiscreenTemplate1");
    case 7: return QStringLiteral("TSLastSelectedMultiscreenTemplate2");
    case 8: return QStringLiteral("TSLastSelectedMultiscreenTemplate3");
    default: return QStringLiteral("TSLastSelectedPresentationDocumentTemplate");
    }
}

QString TSTemplateController::storedPathForKind(int kind) const
{
    const QVariant value = defaults().objectForKey(selectionKeyForKind(kind));
    if (!value.isValid())
        return QString();
    return value.toMap().value(kFilePath).toString();
}

qint64 TSTemplateController::storedIndexForKind(int kind) const
{
    const QVariant value = defaults().objectForKey(selectionKeyForKind(kind));
    // No stored choice gives NotFound, which the slide lookup refuses. A stored map without an
    // index means the first slide.
    if (!value.isValid())
        return NotFound;
    return value.toMap().value(kSlideIndex, 0).toLongLong();
}

void TSTemplateController::storeSelection(const QString& key, const QString& path, qint64 index)
{
    // A refused call leaves the earlier selection standing; clearing one is the task of
    // removeSelection.
    if (path.isNull() || index == NotFound || index < 0)
        return;
    defaults().setObject(QVariantMap{{kFilePath, path}, {kSlideIndex, QVariant::fromValue(quint64(index))}}, key);
}

void TSTemplateController::removeSelection(const QString& key) { defaults().removeObjectForKey(key); }

void TSTemplateController::storeAlternativeTemplate(int number, const QString& path, qint64 index)
{
    // Counts from 1, while removeAlternativeTemplate counts from 0. For kind 7 this takes number 2
    // and the other takes number 1, and both reach the key ending in "Template2".
    if (number >= 1 && number <= 3)
        storeSelection(selectionKeyForKind(5 + number), path, index);
}

void TSTemplateController::removeAlternativeTemplate(int number)
{
    if (number >= 0 && number <= 2)
        removeSelection(selectionKeyForKind(6 + number));
}

// ---------------------------------------------------------------- menus

void TSTemplateController::addDocumentItem(QMenu* menu, const QString& path, QObject* target, const char* action, bool editing)
{
    // Adds one template file as a submenu with an item per slide. The submenu is a child of the
    // menu and goes when the menu is deleted; doAction also relies on that parent to learn the
    // kind.
    auto* submenu = new QMenu(baseName(path), menu);
    submenu->setProperty("templatePath", path);
    submenu->setToolTipsVisible(true);
    QAction* item = menu->addMenu(submenu);
    item->setProperty("templatePath", path);
    // The read comes before the look at _unreadableByPath, because a failing read is what fills
    // it.
    const auto document = _templateDocumentAtPath(path);
    if (auto unreadable = _unreadableByPath.find(path); !document && unreadable != _unreadableByPath.end()) {
        // Damaged, or a file of another kind: shown, not offered.
        item->setEnabled(false);
        item->setToolTip(L("TS_TEMPLATE_FILE_UNREADABLE", "“%1” could not be read: %2").arg(QFileInfo(path).fileName(), unreadable->second));
    }
    const qint64 count = document ? document->countOfSlides() : 0;
    for (qint64 i = 0; i < count; ++i) {
        const auto slide = templateSlideInDocumentAtPath(path, i);
        // The label is taken from the document's slide. An unlabelled third slide is called
        // "Template 3", though its data is 2.
        const QString label = document->objectInSlidesAtIndex(i) ? document->objectInSlidesAtIndex(i)->label() : QString();
        auto* slideItem = new QAction(label.isEmpty() ? QStringLiteral("Template %1").arg(i + 1) : label, submenu);
        slideItem->setData(i);
        const QImage thumbnail = thumbnailForSlide(slide);
        if (!thumbnail.isNull()) {
            slideItem->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
            slideItem->setProperty("thumbnail", true);
        }
        // The slot is given by name and looked up at run time, so the target has to declare it.
        // Without an action the items are there to be seen and stay disabled.
        if (action)
            connect(slideItem, SIGNAL(triggered()), target, action);
        else
            slideItem->setEnabled(false);
        submenu->addAction(slideItem);
    }
    // Compared as text, since two uses of SLOT need not yield the same pointer.
    if (action && QByteArray(action) == QByteArray(SLOT(refactor()))) {
        // Applying needs slides to apply to: the editor's selection, when the menu opens.
        const QList<QAction*> slideItems = submenu->actions();
        // Tested whenever the submenu opens, because the selection changes without a rebuild. The
        // list was taken before the edit and remove items are added, so those stay enabled without
        // a selection.
        connect(submenu, &QMenu::aboutToShow, submenu, [slideItems] {
            const RefactorTarget target = refactorTarget();
            const bool ready = target.document && !target.slides.isEmpty();
            for (QAction* slideItem : slideItems) {
                slideItem->setEnabled(ready);
                slideItem->setToolTip(ready ? QString() : tr("Select the slides to apply the template to in the slide editor."));
            }
        });
    }
    if (editing) {
        submenu->addSeparator();
        QAction* edit = submenu->addAction(L("TS_EDIT_TEMPLATE_GROUP"));
        // The slide count is no valid index, so an editing item can never be taken for a slide by
        // templateSlideForMenuItem.
        edit->setData(count);
        edit->setProperty("editing", true);
        connect(edit, &QAction::triggered, this, [this, path] { editTemplate(path); });
        QAction* remove = submenu->addAction(L("TS_REMOVE_TEMPLATE_GROUP"));
        remove->setData(count);
        remove->setProperty("editing", true);
        connect(remove, &QAction::triggered, this, [this, remove] { removeTemplate(remove); });
    }
}

QMenu* TSTemplateController::_menuWithTarget(QObject* target, const char* action, int options)
{
    // The menu has no parent, so whoever receives it must delete it or give it one.
    auto* menu = new QMenu(QStringLiteral("Template"));
    // The title may change with the item that shows the menu; this marks it.
    menu->setProperty("templateMenu", true);
    menu->setToolTipsVisible(true);
    // The first time, the default template becomes the stored choice, so that the marks in the
    // menu have something to point at.
    if (storedPathForKind(0).isEmpty())
        storeSelection(selectionKeyForKind(0), defaultTemplatePath(), 0);
    if (options & HeaderOption) {
        QAction* header = menu->addAction(QStringLiteral("Template"));
        header->setIcon(QIcon(QPixmap::fromImage(TSImageNamed(QStringLiteral("TBTemplates")))));
        header->setEnabled(false);
    }
    const bool editing = options & EditingOption;
    // Templates of the default folder get no edit or remove items, whatever the options say.
    for (const QString& path : templateFilesIn(cachedDefaultDirectory()))
        addDocumentItem(menu, path, target, action, false);
    const QString user = userTemplateDirectory();
    // The separator depends on the folder having any entry, the submenus on it having template
    // files.
    if (!user.isEmpty() && !QDir(user).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        menu->addSeparator();
        for (const QString& path : templateFilesIn(user))
            addDocumentItem(menu, path, target, action, editing);
    }
    if (editing) {
        menu->addSeparator();
        QAction* add = menu->addAction(L("TS_NEW_TEMPLATE"));
        // saveAsTemplate reads a number other than zero as the wish to open the new template for
        // editing.
        add->setData(1);
        add->setObjectName(QStringLiteral("TS_NEW_TEMPLATE"));
        connect(add, &QAction::triggered, this, [this, add] { saveAsTemplate(add); });
    }
    return menu;
}

QMenu* TSTemplateController::contextualMenuForMultiScreenAlternativeTarget(QObject* target)
{
    // Built anew at each call, so the caller has to take care of it; menuForEvent hands it to the
    // clicked view. The target must have a slot updateTemplateSelection().
    QMenu* menu = _menuWithTarget(target, SLOT(updateTemplateSelection()), 0);
    QAction* none = menu->addAction(L("TS_NONE"));
    // Slide indexes start at 0, so -1 is free to mean no template; doAction tests for it.
    none->setData(-1);
    connect(none, SIGNAL(triggered()), target, SLOT(updateTemplateSelection()));
    menu->addSeparator();
    return menu;
}

void TSTemplateController::generateAllMenus()
{
    // Menus handed out before stay valid until the event loop runs again.
    for (QMenu* old : {m_contextualMenu.data(), m_contextualMenuForNewFile.data(), m_contextualMenuForMultiScreenAlternative.data(),
                       m_contextualMenuForNewSlide.data(), m_contextualMenuForApplyNewTemplate.data()})
        if (old)
            old->deleteLater();
    if (m_contextualMenuItem)
        m_contextualMenuItem->deleteLater();

    // From here the members point at new menus. Code that keeps a menu over a rebuild holds one
    // about to be deleted; menusChanged below is the signal to fetch the new one.
    m_contextualMenu = _menuWithAction(SLOT(refactor()), HeaderOption | EditingOption | 1);
    m_contextualMenu->addSeparator();
    QAction* exportItem = m_contextualMenu->addAction(tr("Export Templates…"));
    exportItem->setObjectName(QStringLiteral("TSExportTemplates"));
    connect(exportItem, &QAction::triggered, this, [this] { openExportWindow(); });

    m_contextualMenuForNewFile = _menuWithAction(SLOT(doAction()), EditingOption);
    m_contextualMenuForMultiScreenAlternative = _menuWithAction(SLOT(doAction()), EditingOption);
    // No action is given here, so the slide items of this menu come out disabled and are connected
    // to nothing.
    m_contextualMenuForNewSlide = _menuWithAction(nullptr, EditingOption);
    m_contextualMenuForApplyNewTemplate = _menuWithAction(SLOT(refactor()), HeaderOption | 1);
    m_contextualMenuItem = new QAction(QStringLiteral("Templates"), this);
    m_contextualMenuItem->setMenu(m_contextualMenu);
    // The order counts: names and pictures first, then the marks on the finished menus, then the
    // signal. The notice comes last, as building the menus is what finds the unreadable files.
    resetDefaults();
    updateSelectedItemInContextualMenu();
    emit menusChanged();
    tellUnreadableTemplates();
}

void TSTemplateController::noteUnreadableTemplate(const QString& path, const QString& reason)
{
    _unreadableByPath[path] = reason;
}

// Each slide template the menus could not read is named to the operator once
// (again when the file changes), all of one building in one alert; the file
// itself is left as it is.
void TSTemplateController::tellUnreadableTemplates()
{
    QStringList lines;
    for (const auto& [path, reason] : _unreadableByPath) {
        const QDateTime changed = QFileInfo(path).lastModified();
        // Both the path and the modification time must match. Five rebuilds over one damaged file
        // give one line; saving that file again, still damaged, gives another.
        if (auto told = _toldUnreadable.find(path); told != _toldUnreadable.end() && told->second == changed)
            continue;
        _toldUnreadable[path] = changed;
        lines << L("TS_TEMPLATE_FILE_UNREADABLE", "“%1” could not be read: %2").arg(QFileInfo(path).fileName(), reason);
    }
    if (lines.isEmpty())
        return;
    // The error serves to carry two texts: the heading becomes "message" and the lines with the
    // closing sentence become "detail" in the notification.
    const TSError error = TSError::withDescription(
        QStringLiteral("TSTemplateController"), 1,
        lines.size() == 1 ? L("TS_TEMPLATE_UNREADABLE_ONE", "A slide template could not be read.")
                          : L("TS_TEMPLATES_UNREADABLE", "Some slide templates could not be read."),
        lines.join(QLatin1Char('\n')) + QLatin1Char('\n')
            + (lines.size() == 1 ? L("TS_TEMPLATE_LEFT_AS_IT_IS", "It is left as it is and is not offered in the Templates menu.")
                                 : L("TS_TEMPLATE_LEFT_AS_IS", "They are left as they are and are not offered in the Templates menu.")));
    // Told once the menus are in place, never in the middle of building them.
    QTimer::singleShot(0, this, [error] {
        TSNotificationCenter::defaultCenter().post(unreadableTemplatesNotification, nullptr,
                                                   {{QStringLiteral("message"), error.localizedDescription()},
                                                    {QStringLiteral("detail"), error.localizedFailureReason()}});
    });
}

void TSTemplateController::updateSelectedItemInContextualMenu()
{
    const QString stored = storedPathForKind(0);
    const QString storedName = stored.isEmpty() ? QString() : baseName(stored);
    const qint64 index = storedIndexForKind(0);
    for (QMenu* menu : {m_contextualMenu.data(), m_contextualMenuForNewFile.data(), m_contextualMenuForNewSlide.data()}) {
        if (!menu)
            continue;
        for (QAction* top : menu->actions()) {
            if (top->isSeparator())
                continue;
            // Menu texts are base names, so the stored path is reduced to one before comparing.
            // With nothing stored no item matches and all marks are cleared.
            const bool match = !storedName.isEmpty() && top->text() == storedName;
            setState(top, match ? QStringLiteral("mixed") : QStringLiteral("off"));
            if (QMenu* sub = top->menu())
                for (QAction* item : sub->actions())
                    if (!item->isSeparator())
                        setState(item, match && item->data().toLongLong() == index && !item->property("editing").toBool()
                                           ? QStringLiteral("on")
                                           : QStringLiteral("off"));
        }
    }
}

QMenu* TSTemplateController::menuForEvent(QMouseEvent* event, TSPopUpImageView* sender)
{
    (void)event;
    // A click into an inactive application brings its window forward and opens no menu.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive && sender && sender->window()) {
        sender->window()->activateWindow();
        return nullptr;
    }
    const int tag = sender ? sender->property("tag").toInt() : 0;
    QMenu* menu = nullptr;
    if (tag >= 6 && tag <= 8) {
        // A number other than 0 can only come from a sender, so it is not null here. These views
        // get their own fresh menu, aimed at their target or else at the controller.
        menu = contextualMenuForMultiScreenAlternativeTarget(sender->menuActionTarget() ? sender->menuActionTarget() : this);
        // The window flag has to be given along: reparenting without it would turn the popup into
        // an ordinary child widget.
        menu->setParent(sender, Qt::Popup);
    } else if (tag != 0) {
        menu = m_contextualMenuForNewFile;
    } else {
        menu = m_contextualMenu;
    }
    if (menu)
        menu->setProperty("kind", tag);
    return menu;
}

void TSTemplateController::resetDefaults()
{
    // Refreshes the shown name and picture of the presentation, Bible and message templates. The
    // stored choices are read and not changed.
    for (int kind : {0, 1, 2}) {
        std::shared_ptr<TSDisplaySlide> slide;
        if (!storedPathForKind(kind).isEmpty())
            slide = templateSlideInDocumentAtPath(storedPathForKind(kind), storedIndexForKind(kind));
        if (!slide)
            slide = blankSlide();
        setNameAndImage(kind, QStringLiteral("Blank"), thumbnailForSlide(slide));
    }
}

void TSTemplateController::setNameAndImage(int kind, const QString& name, const QImage& image)
{
    // Held in memory for display; storing a choice is done apart from this. Only the presentation
    // template announces its new picture.
    m_names[kind] = name;
    m_images[kind] = image;
    if (kind == 0)
        emit documentTemplateImageChanged();
}

namespace {
TSTemplateController::RefactorTargetProvider& refactorTargetProvider()
{
    // A static inside the function exists from its first use, so the provider can be set at any
    // point of the start-up.
    static TSTemplateController::RefactorTargetProvider provider;
    return provider;
}
} // namespace

void TSTemplateController::setRefactorTargetProvider(RefactorTargetProvider provider)
{
    refactorTargetProvider() = std::move(provider);
}

TSTemplateController::RefactorTarget TSTemplateController::refactorTarget()
{
    // Without a provider the target is empty: refactor then does nothing and the submenus show
    // their slide items disabled.
    return refactorTargetProvider() ? refactorTargetProvider()() : RefactorTarget{};
}

void TSTemplateController::refactor()
{
    // Asked again at the click instead of relying on the state seen when the menu opened.
    const RefactorTarget target = refactorTarget();
    if (!target.document || target.slides.isEmpty())
        return;
    // The slot depends on sender(); called directly it finds no item and changes nothing.
    if (const auto templateSlide = templateSlideForMenuItem(qobject_cast<QAction*>(sender())))
        target.document->refactorSlides(target.slides, templateSlide);
}

void TSTemplateController::doAction()
{
    auto* item = qobject_cast<QAction*>(sender());
    if (!item)
        return;
    auto* menu = qobject_cast<QMenu*>(item->parent());
    if (!menu)
        return;
    const qint64 tag = item->data().toLongLong();
    int kind = 0;
    QString name;
    QImage image;
    QString path;
    qint64 index = NotFound;
    // The "none" item sits directly in the top menu, so the kind is read from its own parent. The
    // empty path passed on makes _resetTemplateWithTag remove the stored choice.
    if (tag == -1) {
        kind = menu->property("kind").toInt();
        name = QStringLiteral("No Template");
        image = thumbnailForSlide(nullptr);
        _resetTemplateWithTag(kind, name, image, path, index);
        return;
    }
    if (menu->property("templateMenu").toBool()) {
        kind = menu->property("kind").toInt();
        path = tag >= 0 && tag < m_templatePaths.size() ? m_templatePaths.at(tag) : QString();
        name = QStringLiteral("No Template");
    } else {
        // The clicked item is in a template's submenu, while menuForEvent wrote the kind on the
        // menu above it; hence the step to the parent. Without one the choice counts as the
        // presentation template.
        auto* parent = qobject_cast<QMenu*>(menu->parentWidget());
        kind = parent ? parent->property("kind").toInt() : 0;
        path = menu->property("templatePath").toString();
        index = tag;
        name = baseName(path);
    }
    const auto document = _templateDocumentAtPath(path);
    const qint64 at = index == NotFound ? 0 : index;
    const auto slide = document && at < document->countOfSlides() ? document->objectInSlidesAtIndex(at) : nullptr;
    image = thumbnailForSlide(templateSlideInDocumentAtPath(path, at));
    // Bible text needs a text element to go into. A slide without one is refused here, before
    // anything is stored, so the former choice stays.
    if (kind == 1 && (!slide || slide->allTextElements().isEmpty())) {
        alert(QApplication::activeWindow(), L("TS_INVALID_BIBLE_TEMPLATE_TITLE"), L("TS_INVALID_BIBLE_TEMPLATE"));
        return;
    }
    _resetTemplateWithTag(kind, name, image, path, index);
}

void TSTemplateController::_resetTemplateWithTag(int kind, const QString& name, const QImage& image, const QString& path,
                                                 qint64 index)
{
    // Any kind without a selection of its own, such as 3, is treated as 0.
    const int purpose = (kind == 1 || kind == 2 || (kind >= 6 && kind <= 8)) ? kind : 0;
    setNameAndImage(purpose, name, image);
    const QString key = selectionKeyForKind(purpose);
    if (!path.isEmpty()) {
        if (purpose >= 6)
            storeAlternativeTemplate(purpose - 5, path, index);
        else
            storeSelection(key, path, index);
    } else if (purpose >= 6) {
        removeAlternativeTemplate(purpose - 6);
    } else {
        removeSelection(key);
    }
    updateSelectedItemInContextualMenu();
}

void TSTemplateController::setTemplateListing(const QVariantList& listing)
{
    // The listing is shared by the save and export windows. Each fills it before showing, and the
    // lock guards the swap.
    std::lock_guard guard(m_listingMutex);
    m_templateListing = listing;
}

void TSTemplateController::alert(QWidget* parent, const QString& message, const QString& informative)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("TSTemplateAlert"));
    box.setText(message);
    box.setInformativeText(informative);
    box.addButton(L("TS_OK"), QMessageBox::AcceptRole);
    // Blocks until the operator answers, so code after an alert runs with the box closed.
    box.exec();
}

// ---------------------------------------------------------------- the windows

QDialog* TSTemplateController::saveTemplateWindow()
{
    // Built at first use and kept for later calls. saveAsTemplate refills the field and table each
    // time, so nothing from the last use remains.
    if (m_saveTemplateWindow)
        return m_saveTemplateWindow;
    auto* window = new QDialog(QApplication::activeWindow());
    window->setObjectName(QStringLiteral("TSSaveTemplate"));
    window->setWindowTitle(L("TS_NEW_TEMPLATE"));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(tr("Save the template as:")));
    m_templateSaveTextField = new QLineEdit;
    m_templateSaveTextField->setObjectName(QStringLiteral("templateSaveTextField"));
    layout->addWidget(m_templateSaveTextField);
    m_templateTableView = new QTableWidget(0, 1);
    m_templateTableView->setObjectName(QStringLiteral("templateTableView"));
    m_templateTableView->horizontalHeader()->setStretchLastSection(true);
    m_templateTableView->horizontalHeader()->hide();
    m_templateTableView->verticalHeader()->hide();
    m_templateTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_templateTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_templateTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_templateTableView);
    // Picking an existing template copies its name to the field, which leads to the question about
    // replacing it.
    connect(m_templateTableView, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto rows = m_templateTableView->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            selectTarget(rows.first().row());
    });
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(L("TS_OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("saveButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(L("TS_CANCEL"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Both buttons end the dialog's exec with their number: 1 makes saveAsTemplate try to save, 0
    // leaves.
    connect(ok, &QPushButton::clicked, this, [this] { endRenameSession(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { endRenameSession(0); });
    layout->addWidget(buttons);
    m_saveTemplateWindow = window;
    return window;
}

QDialog* TSTemplateController::exportTemplateWindow()
{
    if (m_exportTemplateWindow)
        return m_exportTemplateWindow;
    auto* window = new QDialog(QApplication::activeWindow());
    window->setObjectName(QStringLiteral("TSExportTemplate"));
    window->setWindowTitle(tr("Export Templates"));
    auto* layout = new QVBoxLayout(window);
    auto* row = new QHBoxLayout;
    m_disclosure = new QToolButton;
    m_disclosure->setObjectName(QStringLiteral("templateListDisclosure"));
    m_disclosure->setCheckable(true);
    // Checked before the signal is connected, so that displayTemplateList does not run on a window
    // still being built.
    m_disclosure->setChecked(true);
    m_disclosure->setArrowType(Qt::DownArrow);
    connect(m_disclosure, &QToolButton::toggled, this, [this](bool on) { displayTemplateList(on); });
    row->addWidget(m_disclosure);
    row->addWidget(new QLabel(tr("Templates to put in the bundle")));
    row->addStretch();
    layout->addLayout(row);
    m_exportTableView = new QTableWidget(0, 1);
    m_exportTableView->setObjectName(QStringLiteral("exportTableView"));
    m_exportTableView->horizontalHeader()->setStretchLastSection(true);
    m_exportTableView->horizontalHeader()->hide();
    m_exportTableView->verticalHeader()->hide();
    m_exportTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_exportTableView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        std::lock_guard guard(m_listingMutex);
        // Row and listing position are the same, because fillListingTable writes them in order.
        // The tick is written back here, and completeExport reads the listing and not the table.
        if (item->row() < m_templateListing.size()) {
            QVariantMap entry = m_templateListing.at(item->row()).toMap();
            entry[QStringLiteral("checked")] = item->checkState() == Qt::Checked;
            m_templateListing[item->row()] = entry;
        }
    });
    m_templateScrollView = new QScrollArea;
    m_templateScrollView->setObjectName(QStringLiteral("templateScrollView"));
    m_templateScrollView->setWidgetResizable(true);
    m_templateScrollView->setWidget(m_exportTableView);
    layout->addWidget(m_templateScrollView, 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* exportButton = buttons->addButton(tr("Export…"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    QPushButton* cancel = buttons->addButton(L("TS_CANCEL"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(exportButton, &QPushButton::clicked, this, [this] { completeExport(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { completeExport(0); });
    layout->addWidget(buttons);
    window->resize(360, 260);
    m_exportTemplateWindow = window;
    return window;
}

void TSTemplateController::fillListingTable(QTableWidget* table, bool checkable)
{
    // Filling a cell would emit itemChanged and write half-finished rows back into the listing;
    // the signals are held until the table is complete.
    const QSignalBlocker block(table);
    const QVariantList listing = templateListing();
    table->setRowCount(int(listing.size()));
    for (int row = 0; row < listing.size(); ++row) {
        const QVariantMap entry = listing.at(row).toMap();
        auto* item = new QTableWidgetItem(entry.value(QStringLiteral("title")).toString());
        if (checkable) {
            // These flags omit editing and selecting, so a row in the export table can be ticked
            // and nothing else.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(entry.value(QStringLiteral("checked")).toBool() ? Qt::Checked : Qt::Unchecked);
        }
        table->setItem(row, 0, item);
    }
}

// ---------------------------------------------------------------- saving

void TSTemplateController::saveAsTemplate(QAction* sender)
{
    // The window has to come first: it creates the field and the table used below.
    QDialog* window = saveTemplateWindow();
    m_templateSaveTextField->setText(L("TS_NEW_TEMPLATE"));
    m_templateTableView->clearSelection();
    // A new template starts with one empty slide.
    m_slidesToSave = {std::make_shared<TSDisplaySlide>()};
    QVariantList listing;
    const QString folder = userTemplateDirectory();
    if (!folder.isEmpty())
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            if (!name.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1Char('~')))
                listing.append(QVariantMap{{QStringLiteral("title"), name}, {QStringLiteral("checked"), true}});
    setTemplateListing(listing);
    fillListingTable(m_templateTableView, false);
    m_templateTableView->clearSelection();
    m_templateSaveTextField->setText(L("TS_NEW_TEMPLATE"));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    const bool edit = sender && sender->data().toLongLong() != 0;
    m_saveWindowClosed = false;
    // A refused name leaves the window open: it runs again until it closes.
    while (window->exec() == 1) {
        saveNewTemplateWithSlides(m_slidesToSave, edit);
        if (m_saveWindowClosed)
            break;
    }
    window->hide();
}

void TSTemplateController::selectTarget(int row)
{
    if (!m_templateTableView || row < 0 || row >= m_templateTableView->rowCount() || !m_templateTableView->item(row, 0))
        return;
    // The list shows full file names, so the field receives the suffix too; saving strips it
    // again.
    m_templateSaveTextField->setText(QFileInfo(m_templateTableView->item(row, 0)->text()).fileName());
}

void TSTemplateController::endRenameSession(int tag)
{
    if (m_saveTemplateWindow)
        m_saveTemplateWindow->done(tag);
}

void TSTemplateController::saveNewTemplateWithSlides(const QList<std::shared_ptr<TSDisplaySlide>>& slides, bool edit)
{
    QWidget* sheetParent = m_saveTemplateWindow ? static_cast<QWidget*>(m_saveTemplateWindow) : QApplication::activeWindow();
    const QString folder = userTemplateDirectory();
    // mkpath also succeeds when the folder is already there. Returning here leaves
    // m_saveWindowClosed false, so the operator gets back to the window.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        alert(sheetParent, tr("The templates folder cannot be created."), folder);
        return;
    }
    const QString name = SafeFileName(m_templateSaveTextField ? m_templateSaveTextField->text() : QString());
    if (name == L("TS_DEFAULT")) {
        alert(sheetParent, L("TS_DO_NOT_USE_DEFAULT"));
        return;
    }
    if (name.isEmpty()) {
        // A name of spaces only would make a hidden file.
        alert(sheetParent, tr("Enter a name for the template."));
        return;
    }
    // A suffix typed or taken from the list is replaced, not doubled: "Choir" and
    // "Choir.tiv6Template" both end as "Choir.tiv6Template".
    const QString stem = QFileInfo(name).suffix().isEmpty() ? name : QFileInfo(name).completeBaseName();
    const QString path = QDir(folder).filePath(stem + QLatin1Char('.') + kExtension);
    if (QFileInfo::exists(path)) {
        QMessageBox box(sheetParent);
        box.setObjectName(QStringLiteral("TSTemplateAlert"));
        box.setText(L("TS_REPLACE_GENERIC_CONFIRMATION").replace(QStringLiteral("%@"), QFileInfo(path).fileName()));
        QPushButton* ok = box.addButton(L("TS_OK"), QMessageBox::AcceptRole);
        box.addButton(L("TS_CANCEL"), QMessageBox::RejectRole);
        box.exec();
        // Closing the box in any way other than OK counts as no. That ends the whole session,
        // unlike a refused name, because the flag is set.
        if (box.clickedButton() != ok) {
            m_saveWindowClosed = true;
            if (m_saveTemplateWindow)
                m_saveTemplateWindow->hide();
            return;
        }
    }
    auto& controller = TSDocumentController::sharedDocumentController();
    TSError error;
    auto document = std::dynamic_pointer_cast<TSTemplateDocument>(controller.makeUntitledDocumentOfType(TSTemplateDocumentType, &error));
    if (!document)
        return;
    controller.addDocument(document);
    const QSizeF size = OutputDocumentSize();
    withoutUndo(document->undoManager(), [&] {
        // The template takes the output size of this moment; later uses are resized from it when
        // the output differs.
        document->setWidth(qint64(size.width()));
        document->setHeight(qint64(size.height()));
        // An empty list still gives a template with one slide, so there is something to offer in
        // the menus.
        document->setSlides(slides.isEmpty() ? TSTemplateDocument::SlideList{TSDisplaySlide::displaySlide()} : slides);
    });
    document->setFileURL(path);
    if (!document->saveToURL(path, TSTemplateDocumentType, &error))
        controller.presentError(error);
    // Must precede the rebuild: after replacing a file, the menus would otherwise be made from the
    // document read before.
    _documentsByPath[path] = document;
    generateAllMenus();
    if (edit)
        editTemplate(path);
    m_saveWindowClosed = true;
    if (m_saveTemplateWindow)
        m_saveTemplateWindow->hide();
}

void TSTemplateController::saveChangesToTemplateFromDocument(const std::shared_ptr<TSTemplateDocument>& document)
{
    if (!document)
        return;
    // Copies: the open document keeps its slides and their cues.
    TSTemplateDocument::SlideList copies;
    for (const auto& slide : document->slides()) {
        if (!slide)
            continue;
        auto copy = slide->copy();
        // Cues are taken off the copy, so a template brings only its look and text.
        copy->removeAllCues();
        for (const auto& element : copy->displayElements())
            if (element)
                element->setFromTemplate(true);
        copies.append(copy);
    }
    // A separate document is written, which leaves the size, slides and undo history of the open
    // one untouched.
    auto written = std::make_shared<TSTemplateDocument>();
    withoutUndo(written->undoManager(), [&] {
        written->setSlides(copies);
        written->setWidth(document->width());
        written->setHeight(document->height());
    });
    // The XML is built and written directly to the open document's file, not through saveToURL.
    TSXMLDocument xml = TSXMLDocument::emptyDocument();
    xml.setRootElement(written->tsXMLElement());
    xml.setVersion(QStringLiteral("1.0"));
    xml.setCharacterEncoding(QStringLiteral("utf-8"));
    xml.setStandalone(true);
    const QString path = document->fileURL();
    // An empty path is logged like a failed write, and the menus are rebuilt in either case.
    if (path.isEmpty() || !xml.writeToFile(path, TSXMLNodeOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement)))
        qCWarning(lcTemplates, "could not save: %s", qPrintable(path));
    generateAllMenus();
}

void TSTemplateController::editTemplate(const QString& path)
{
    const auto document = _templateDocumentAtPath(path);
    if (!document)
        return;
    // Whoever listens for the notification opens the editor. The shared pointer travels in the
    // user info, so the document lives at least as long as the notification.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSEditTemplate"), document.get(),
                                               {{QStringLiteral("document"), QVariant::fromValue(document)}});
}

void TSTemplateController::removeTemplate(QAction* item)
{
    // The file is known from the submenu the item belongs to. An item with another parent, or a
    // null item, removes nothing.
    auto* menu = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
    const QString path = menu ? menu->property("templatePath").toString() : QString();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QFile file(path);
        if (file.moveToTrash()) {
            // The cached document goes together with its file. Left in place, it would answer for
            // a later template saved from outside under the same name.
            if (auto it = _documentsByPath.find(path); it != _documentsByPath.end()) {
                TSDocumentController::sharedDocumentController().removeDocument(it->second);
                _documentsByPath.erase(it);
            }
        } else {
            // The file stays where it is when the trash refuses it, and so do its document and
            // menu entry.
            alert(QApplication::activeWindow(), tr("The template could not be moved to the trash."),
                  QStringLiteral("%1: %2").arg(path, file.errorString()));
        }
    }
    // Also run when the file was already gone, so that a stale entry disappears from the menu.
    generateAllMenus();
}

void TSTemplateController::refactorPreferencesMenuItemAction(QAction* item)
{
    if (!item)
        return;
    // The item's number picks the setting, and the opposite of its present tick is stored.
    const QString key = item->data().toLongLong() != 0 ? QStringLiteral("TSRefactorShouldPreserveAttributes")
                                                       : QStringLiteral("TSRefactorAdjustsFontSizeToFitContainer");
    defaults().setBool(!item->isChecked(), key);
    generateAllMenus();
}

// ---------------------------------------------------------------- export

void TSTemplateController::openExportWindow()
{
    QVariantList listing;
    const QStringList folders{cachedDefaultDirectory(), userTemplateDirectory()};
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            for (const QString& path : templateFilesIn(folder))
                listing.append(QVariantMap{{QStringLiteral("title"), QFileInfo(path).fileName()},
                                           {QStringLiteral("checked"), false},
                                           {QStringLiteral("path"), path}});
    // The listing is set before the table is filled from it, and the window call in between makes
    // sure the table exists.
    setTemplateListing(listing);
    QDialog* window = exportTemplateWindow();
    fillListingTable(m_exportTableView, true);
    window->exec();
    window->hide();
}

void TSTemplateController::completeExport(int tag)
{
    QDialog* window = m_exportTemplateWindow;
    if (tag != 1) {
        if (window)
            window->done(tag);
        return;
    }
    QStringList titles;
    for (const QVariant& value : templateListing())
        if (value.toMap().value(QStringLiteral("checked")).toBool())
            titles.append(value.toMap().value(QStringLiteral("title")).toString());
    // With nothing ticked the window stays open, as it does when the file panel is cancelled, so
    // the choice can be corrected.
    if (titles.isEmpty())
        return;
    const QString folderKey = QStringLiteral("TSLastTemplateExportDirectory");
    QFileDialog panel(window, tr("Export Templates"), TSFileDialogs::startDirectory(folderKey));
    panel.setObjectName(QStringLiteral("TSTemplateBundleSavePanel"));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setNameFilter(tr("Template bundles (*.%1)").arg(kBundleExtension));
    panel.setDefaultSuffix(kBundleExtension);
    panel.selectFile(L("TS_TEMPLATE"));
    panel.setWindowModality(Qt::WindowModal);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    QString destination = panel.selectedFiles().first();
    TSFileDialogs::rememberDirectory(folderKey, destination);
    qCInfo(lcTemplates, "exporting %d templates to %s", int(titles.size()), qPrintable(destination));
    // The suffix is added, never exchanged: "Set" becomes "Set.tiv6TemplateBundle" and "Set.zip"
    // becomes "Set.zip.tiv6TemplateBundle".
    if (QFileInfo(destination).suffix() != kBundleExtension)
        destination += QLatin1Char('.') + kBundleExtension;
    // Reads the ticked paths before it returns, so the window and its listing are free once this
    // call is done.
    _exportToTemplateBundleInBackgroundToPath(destination);
    if (window)
        window->done(tag);
}

void TSTemplateController::displayTemplateList(bool on)
{
    QDialog* window = m_exportTemplateWindow;
    if (!window)
        return;
    QRect frame = window->geometry();
    // The shift equals the change in height, 260 - 122 = 138, so the bottom edge stays put. A top
    // at 400 moves to 262 on opening, and the bottom is at 522 before and after.
    if (on) {
        frame.setHeight(260);
        frame.translate(0, -138);
    } else {
        frame.setHeight(122);
        frame.translate(0, 138);
    }
    window->setGeometry(frame);
    if (m_templateScrollView)
        m_templateScrollView->setVisible(on);
    if (m_disclosure)
        m_disclosure->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
}

namespace {

// Plain strings only, so that the copying thread needs no template document.
struct ExportItem {
    QString templatePath;
    QStringList mediaPaths;
};

// Copies the templates and their media into a folder named after the
// destination, zips it and puts the archive at the destination.
bool writeBundle(const QString& destination, const QList<ExportItem>& items)
{
    // A folder with a unique name, deleted with all its contents when this function returns, also
    // after a failure.
    QTemporaryDir work(QDir(QDir::tempPath().isEmpty() ? QStringLiteral("/tmp") : QDir::tempPath())
                           .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-XXXXXX")));
    if (!work.isValid()) {
        qCWarning(lcTemplates, "failed to create directory %s because %s", qPrintable(work.path()), qPrintable(work.errorString()));
        return false;
    }
    const QFileInfo target(destination);
    // The folder inside the archive takes its name from the destination: "Set.tiv6TemplateBundle"
    // leads to the base name "Set", passed through UniqueFilePath. "Templates" is used if nothing
    // remains.
    const QString stem = QFileInfo(UniqueFilePath(QDir(target.absolutePath()).filePath(target.completeBaseName()))).fileName();
    const QString folderName = stem.isEmpty() ? QStringLiteral("Templates") : stem;
    const QString bundle = QDir(work.path()).filePath(folderName);
    if (!QDir().mkdir(bundle)) {
        qCWarning(lcTemplates, "failed to create directory %s because %s", qPrintable(bundle), "mkdir failed");
        return false;
    }
    for (const ExportItem& item : items) {
        for (const QString& media : item.mediaPaths) {
            // Stored at its absolute path below the bundle folder; a path
            // that does not resolve to a file is skipped.
            const QString real = QFileInfo(media).isAbsolute() ? QFileInfo(media).canonicalFilePath() : QString();
            // A medium that cannot be found is logged and left out; the bundle is still made and
            // the function can still return true.
            if (real.isEmpty() || !QFileInfo(real).isFile()) {
                qCWarning(lcTemplates, "failed to copy %s to %s because %s", qPrintable(media), qPrintable(bundle),
                          "it is not a readable file");
                continue;
            }
            // With the bundle at /tmp/w/Set, the file /media/a.mp4 is stored as
            // /tmp/w/Set/media/a.mp4. Keeping the full path stops two files of the same name from
            // colliding.
            const QString copy = QDir::cleanPath(bundle + real);
            // Whatever the path resolves to, nothing is written outside the bundle folder.
            if (!copy.startsWith(bundle + QLatin1Char('/')))
                continue;
            const QString parent = QFileInfo(copy).absolutePath();
            if (!QDir().mkpath(parent)) {
                qCWarning(lcTemplates, "failed to create directory %s because %s", qPrintable(parent), "mkpath failed");
                continue;
            }
            // Media used by several templates are copied once.
            if (!QFileInfo::exists(copy) && !QFile::copy(real, copy))
                qCWarning(lcTemplates, "failed to copy %s to %s because %s", qPrintable(real), qPrintable(copy), "copy failed");
        }
        const QString copy = QDir(bundle).filePath(QFileInfo(item.templatePath).fileName());
        if (!QFileInfo::exists(copy) && !QFile::copy(item.templatePath, copy))
            qCWarning(lcTemplates, "failed to copy %s to %s because %s", qPrintable(item.templatePath), qPrintable(copy),
                      "copy failed");
    }
    // The archive's own name is fixed; "--" keeps the folder name from
    // being read as an option.
    const QString archive = QDir(work.path()).filePath(QStringLiteral("bundle.zip"));
    QProcess zip;
    // zip runs inside the work folder, so the archive's paths begin with the folder name and not
    // with the temporary path.
    zip.setWorkingDirectory(work.path());
    zip.start(QStringLiteral("/usr/bin/zip"), {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("bundle.zip"),
                                               QStringLiteral("--"), folderName});
    // There is no time limit, as large media can take long. A zip that does not start, crashes or
    // ends with an error all give false.
    if (!zip.waitForFinished(-1) || zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0) {
        qCWarning(lcTemplates, "zip failed for %s: %s", qPrintable(destination), zip.readAllStandardError().constData());
        return false;
    }
    // QFile::rename does not replace an existing file, so the old bundle is removed first, and not
    // before the new archive is complete.
    if (QFileInfo::exists(destination) && !QFile::remove(destination)) {
        qCWarning(lcTemplates, "could not replace %s", qPrintable(destination));
        return false;
    }
    // The copy is tried only when the move fails.
    if (!QFile::rename(archive, destination) && !TSAtomicFile::replaceWithCopy(archive, destination)) {
        qCWarning(lcTemplates, "could not write %s", qPrintable(destination));
        return false;
    }
    return true;
}

QList<ExportItem> exportItems(TSTemplateController& controller, const QStringList& paths)
{
    QList<ExportItem> items;
    for (const QString& path : paths) {
        ExportItem item{path, {}};
        // Documents are read on the caller's thread. A template that cannot be read goes in
        // without media, while a file that no longer exists is dropped.
        if (const auto document = controller._templateDocumentAtPath(path))
            item.mediaPaths = document->attachedMediaPaths();
        if (QFileInfo::exists(path))
            items.append(item);
    }
    return items;
}

QStringList checkedPaths(const QVariantList& listing)
{
    QStringList paths;
    for (const QVariant& value : listing)
        if (value.toMap().value(QStringLiteral("checked")).toBool())
            paths.append(value.toMap().value(QStringLiteral("path")).toString());
    return paths;
}

} // namespace

void TSTemplateController::_exportToTemplateBundleInBackgroundToPath(const QString& destination)
{
    // The documents are read here; the copying and zipping run on their own thread.
    const QList<ExportItem> items = exportItems(*this, checkedPaths(templateListing()));
    auto* progress = TSModalProgressController::sharedModalController();
    progress->beginSession();
    progress->setIndeterminate(true);
    progress->setMessage(L("TS_EXPORT_TEMPLATE_BUNDLE"));
    // The future is kept in a member because the destructor of one from std::async waits for its
    // thread; a temporary would make this call block. For the same reason a second export waits
    // here until the first has finished. The lambda owns copies of the destination and items.
    m_exportFuture = std::async(std::launch::async, [destination, items, progress] {
        writeBundle(destination, items);
        progress->endSession();
    }).share();
}

bool TSTemplateController::_doTemplateExportToPath(const QString& destination, const QStringList& paths)
{
    // Does the same work in the calling thread and reports whether the bundle was written.
    return writeBundle(destination, exportItems(*this, paths));
}

// ---------------------------------------------------------------- installing the shipped templates

namespace {

// A shipped file whose installed copy was cut short (empty, or only the
// beginning of it: a move that stopped at a full disk in an earlier version).
bool isCutShort(const QString& installed, const QString& shipped)
{
    const QFileInfo info(installed);
    // A copy at least as long as the shipped file is never called cut short, even if its contents
    // differ.
    if (!info.isFile() || info.size() >= QFileInfo(shipped).size())
        return false;
    QFile have(installed);
    QFile want(shipped);
    if (!have.open(QIODevice::ReadOnly) || !want.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = have.readAll();
    // A shipped file of 5000 bytes and a copy holding its first 1200 give true, as does an empty
    // copy. A shorter file with other contents gives false, because someone may have changed it.
    return want.read(start.size()) == start;
}

// Installs a shipped file or folder at target through the checked writer.
// Something there stays as it is, unless it is a shipped file cut short;
// with missingToo false nothing new is made (a template the operator
// removed stays removed). False, with error, when any step failed.
bool installShipped(const QString& source, const QString& target, bool missingToo, QString* error)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (from.isDir()) {
        if (!to.exists()) {
            if (!missingToo)
                return true;
            TSError made;
            if (!TSPaths::makeFolder(target, &made, 0755)) {
                *error = made.localizedDescription();
                return false;
            }
        } else if (!to.isDir()) {
            // A file stands where a folder is shipped; it is left alone and counts as success.
            return true;
        }
        bool ok = true;
        const QDir folder(source);
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            ok &= installShipped(folder.filePath(name), QDir(target).filePath(name), true, error);
        return ok;
    }
    // An existing target is done unless it was cut short; a missing one is done unless missing
    // files are wanted.
    if (to.exists() ? !isCutShort(target, source) : !missingToo)
        return true;
    QString reason;
    if (!TSAtomicFile::replaceWithCopy(source, target, &reason)) {
        *error = QStringLiteral("could not install %1: %2").arg(target, reason);
        return false;
    }
    return true;
}

} // namespace

// Installs everything that is missing and records the success. mendDefaultTemplates below repairs
// files that were cut short and sets no mark.
bool TSTemplateController::_installDefaultTemplates() { return installDefaultTemplates(true); }

bool TSTemplateController::mendDefaultTemplates() { return installDefaultTemplates(false); }

bool TSTemplateController::installDefaultTemplates(bool missingToo)
{
    const QString shipped = TSBundle::mainBundle().pathForResource(QStringLiteral("DefaultTemplates"), QStringLiteral("zip"));
    // Unpacked in a private folder, so nothing planted beside it is installed.
    QTemporaryDir work;
    if (shipped.isEmpty() || !work.isValid()) {
        qCWarning(lcTemplates, "anError: %s", shipped.isEmpty() ? "DefaultTemplates.zip is missing" : "no temporary folder");
        return false;
    }
    const QString zipName = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".zip");
    if (!QFile::copy(shipped, QDir(work.path()).filePath(zipName))) {
        qCWarning(lcTemplates, "anError: could not copy %s", qPrintable(shipped));
        return false;
    }
    QProcess unzip;
    unzip.setWorkingDirectory(work.path());
    // -n keeps unzip from asking whether to overwrite; with no time limit on the wait, a question
    // would hold up the program for good.
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-n"), QStringLiteral("-qq"), zipName});
    if (!unzip.waitForFinished(-1) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
        qCWarning(lcTemplates, "anError: unzip failed: %s", unzip.readAllStandardError().constData());
        return false;
    }

    const QString support = TSPaths::expandTildeInPath(defaults().stringForKey(QStringLiteral("TivAppSupport")));
    // A relative path would install into whatever folder the process happens to run in, so it is
    // refused.
    if (support.isEmpty() || QDir::isRelativePath(support)) {
        qCWarning(lcTemplates, "anError: the application support folder \"%s\" is not an absolute path", qPrintable(support));
        return false;
    }
    const QDir templates(QDir(support).filePath(QStringLiteral("Templates")));
    const QString imagesTarget = QDir(support).filePath(QStringLiteral("Template Images"));
    bool ok = true;
    if (!QFileInfo(templates.path()).isDir()) {
        TSError error;
        if (!TSPaths::makeFolder(templates.path(), &error, 0755)) {
            qCWarning(lcTemplates, "anError: %s", qPrintable(error.localizedDescription()));
            return false;
        }
    }
    // Skips the archive's side folder from macOS and hidden files, which are no templates.
    const auto skipped = [](const QString& name) { return name == QLatin1String("__MACOSX") || name.startsWith(QLatin1Char('.')); };
    const QDir unpacked(QDir(work.path()).filePath(QStringLiteral("DefaultTemplates")));
    QStringList imageSources;
    for (const QString& entry : unpacked.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        // An entry whose own name is already present in the Templates folder is passed over whole.
        if (skipped(entry) || templates.exists(entry))
            continue;
        const QDir folder(unpacked.filePath(entry));
        QString lastError;
        // Each entry installs its own contents.
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (skipped(name))
                continue;
            // Images go to their own folder beside Templates, so they are collected now and
            // installed after the loop.
            if (name == QLatin1String("Template Images")) {
                imageSources.append(folder.filePath(name));
                continue;
            }
            QString error;
            // The contents land directly in Templates, without the entry's folder:
            // DefaultTemplates/Set/A goes to Templates/A. A failure is remembered in ok and the
            // next name is still tried.
            if (!installShipped(folder.filePath(name), templates.filePath(name), missingToo, &error)) {
                lastError = error;
                ok = false;
            }
        }
        if (!lastError.isEmpty())
            qCWarning(lcTemplates, "anError: %s", qPrintable(lastError));
    }
    // When mending, the folder is made only if there are images to look at.
    if (!QFileInfo(imagesTarget).isDir() && (missingToo || !imageSources.isEmpty())) {
        TSError error;
        if (!TSPaths::makeFolder(imagesTarget, &error, 0755)) {
            qCWarning(lcTemplates, "anError: %s", qPrintable(error.localizedDescription()));
            ok = false;
        }
    }
    const QDir images(imagesTarget);
    // Runs even if the folder could not be made; each file then reports its own failure and ok
    // stays false.
    for (const QString& source : imageSources) {
        const QDir from(source);
        for (const QString& name : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (skipped(name))
                continue;
            QString error;
            if (!installShipped(from.filePath(name), images.filePath(name), missingToo, &error)) {
                qCWarning(lcTemplates, "anError: %s", qPrintable(error));
                ok = false;
            }
        }
    }
    // Set only when every file is in place: a failed install is tried
    // again at the next start.
    if (ok && missingToo)
        defaults().setBool(true, QStringLiteral("TSDefaultTempaltesInstalled"));
    return ok;
}

#include "moc_TSTemplateController.cpp"
