/*
 * Feeds the current slide from the clipboard, from drops and from files, and decides which menu
 * commands are open. Copied elements travel as text under a type for their class, written by
 * mimeDataForElements and read back by elementsFromMimeData. Paste and drop share the later steps:
 * files go to addImagesFromContentsOfFiles and raw pictures to makeNewImageFromPasteboard.
 * Elements made from files and pictures are set up with undo registration switched off and then
 * added with it on, so the adding is the step that counts. Videos arrive later than images,
 * because their size is read on a background thread first.
 */
#include "TSGraphicView.h"

#include "TSAtomicFile.h"
#include "TSBackgroundWork.h"
#include "TSBezierPathElement.h"
#include "TSDisplaySlide.h"
#include "TSFileUtilities.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSGeometryFunctions.h"
#include "TSGridPasteboard.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSImportHelper.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMediaAsset.h"
#include "TSMediaCue.h"
#include "TSPaths.h"
#include "TSPoint.h"
#include "TSPropertyList.h"
#include "TSRect3D.h"
#include "TSShapeElement.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSTivImageController.h"
#include "TSTivMediaImporter.h"
#include "TSUnsupportedFilesController.h"
#include "TSUndoManager.h"
#include "TSVideoElement.h"
#include "TSXMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>


Q_DECLARE_LOGGING_CATEGORY(lcGraphicView)

namespace {
using TSLocalized::L;

const QString mediaCueType = QStringLiteral("com.tessmoor.pasteboardType.mediaCue");
const QString imediaType = QStringLiteral("imedia.metadata");

qint64& changeCounter()
{
    static qint64 count = 0;
    return count;
}

// The element classes the canvas reads from a pasteboard, in this order.
struct ElementReader {
    // The root name the text must have before read is tried; read itself may give null or throw,
    // and elementsFromMimeData copes with both.
    QString rootName;
    QString type;
    std::function<std::shared_ptr<TSShapeElement>(const QByteArray&)> read;
};

// Packs what is particular to T into one plain record, so that elementReaders can hold unlike
// classes in a single list. T has to derive from TSShapeElement for the cast.
template <typename T>
ElementReader readerFor()
{
    return {T::staticKeyTable().className(), T::pasteboardType(), [](const QByteArray& text) {
                return std::static_pointer_cast<TSShapeElement>(
                    TSDisplayElement::initWithPasteboardPropertyList<T>(QVariant(text), T::pasteboardType()));
            }};
}

// The order decides: elementsFromMimeData uses the first reader whose type an item holds and looks
// no further, so an item with both a video and a shape type is read as a video.
const QList<ElementReader>& elementReaders()
{
    static const QList<ElementReader> readers{readerFor<TSVideoElement>(),      readerFor<TSLiveVideoElement>(),
                                              readerFor<TSImageElement>(),      readerFor<TSHTMLShapeElement>(),
                                              readerFor<TSTextCrawlerElement>(), readerFor<TSTextElement>(),
                                              readerFor<TSBezierPathElement>(), readerFor<TSShapeElement>()};
    return readers;
}

// Goes by the formats on offer and decodes no picture bytes itself, which suits the frequent drag
// events. A yes is no promise: imageFromMimeData can still come back empty.
bool hasImage(const QMimeData* data)
{
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    const QList<QByteArray> formats = QImageReader::supportedMimeTypes();
    for (const QString& format : data->formats())
        if (formats.contains(format.toLatin1()))
            return true;
    return false;
}

QImage imageFromMimeData(const QMimeData* data)
{
    if (!data)
        return QImage();
    // A ready image is preferred; when it is null the raw bytes are decoded format by format until
    // one can be read.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    const QList<QByteArray> formats = QImageReader::supportedMimeTypes();
    for (const QString& format : data->formats()) {
        if (!formats.contains(format.toLatin1()))
            continue;
        QByteArray bytes = data->data(format);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return QImage();
}

QStringList localFilesOf(const QMimeData* data)
{
    QList<QVariant> items;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            items.append(url.toLocalFile());
    return items.isEmpty() ? QStringList() : ValidFilesFromImport(items);
}

// The preferred type among those given: the first the data holds.
QString preferredType(const QMimeData* data, const QStringList& types)
{
    for (const QString& type : types) {
        // "file-url" is not a format name in the data, so it is tested through hasUrls. The
        // caller's order sets the priority, not the order in the data.
        if (type == QLatin1String("file-url") ? data->hasUrls() : data->hasFormat(type))
            return type;
    }
    return QString();
}
} // namespace

// ---------------------------------------------------------------- undo

TSUndoManager* TSGraphicView::undoManager() const
{
    // Null without a slide or when the slide has no document, so callers have to test the result.
    if (!m_currentSlide)
        return nullptr;
    const auto document = m_currentSlide->document();
    return document ? document->undoManager() : nullptr;
}

void TSGraphicView::undo()
{
    if (TSUndoManager* manager = undoManager(); manager && manager->canUndo())
        manager->undo();
}

void TSGraphicView::redo()
{
    if (TSUndoManager* manager = undoManager(); manager && manager->canRedo())
        manager->redo();
}

// Opens a record for the coming step with no elements in it, the slide it starts on and the
// element being edited. The manager's address is merely compared, so a step of another manager
// leaves no record.
void TSGraphicView::undoManagerWillUndoOrRedo(const void* manager)
{
    m_undoSelection.reset();
    if (manager && manager == undoManager())
        m_undoSelection = UndoSelection{{}, m_currentSlide.get(), m_editingGraphic.get()};
}

void TSGraphicView::undoManagerDidUndoOrRedo(const void* manager)
{
    // A step of another manager, or one without a record, leaves the selection alone and just
    // repaints.
    if (!m_undoSelection || manager != undoManager()) {
        setNeedsDisplay();
        return;
    }
    UndoSelection step = *m_undoSelection;
    m_undoSelection.reset();
    // A step that chose another slide chose its selection there too.
    if (step.slide == m_currentSlide.get()) {
        // An element whose editing began during the step is added, so it stays selected.
        if (m_editingGraphic && m_editingGraphic.get() != step.editing)
            step.elements.insert(m_editingGraphic.get());
        // What the step put back or changed, or nothing: never an element
        // that only moved up or down the list.
        TSIndexSet restored;
        const GraphicList all = graphics();
        // Matching by address against the present list leaves out recorded elements that the step
        // took off the slide; if none is left the selection is cleared.
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i] && step.elements.contains(all[i].get()))
                restored.addIndex(i);
        changeSelectionIndexes(restored);
    }
    setNeedsDisplay();
}

// ---------------------------------------------------------------- menus

qsizetype TSGraphicView::alreadyFrontmostRangeLength() const
{
    // Length of the selected run that starts at index 0: {0, 1, 3} gives 2 and {1, 2} gives 0. The
    // stacking commands treat these elements as unable to go further.
    qsizetype length = 0;
    while (m_selectionIndexes.contains(length))
        ++length;
    return length;
}

qsizetype TSGraphicView::alreadyBackmostRangeLength() const
{
    const qsizetype count = m_currentSlide ? m_currentSlide->displayElements().size() : 0;
    qsizetype length = 0;
    // Counted from the last index down: with 5 elements, {2, 4} gives 1 and {3, 4} gives 2. The
    // length test stops the count at 5 when all are selected.
    while (length < count && m_selectionIndexes.contains(count - 1 - length))
        ++length;
    return length;
}

// The action's object name picks the rule. Names without a rule of their own are open, and for the
// ruler item the text is rewritten as well, so the call is not a pure test.
bool TSGraphicView::validateMenuItem(QAction* item) const
{
    if (!item)
        return false;
    const QString name = item->objectName();
    const qsizetype selected = selectedGraphics().size();
    if (name == QLatin1String("makeNaturalSize")) {
        for (const auto& graphic : selectedGraphics())
            if (graphic->canMakeNaturalSize())
                return true;
        return false;
    }
    if (name == QLatin1String("delete") || name == QLatin1String("cut") || name == QLatin1String("copy"))
        return selected > 0;
    // A front run shorter than the selection means at least one element can still move up. With
    // nothing selected both are 0 and the command is closed.
    if (name == QLatin1String("bringForward") || name == QLatin1String("bringToFront"))
        return alreadyFrontmostRangeLength() < selected;
    if (name == QLatin1String("sendBackward") || name == QLatin1String("sendToBack"))
        return alreadyBackmostRangeLength() < selected;
    static const QStringList alignments{QStringLiteral("alignLeftEdges"),       QStringLiteral("alignRightEdges"),
                                        QStringLiteral("alignTopEdges"),        QStringLiteral("alignBottomEdges"),
                                        QStringLiteral("alignHorizontalCenters"), QStringLiteral("alignVerticalCenters"),
                                        QStringLiteral("makeSameWidth"),        QStringLiteral("makeSameHeight")};
    // alignSelection needs a reference and something to align to it, so one element is not enough.
    if (alignments.contains(name))
        return selected > 1;
    if (name == QLatin1String("showOrHideRulers")) {
        item->setText(L(rulersVisible() ? QStringLiteral("TS_HIDE_RULER") : QStringLiteral("TS_SHOW_RULER")));
        return true;
    }
    if (name == QLatin1String("undo")) {
        TSUndoManager* manager = undoManager();
        return manager && manager->canUndo();
    }
    if (name == QLatin1String("redo")) {
        TSUndoManager* manager = undoManager();
        return manager && manager->canRedo();
    }
    return true;
}

// ---------------------------------------------------------------- edit menu

bool TSGraphicView::validateEditAction(TSEditAction action) const
{
    switch (action) {
    case TSEditAction::Cut:
    case TSEditAction::Copy:
    case TSEditAction::Delete: return !m_selectionIndexes.isEmpty();
    case TSEditAction::Paste: return m_currentSlide != nullptr;
    }
    return false;
}

void TSGraphicView::performEditAction(TSEditAction action)
{
    switch (action) {
    case TSEditAction::Cut: cut(); break;
    case TSEditAction::Copy: copy(); break;
    case TSEditAction::Paste: paste(); break;
    case TSEditAction::Delete: deleteSelection(); break;
    }
}

// ---------------------------------------------------------------- pasteboard

qint64 TSGraphicView::pasteboardChangeCount()
{
    // Counts clipboard changes from the first call on, since that call makes the connection, and
    // the static keeps it from being made twice. The number is good for comparing with an earlier
    // one, nothing more.
    static const bool connected = [] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { ++changeCounter(); });
        return true;
    }();
    (void)connected;
    return changeCounter();
}

// One item per element, holding its property list as UTF-8 text under the element's type. The
// caller gets the new object; copy passes it to the clipboard, which takes ownership.
QMimeData* TSGraphicView::mimeDataForElements(const QList<std::shared_ptr<TSDisplayElement>>& elements)
{
    TSPasteboardItems items;
    for (const auto& element : elements) {
        if (!element)
            continue;
        const QString type = element->elementPasteboardType();
        TSPasteboardItem item;
        item.dataByType.insert(type, element->pasteboardPropertyListForType(type).toString().toUtf8());
        items.append(item);
    }
    return TSGridPasteboard::mimeDataForItems(items);
}

// Takes the items one at a time, and an item that cannot be read is left out without stopping the
// rest, so the result may be shorter than the data or empty.
QList<std::shared_ptr<TSShapeElement>> TSGraphicView::elementsFromMimeData(const QMimeData* data)
{
    QList<std::shared_ptr<TSShapeElement>> elements;
    if (!data)
        return elements;
    const TSPasteboardItems items = TSGridPasteboard::itemsFromMimeData(data);
    for (const TSPasteboardItem& item : items) {
        for (const ElementReader& reader : elementReaders()) {
            if (!item.dataByType.contains(reader.type))
                continue;
            const QByteArray text = item.dataByType.value(reader.type);
            // The data must be an element of exactly the class of its type.
            const TSXMLDocument document = TSXMLDocument::initWithXMLString(QString::fromUtf8(text));
            // A wrong root gives up the whole item instead of trying a later reader, so text is
            // not read as a class it does not name.
            if (document.isNull() || document.rootElement().name() != reader.rootName)
                break;
            try {
                if (auto element = reader.read(text))
                    elements.append(element);
            } catch (const std::exception& error) {
                qCWarning(lcGraphicView) << "Pasted element skipped:" << error.what();
            }
            break;
        }
    }
    return elements;
}

void TSGraphicView::copy()
{
    QList<std::shared_ptr<TSDisplayElement>> copies;
    for (const auto& graphic : selectedGraphics())
        if (auto copy = graphic->copy())
            copies.append(copy);
    if (copies.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setMimeData(mimeDataForElements(copies));
    // Read after both clipboard calls, so that the next paste finds the same count and keeps the
    // cascade set below.
    m_pasteboardChangeCount = pasteboardChangeCount();
    // Starting at 1 puts the first paste 10 by 10 away from the original instead of on top of it,
    // the second 20 by 20, and so on.
    m_pasteCascadeNumber = 1;
    m_pasteCascadeDelta = QPointF(10.0, 10.0);
}

// The copy comes first, as _delete takes the elements off the slide. Locked elements are copied
// but stay where they are, because _delete passes over them.
void TSGraphicView::cut()
{
    copy();
    // Named only when something went: a name alone would rename the step before.
    if (_delete())
        if (TSUndoManager* undo = undoManager())
            undo->setActionName(L(QStringLiteral("TS_CUT")));
}

// Elements keep their order and fill the indexes from 0: three of them take {0, 1, 2} and become
// the selection. An empty actionKey leaves the name of the step as it is.
void TSGraphicView::insertElementsAtFront(const GraphicList& elements, const QString& actionKey)
{
    if (!m_currentSlide || elements.isEmpty())
        return;
    TSDisplaySlide::ElementList list;
    for (const auto& element : elements)
        list.append(element);
    const TSIndexSet indexes = TSIndexSet::fromRange(0, list.size());
    m_currentSlide->insertDisplayElements(list, indexes);
    changeSelectionIndexes(indexes);
    if (!actionKey.isEmpty())
        if (TSUndoManager* undo = undoManager())
            undo->setActionName(L(actionKey));
}

// Tries elements first, then files, then a picture, and takes the first kind the clipboard offers.
// The notification at the end goes out in all cases, even when nothing was added.
void TSGraphicView::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const GraphicList pasted = elementsFromMimeData(data);
    if (!pasted.isEmpty()) {
        const qint64 count = pasteboardChangeCount();
        // Another count means the contents changed since the last copy or paste here, so the
        // cascade starts over at 0. Foreign elements land at offsets 0, 10, 20, while elements
        // copied in this view begin at 10.
        if (count != m_pasteboardChangeCount) {
            m_pasteboardChangeCount = count;
            m_pasteCascadeNumber = 0;
            m_pasteCascadeDelta = QPointF(10.0, 10.0);
        }
        const qint64 n = m_pasteCascadeNumber;
        if (n > 0)
            TSShapeElement::translateGraphics(pasted, m_pasteCascadeDelta.x() * double(n),
                                              m_pasteCascadeDelta.y() * double(n));
        ++m_pasteCascadeNumber;
        // The same contents pasted again would repeat the identities already
        // on the slide: those pastes get identities of their own.
        QSet<QString> present;
        for (const auto& element : m_currentSlide ? m_currentSlide->displayElements() : TSDisplaySlide::ElementList())
            present.insert(element->UUID());
        for (const auto& element : pasted) {
            if (present.contains(element->UUID()))
                element->setUUID(QString());
            // Read again after the change, so the identity the element now has is the one noted,
            // and two pasted elements with the same one are told apart too.
            present.insert(element->UUID());
            element->setSlide(m_currentSlide);
        }
        insertElementsAtFront(pasted, QString());
    } else if (data) {
        // Each way names its own step ("TS_ADD_SLIDE_ELEMENT" when the files
        // arrive, "TS_PASTE" for a picture), and nothing when nothing came.
        if (data->hasUrls()) {
            const QStringList files = localFilesOf(data);
            if (!files.isEmpty())
                addImagesFromContentsOfFiles(files);
        } else {
            makeNewImageFromPasteboard(data);
        }
    }
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSElementPasted"));
}

// Removes the unlocked part of the selection, or one path point, and returns whether anything
// went. Naming the undo step is left to the callers, as cut and delete have different names.
bool TSGraphicView::_delete()
{
    GraphicList remaining;
    for (const auto& graphic : selectedGraphicsAtSanityCheckedIndexes(nullptr))
        if (!graphic->isLocked())
            remaining.append(graphic);
    if (remaining.isEmpty() || !m_currentSlide)
        return false;
    // While a path is being edited and is the single element left to delete, the command applies
    // to its selected point and not to the element. Without a valid point nothing is deleted.
    if (remaining.size() == 1 && m_editingPath && remaining.first() == std::static_pointer_cast<TSShapeElement>(m_editingPath)) {
        const auto points = m_editingPath->points();
        if (m_selectedBezierPathPointIndex != NSNotFound && m_selectedBezierPathPointIndex >= 0
            && m_selectedBezierPathPointIndex < points.size()) {
            m_editingPath->removePointsObject(points.at(m_selectedBezierPathPointIndex));
            setNeedsDisplay();
            // The point before becomes the selected one: 3 goes to 2, and 0 stays 0.
            m_selectedBezierPathPointIndex = std::max<qsizetype>(0, m_selectedBezierPathPointIndex - 1);
            return true;
        }
        return false;
    }
    TSDisplaySlide::ElementList list;
    for (const auto& graphic : remaining)
        list.append(graphic);
    m_currentSlide->removeDisplayElementsInArray(list);
    return true;
}

void TSGraphicView::deleteSelection()
{
    if (_delete())
        if (TSUndoManager* undo = undoManager())
            undo->setActionName(L(QStringLiteral("TS_DELETE")));
}

// ---------------------------------------------------------------- media files

bool TSGraphicView::addImagesFromContentsOfFiles(const QStringList& paths)
{
    // Returns true when images were made. Videos alone give false, as they are added later, once
    // their size is known.
    const double W = double(m_frameWidth), H = double(m_frameHeight);
    const QRectF canvas(0, 0, W, H);
    QList<std::shared_ptr<TSImageElement>> images;
    QList<std::shared_ptr<TSVideoElement>> videos;
    // Making the elements is no step of its own: only adding them is.
    TSUndoManager* undo = undoManager();
    // Switched on again after the loop. The loop has no return in it, and a continue just goes to
    // the next path, so the two calls stay paired.
    if (undo)
        undo->disableUndoRegistration();
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const int type = ImportFileTypeForPath(path);
        const QString name = QFileInfo(path).completeBaseName();
        const QUrl url = QUrl::fromLocalFile(path);
        if (type == TSImportFileTypeVideo) {
            auto video = TSVideoElement::elementForSource(url);
            if (!video)
                continue;
            video->setPosition(TSRect3D::rect3DWithX(0, 0, 0, W, H));
            video->setRotation(0);
            video->setDisplayName(name);
            videos.append(video);
        } else if (type == TSImportFileTypeImage) {
            QImageReader reader(path);
            const QSizeF size = QSizeF(reader.size());
            QRectF rect = AspectFitRect(size, canvas);
            if (rect.width() > W || rect.height() > H)
                rect = TSIntegralRect(CenteredRectForSize(size, canvas));
            auto image = std::make_shared<TSImageElement>();
            image->setSlide(m_currentSlide);
            // The position carries the size with the corner at 0, 0; finalizeAddingElement centres
            // it later through setBounds.
            image->setPosition(TSRect3D::rect3DWithX(0, 0, 0, rect.width(), rect.height()));
            image->setRotation(0);
            image->setSource(url);
            image->setDisplayName(name);
            images.append(image);
        } else {
            qCWarning(lcGraphicView, "*** %s: File type unknown for file %s", Q_FUNC_INFO, qPrintable(path));
        }
    }
    if (undo)
        undo->enableUndoRegistration();
    if (!videos.isEmpty()) {
        // The answer comes after a background read, when the view may be gone, so it is held by a
        // pointer that turns null with it.
        QPointer<TSGraphicView> self(this);
        processVideoElementsAndAddToCanvas(videos, [self](const std::shared_ptr<TSVideoElement>& video) {
            if (!self || !self->m_currentSlide)
                return;
            self->finalizeAddingElementWithoutUndo({video});
            video->setSlide(self->m_currentSlide);
            self->m_currentSlide->addElement(video);
            if (TSUndoManager* undo = self->undoManager())
                undo->setActionName(L(QStringLiteral("TS_ADD_SLIDE_ELEMENT")));
        });
    }
    if (images.isEmpty())
        return false;
    QPointer<TSGraphicView> self(this);
    dispatchMain([self, images] {
        if (!self || !self->m_currentSlide)
            return;
        self->finalizeAddingElementWithoutUndo(images);
        GraphicList list;
        for (const auto& image : images)
            list.append(image);
        self->insertElementsAtFront(list, QStringLiteral("TS_ADD_SLIDE_ELEMENT"));
    });
    return true;
}

void TSGraphicView::processVideoElementsAndAddToCanvas(
    const QList<std::shared_ptr<TSVideoElement>>& elements,
    const std::function<void(const std::shared_ptr<TSVideoElement>&)>& completion)
{
    QPointer<TSGraphicView> self(this);
    // A video that cannot be read is not added, and the operator is told.
    auto refuse = [self](const QUrl& url, const QString& reason) {
        qCWarning(lcGraphicView) << "AVKeyValueStatusFailed while creating Image for" << url << reason;
        if (!self)
            return;
        auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Video"),
                                      QStringLiteral("The video \"%1\" cannot be read.").arg(url.fileName()),
                                      QMessageBox::Ok, self->window());
        alert->setObjectName(QStringLiteral("unreadableVideoAlert"));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
    };
    for (const auto& element : elements) {
        if (!element)
            continue;
        const QUrl url = element->source();
        if (!url.isLocalFile()) {
            refuse(url, QStringLiteral("not a local file"));
            continue;
        }
        const QString path = url.toLocalFile();
        // The size is read off the main thread; the element comes back on it.
        TSBackgroundWork::start([element, path, url, completion, refuse] {
            // Runs off the main thread, so it touches neither the view nor the element; the
            // captures are copies, because the loop has moved on by then.
            const TSMediaAsset asset = TSMediaAsset::assetWithPath(path);
            dispatchMain([element, asset, url, completion, refuse] {
                if (!asset.isOpen || !asset.hasVideo || asset.size.isEmpty()) {
                    refuse(url, asset.errorString);
                    return;
                }
                // Has to come before completion, since finalizeAddingElement scales a video by its
                // naturalSize.
                element->setNaturalSize(asset.size);
                completion(element);
            });
        });
    }
}

void TSGraphicView::finalizeAddingElementWithoutUndo(const QList<std::shared_ptr<TSImageElement>>& elements)
{
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    finalizeAddingElement(elements);
    if (undo)
        undo->enableUndoRegistration();
}

// Fits elements to the canvas and centres them. An element larger than the canvas is scaled down
// in proportion, and a smaller one is not enlarged.
void TSGraphicView::finalizeAddingElement(const QList<std::shared_ptr<TSImageElement>>& elements)
{
    if (elements.isEmpty())
        return;
    for (const auto& element : elements)
        element->setValueForKey(QStringLiteral("scaleBehavior"), 0);
    const double W = double(m_frameWidth), H = double(m_frameHeight);
    const QPointF center(W / 2, H / 2);
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        const auto& element = elements[i];
        QSizeF size = std::dynamic_pointer_cast<TSVideoElement>(element) ? element->naturalSize()
                                                                          : QSizeF(element->imageForCanvas().size());
        // With a canvas of 1920 by 1080, a picture of 4000 by 3000 first shrinks by 0.48 to 1920
        // by 1440. scaleSize takes the same factor so that it keeps step with the bounds.
        if (size.width() > W) {
            const double f = W / size.width();
            size *= f;
            element->setScaleSize(element->scaleSize() * f);
        }
        // Tests the size left by the width step: 1440 is still over 1080, so a factor of 0.75
        // gives 1440 by 1080, and the two factors together scale by 0.36.
        if (size.height() > H) {
            const double g = H / size.height();
            size *= g;
            element->setScaleSize(element->scaleSize() * g);
        }
        const QRectF rect(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height());
        element->setBounds(TSIntegralRect(rect));
    }
}

// Writes the picture to a file, since an image element is given a file as its source, then adds
// the element at the front. Returns false with the slide unchanged when no file could be made.
bool TSGraphicView::makeNewImageFromPasteboard(const QMimeData* data)
{
    if (!hasImage(data) || !m_currentSlide)
        return false;
    const QImage image = imageFromMimeData(data);
    if (image.isNull())
        return false;
    // "<slide UUID>.png" in a private temporary folder (a predictable name in
    // the shared one could be taken over by another user).
    QTemporaryDir temporaryFolder(QDir::temp().filePath(QStringLiteral("TSPastedImage-XXXXXX")));
    if (!temporaryFolder.isValid())
        return false;
    // The folder and this file go when the function returns, so the element must not point here;
    // the branches below give finalPath another place.
    const QString temporaryPath = temporaryFolder.filePath(m_currentSlide->UUID() + QStringLiteral(".png"));
    const QByteArray png = PNGRepresentationWithQuality(image, 0.9f);
    QFile temporary(temporaryPath);
    // A short write or a failed flush ends the paste here, before a cut-off file can be imported.
    if (png.isEmpty() || !temporary.open(QIODevice::WriteOnly) || temporary.write(png) != png.size() || !temporary.flush())
        return false;
    temporary.close();

    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    QString finalPath;
    QString failure;
    if (settings && settings->manageMedia()) {
        // Managed media: the importer copies it into the media folder and
        // asks when a file of that name is there already.
        TSTivMediaImporter importer;
        QVariantMap changes;
        if (importer.copyFilesToMediaFolder({temporaryPath}, &changes, true)) {
            const QVariantList moved = changes.value(QStringLiteral("movedFiles")).toList();
            const QStringList existing = changes.value(QStringLiteral("existingFiles")).toStringList();
            // A file just moved in wins over one that was there already; with neither, the
            // unsupported files are shown.
            if (!moved.isEmpty())
                finalPath = moved.last().toMap().value(QStringLiteral("newPath")).toString();
            else if (!existing.isEmpty())
                finalPath = existing.last();
            else
                TSUnsupportedFilesController::presentWithFileList(changes.value(QStringLiteral("unsupportedFiles")).toStringList(),
                                                                  window());
        }
        if (finalPath.isEmpty()) {
            // Nothing to point a picture at: nothing is added.
            qCWarning(lcGraphicView) << "Pasted picture: the media folder did not take it";
            return false;
        }
    } else {
        const QString repository = TSPaths::expandTildeInPath(settings ? settings->mediaRepositoryPath() : QString());
        if (repository.isEmpty()) {
            failure = QStringLiteral("No media folder is set.");
        } else {
            const QString folder = QDir(repository).filePath(QStringLiteral("PasteBoardImages"));
            if (!QDir().mkpath(folder)) {
                failure = QStringLiteral("The folder \"%1\" cannot be made.").arg(folder);
            } else {
                // The name comes from the slide, so a second picture pasted on it would meet the
                // first; UniqueFilePath finds a free name.
                const QString target = UniqueFilePath(QDir(folder).filePath(m_currentSlide->UUID() + QStringLiteral(".png")));
                QString reason;
                if (TSAtomicFile::writeData(target, png, &reason))
                    finalPath = target;
                else
                    failure = QStringLiteral("The picture cannot be saved as \"%1\": %2").arg(target, reason);
            }
        }
    }
    if (finalPath.isEmpty()) {
        // The element keeps a readable copy of the picture that outlives the
        // temporary folder.
        qCWarning(lcGraphicView) << "Pasted picture:" << failure;
        QTemporaryFile kept(QDir::temp().filePath(QStringLiteral("TSPastedImage-XXXXXX.png")));
        // Otherwise the file would be deleted with the object at the end of this block.
        kept.setAutoRemove(false);
        if (kept.open() && kept.write(png) == png.size() && kept.flush())
            finalPath = kept.fileName();
        auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Paste"), failure, QMessageBox::Ok, window());
        alert->setObjectName(QStringLiteral("pastedImageAlert"));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
        if (finalPath.isEmpty())
            return false;
    }

    const QRectF canvas = bounds();
    const QSizeF size(image.size());
    QRectF rect = AspectFitRect(size, canvas);
    if (rect.width() > canvas.width() || rect.height() > canvas.height())
        rect = CenteredRectForSize(size, canvas);
    // Setting up the element stays out of the history, so the step holds the insertion and undoing
    // it removes the picture.
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    auto element = std::make_shared<TSImageElement>();
    element->setSlide(m_currentSlide);
    element->setPosition(TSRect3D::rect3DWithCGRect(rect, 0));
    element->setRotation(0);
    element->setSource(QUrl::fromLocalFile(finalPath));
    if (undo)
        undo->enableUndoRegistration();
    m_currentSlide->insertDisplayElements({element}, TSIndexSet(0));
    changeSelectionIndexes(TSIndexSet(0));
    if (undo)
        undo->setActionName(L(QStringLiteral("TS_PASTE")));
    return true;
}

// ---------------------------------------------------------------- drops

Qt::DropAction TSGraphicView::dragOperationForMimeData(const QMimeData* data, const QPointF& point) const
{
    // Gives the drop action for the pointer's place and changes nothing. A colour needs an element
    // under the point; over empty canvas it falls through to the picture test.
    if (!data)
        return Qt::IgnoreAction;
    const QString type = preferredType(data, {mediaCueType, colorMimeType, QStringLiteral("file-url")});
    if (type == colorMimeType && graphicUnderPoint(point))
        return Qt::LinkAction;
    if (type == QLatin1String("file-url") || type == mediaCueType)
        return Qt::CopyAction;
    return hasImage(data) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool TSGraphicView::concludeDragOperation(const QMimeData* data, const QPointF& point)
{
    if (!data || !m_currentSlide)
        return false;
    const QString type = preferredType(data, {mediaCueType, colorMimeType, QStringLiteral("file-url"), imediaType});
    if (type == colorMimeType) {
        if (auto graphic = graphicUnderPoint(point)) {
            QColor color = qvariant_cast<QColor>(data->colorData());
            // When the data gives no valid colour object, its text is tried as a colour name
            // instead.
            if (!color.isValid())
                color = QColor(QString::fromUtf8(data->data(colorMimeType)));
            if (color.isValid()) {
                color.setAlphaF(1.0);
                graphic->setFillColor(color);
                return true;
            }
        }
        return false;
    }
    if (type == QLatin1String("file-url") || type == imediaType) {
        // File addresses come first; the media records are read only when those yield no usable
        // file.
        QStringList files = data->hasUrls() ? localFilesOf(data) : QStringList();
        if (files.isEmpty() && data->hasFormat(imediaType)) {
            // Media records: a property list of dictionaries with a "path".
            QStringList paths;
            const QVariant records = TSPropertyList::propertyListWithData(data->data(imediaType));
            for (const QVariant& record : records.toList()) {
                const QString path = record.toMap().value(QStringLiteral("path")).toString();
                if (!path.isEmpty())
                    paths.append(path);
            }
            if (!paths.isEmpty())
                files = ValidFilesFromImport(paths);
        }
        // Having files is enough to accept the drop: with videos alone
        // addImagesFromContentsOfFiles returns false, although they may still be added later.
        if (!files.isEmpty())
            return addImagesFromContentsOfFiles(files) || true;
        return false;
    }
    if (type == mediaCueType) {
        const int viewType = mainViewType();
        if (viewType == 2 || viewType == 3 || viewType == 9)
            return false;
        const TSPasteboardItems items = TSGridPasteboard::itemsFromMimeData(data);
        // The slide is given one cue here, so the last readable one wins: of three cues with the
        // third damaged, the second is used.
        std::shared_ptr<TSMediaCue> last;
        for (const TSPasteboardItem& item : items) {
            if (!item.dataByType.contains(mediaCueType))
                continue;
            const QByteArray text = item.dataByType.value(mediaCueType);
            const TSXMLDocument document = TSXMLDocument::initWithXMLString(QString::fromUtf8(text));
            if (document.isNull() || document.rootElement().name() != QLatin1String("TSMediaCue"))
                continue;
            try {
                if (auto cue = TSCue::initWithPasteboardPropertyList<TSMediaCue>(QVariant(text), mediaCueType))
                    last = cue;
            } catch (const std::exception& error) {
                qCWarning(lcGraphicView) << "Dropped media cue skipped:" << error.what();
            }
        }
        if (!last)
            return false;
        auto copy = std::dynamic_pointer_cast<TSMediaCue>(last->copy());
        if (!copy)
            return false;
        TSTivImageController& thumbnails = TSTivImageController::sharedImageController();
        // Thumbnails are looked up by UUID, so the one found under the dropped cue's UUID is
        // stored again under that of the copy.
        const QImage thumbnail = thumbnails.imageForUUID(last->UUID());
        if (!thumbnail.isNull())
            thumbnails.setImageForUUID(copy->UUID(), thumbnail);
        m_currentSlide->setBackgroundMediaCue(copy);
        setNeedsDisplay();
        TSNotificationCenter::defaultCenter().post(QStringLiteral("SlideNeedsUpdate"));
        return true;
    }
    // Data of no listed type is tried as a picture; colours have been dealt with above and do not
    // get here.
    return makeNewImageFromPasteboard(data);
}

void TSGraphicView::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = dragOperationForMimeData(event->mimeData(), slidePointForWidgetPoint(event->position()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void TSGraphicView::dragMoveEvent(QDragMoveEvent* event)
{
    // Worked out anew on each move, because a dragged colour can be accepted over an element and
    // refused over empty canvas.
    const Qt::DropAction action = dragOperationForMimeData(event->mimeData(), slidePointForWidgetPoint(event->position()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void TSGraphicView::dropEvent(QDropEvent* event)
{
    // The drop is accepted only when concludeDragOperation reports that it took the data;
    // otherwise the event is left ignored.
    if (concludeDragOperation(event->mimeData(), slidePointForWidgetPoint(event->position())))
        event->acceptProposedAction();
    else
        event->ignore();
}
