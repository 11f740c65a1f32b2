/*
 * Supplies the macro strip with its items and pictures and turns a selected item into a triggered
 * macro. No macro list is kept here: the delegate is asked each time, so the strip follows the
 * delegate's list. Pictures are stored on the macros by reloadMacroImages, which runs when the
 * view is made and must be called again after later changes. The highlighted index is the shared
 * state of the selection methods, and updateHighlight is where they change it.
 */
#include "SportsMacroController.h"

#include "TSGeometryFunctions.h"

#include "MuscoController.h"

#include "SportScreenCollaborators.h"
#include "TSArrayOperations.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSPaths.h"
#include "TSSportsMacro.h"
#include "TSTivImageController.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>

// The default controller is made a child of this object, which is how setMuscoController later
// knows it as its own.
SportsMacroController::SportsMacroController(QObject* parent)
    : QObject(parent), m_muscoController(new MuscoController(MuscoController::defaultDocumentPath(), this))
{
}

MuscoController* SportsMacroController::muscoController() const { return m_muscoController; }

void SportsMacroController::setMuscoController(MuscoController* controller)
{
    // Without this test, setting the current controller again could delete it and then store the
    // dead pointer.
    if (controller == m_muscoController)
        return;
    // A controller with another parent, or none, is left to its owner.
    if (m_muscoController && m_muscoController->parent() == this)
        delete m_muscoController.data();
    m_muscoController = controller;
}

SportsMacroController::~SportsMacroController()
{
    // The strip lives in the screen's views; it must not outlive its source.
    delete m_view.data();
}

// Set the delegate before the first call: without one, reloadMacroImages returns at once and the
// macros get no pictures until it is called again.
LayoutView* SportsMacroController::view()
{
    if (m_view)
        return m_view;
    m_view = new LayoutView;
    m_view->setObjectName(QStringLiteral("macroView"));
    m_view->setDataSource(this);
    m_view->setDelegate(this);
    reloadMacroImages();
    return m_view;
}

void SportsMacroController::refresh()
{
    if (m_view)
        m_view->refresh();
}

qint64 SportsMacroController::numberOfItems() const { return m_delegate ? m_delegate->macros().size() : 0; }

std::shared_ptr<DrawingItem> SportsMacroController::itemAtIndex(qint64 index) const
{
    if (!m_delegate)
        return nullptr;
    // The list is fetched once, so the range check and the lookup see the same macros.
    const QList<std::shared_ptr<TSSportsMacro>> macros = m_delegate->macros();
    if (index < 0 || index >= macros.size())
        return nullptr;
    return macros.at(index);
}

QList<std::shared_ptr<DrawingItem>> SportsMacroController::itemsAtIndexes(const QList<qint64>& indexes) const
{
    QList<std::shared_ptr<DrawingItem>> items;
    if (!m_delegate)
        return items;
    // Appended one by one because a list of macro pointers does not convert to a list of drawing
    // item pointers.
    for (const auto& macro : TSArrayOperations::elements(m_delegate->macros(), indexes))
        items.append(macro);
    return items;
}

QImage SportsMacroController::thumbnailForCue(const std::shared_ptr<TSCue>& cue)
{
    if (!cue)
        return QImage();
    // The cache is asked first, by the cue's UUID; a hit returns without reading the file.
    TSTivImageController& images = TSTivImageController::sharedImageController();
    QImage image = images.imageForUUID(cue->UUID());
    if (!image.isNull())
        return image;
    // A still is read here; other media keep no picture until the cache has one.
    const auto media = std::dynamic_pointer_cast<TSMediaCue>(cue);
    const QString path = media ? media->filePath() : QString();
    if (path.isEmpty())
        return QImage();
    QImageReader reader(TSPaths::expandTildeInPath(path));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scales to a height of 135 and keeps the proportions: 1920 by 1080 becomes 240 by 135. The
    // lower limit of 1 keeps a very narrow picture from getting width 0. If the size is not known
    // beforehand, the picture is read whole.
    image = size.isValid() && size.height() > 0
                ? TSReadImageAtSize(reader, QSize(std::max(1, int(size.width() * 135.0 / size.height())), 135))
                : reader.read();
    if (image.isNull())
        return QImage();
    // Brings a picture that was read whole down, or up, to the common height.
    if (image.height() != 135)
        image = TSSmoothlyScaledImageToHeight(image, 135);
    // Reached after a successful read, so a failed one is not cached and is tried again next time.
    images.setImageForUUID(cue->UUID(), image);
    return image;
}

// Draws a labelled badge in code and keeps it by name in a static cache shared by the whole class.
// A name without a label is drawn as its own text.
QImage SportsMacroController::applicationImage(const QString& name)
{
    static QHash<QString, QImage> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    static const QHash<QString, QString> labels = {{QStringLiteral("TBLiveVideo"), QStringLiteral("LIVE")},
                                                   {QStringLiteral("TBSocialMedia"), QStringLiteral("SOCIAL")},
                                                   {QStringLiteral("TBProps"), QStringLiteral("PROPS")}};
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(40, 40, 40));
    painter.setPen(QPen(QColor(200, 200, 200), 3));
    // The inset of 4 leaves 152 by 82 pixels, so the 3 pixel outline is not cut off at the edge.
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(4, 4, -4, -4), 10, 10);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(26);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, labels.value(name, name));
    // Painting must end before the image is copied into the cache and returned.
    painter.end();
    cache.insert(name, image);
    return image;
}

void SportsMacroController::reloadMacroImages()
{
    if (!m_delegate)
        return;
    for (const auto& macro : m_delegate->macros()) {
        if (!macro)
            continue;
        // The order of the tests below is the priority: a cue wins over a folder, and a folder
        // over the triggers. A macro with both a folder and the scoreboard trigger shows the
        // folder icon; one that matches no test keeps its picture.
        const std::shared_ptr<TSCue> cue = macro->mediaCue();
        const QString folder = macro->directoryPath().value_or(QString());
        if (std::dynamic_pointer_cast<TSMediaCue>(cue)) {
            macro->setImage(thumbnailForCue(cue));
        } else if (std::dynamic_pointer_cast<TSLiveVideoCue>(cue)) {
            macro->setImage(applicationImage(QStringLiteral("TBLiveVideo")));
        } else if (cue) {
            // Another kind of cue keeps its picture.
        } else if (!folder.isEmpty()) {
            static QFileIconProvider icons;
            macro->setImage(icons.icon(QFileInfo(TSPaths::expandTildeInPath(folder))).pixmap(128, 128).toImage());
        } else if (macro->triggerScoreboard()) {
            macro->setImage(m_delegate->scoreboardThumbnail());
        } else if (macro->triggerSocialMedia()) {
            macro->setImage(applicationImage(QStringLiteral("TBSocialMedia")));
        } else if (!macro->triggerOverlayUUIDS().isEmpty()) {
            macro->setImage(applicationImage(QStringLiteral("TBProps")));
        }
    }
    if (m_view)
        m_view->update();
}

void SportsMacroController::markItem(qint64 index)
{
    if (!m_view || index == NotFound)
        return;
    const QRectF frame = m_view->frameForItem(index);
    // Repaints 4 pixels beyond the item on each side, rounded outward to whole pixels: a 100 by 60
    // frame gives 108 by 68.
    if (!frame.isEmpty())
        m_view->update(frame.adjusted(-4, -4, 4, 4).toAlignedRect());
}

// The old item is marked before the index changes; otherwise its highlight would stay on screen.
// Marking just schedules a repaint, so both items are drawn with the new index.
void SportsMacroController::updateHighlight(qint64 index)
{
    markItem(m_lastMacroIndex);
    m_lastMacroIndex = index;
    markItem(index);
}

// Moves the highlight without triggering the macro, and does not switch it off when the index is
// already highlighted.
void SportsMacroController::selectMacroAtIndex(qint64 index) { updateHighlight(index); }

void SportsMacroController::itemSelected(qint64 index)
{
    if (!m_delegate)
        return;
    // Selecting the highlighted item clears the highlight: with 2 lit, 2 gives NotFound and 5
    // gives 5. The macro is triggered in both cases.
    updateHighlight(index == m_lastMacroIndex ? NotFound : index);
    m_delegate->triggerMacro(index);
}

void SportsMacroController::macroAction(qint64 index)
{
    if (!m_delegate)
        return;
    // A remembered index beyond a shortened list counts as no highlight. With 5 remembered and
    // four macros left, it is not compared with the new index, unlike in itemSelected.
    if (m_lastMacroIndex == NotFound || m_lastMacroIndex >= m_delegate->macros().size())
        updateHighlight(index);
    else
        updateHighlight(index == m_lastMacroIndex ? NotFound : index);
    m_delegate->triggerMacro(index);
}

#include "moc_SportsMacroController.cpp"
