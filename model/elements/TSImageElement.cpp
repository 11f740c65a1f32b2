/*
 * Keeps a still picture read from a media file and draws it inside the shape's outline. m_image is
 * a cache: null means that it has to be read again, which the drawing methods do through initImage
 * and thumbnailForSize, so a change of source or flips only has to empty it. Drawing then runs
 * resetUnknownScaleBehavior, setScaleFactorForBehavior and calculateImagePortionRect, in that
 * order, before drawPicture. The effect list has its own mutex. There are two XML writers, a
 * stream and an element tree, and their attribute names must agree with the reader.
 */
#include "TSImageElement.h"

#include "TSBundle.h"
#include "TSDisplaySlide.h"
#include "TSGraphicsContext.h"
#include "TSMediaFilePaths.h"
#include "TSModelStrings.h"
#include "TSModelUndo.h"
#include "TSOutputFunctions.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPainter>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcImageElement, "model.image")

TSImageElement::TSImageElement() = default;

TSImageElement::~TSImageElement() = default;

void TSImageElement::registerKeys(TSKeyRegistrar<TSImageElement>& keys)
{
    using E = TSImageElement;
    // The image key hands out m_image as it stands, so asking for it reads no file, unlike the
    // image() method. The keys under manualNotification are those whose setters make the
    // willChange and didChange calls themselves.
    keys.key(QStringLiteral("scaleBehavior"), &E::scaleBehavior, &E::setScaleBehavior)
        .key(QStringLiteral("scaleSize"), &E::scaleSize, &E::setScaleSize)
        .key(QStringLiteral("imageOffset"), &E::imageOffset, &E::setImageOffset)
        .key(QStringLiteral("offsetRight"), &E::offsetRight, &E::setOffsetRight)
        .key(QStringLiteral("offsetDown"), &E::offsetDown, &E::setOffsetDown)
        .key(QStringLiteral("customScaleModeConstrainProportions"), &E::customScaleModeConstrainProportions,
             &E::setCustomScaleModeConstrainProportions)
        .key(QStringLiteral("isPositionable"), &E::isPositionable)
        .key(QStringLiteral("preserveAspectRatio"), &E::preserveAspectRatio)
        .key(QStringLiteral("currentlyEmployingCustomScaleBehavior"), &E::currentlyEmployingCustomScaleBehavior)
        .key(QStringLiteral("playbackBehavior"), &E::playbackBehavior, &E::setPlaybackBehavior)
        .key(QStringLiteral("goToNextDuration"), &E::goToNextDuration, &E::setGoToNextDuration)
        .key(QStringLiteral("flippedHorizontally"), &E::isFlippedHorizontally, &E::setFlippedHorizontally)
        .key(QStringLiteral("flippedVertically"), &E::isFlippedVertically, &E::setFlippedVertically)
        .key(QStringLiteral("effects"), &E::effects, &E::setEffects)
        .key(QStringLiteral("naturalSize"), &E::naturalSize, &E::setNaturalSize)
        .key(QStringLiteral("manufactureName"), &E::manufactureName, &E::setManufactureName)
        .key(QStringLiteral("manufactureURL"), &E::manufactureURL, &E::setManufactureURL)
        .key(QStringLiteral("format"), &E::format, &E::setFormat)
        .key(QStringLiteral("formatString"), &E::formatString, &E::setFormatString)
        .key(QStringLiteral("isForRenderingVideo"), &E::isForRenderingVideo)
        .variantKey(QStringLiteral("image"), [](const E& e) { return QVariant(e.m_image); })
        .variantKey(QStringLiteral("information"), [](const E& e) { return QVariant(e.information()); })
        .manualNotification(QStringLiteral("scaleBehavior"))
        .manualNotification(QStringLiteral("playbackBehavior"))
        .manualNotification(QStringLiteral("goToNextDuration"))
        .manualNotification(QStringLiteral("flippedHorizontally"))
        .manualNotification(QStringLiteral("flippedVertically"))
        .manualNotification(QStringLiteral("effects"));
}

QStringList TSImageElement::mediaFileTypes()
{
    // PICT, PostScript and EPS have no reader here; they stay listed so that
    // such files are offered, and show as unreadable pictures.
    return {QStringLiteral("PDF"),  QStringLiteral("pdf"),  QStringLiteral("PIC"),   QStringLiteral("pic"),
            QStringLiteral("PCT"),  QStringLiteral("pct"),  QStringLiteral("PICT"),  QStringLiteral("pict"),
            QStringLiteral("PS"),   QStringLiteral("ps"),   QStringLiteral("EPS"),   QStringLiteral("eps"),
            QStringLiteral("TARGA"), QStringLiteral("targa"), QStringLiteral("TGA"), QStringLiteral("tga"),
            QStringLiteral("PSD"),  QStringLiteral("psd"),  QStringLiteral("BMP"),   QStringLiteral("bmp"),
            QStringLiteral("TIFF"), QStringLiteral("tiff"), QStringLiteral("TIF"),   QStringLiteral("tif"),
            QStringLiteral("GIF"),  QStringLiteral("gif"),  QStringLiteral("PNG"),   QStringLiteral("png"),
            QStringLiteral("JPEG"), QStringLiteral("jpeg"), QStringLiteral("JPG"),   QStringLiteral("jpg")};
}

QString TSImageElement::mediaTypePresentableName()
{
    return TSModelLocalizedString(QStringLiteral("TS_IMAGE_ELEMENT"));
}

QString TSImageElement::mediaTypeName(const QString& className)
{
    return TSModelLocalizedString(QStringLiteral("%1 Media Type Name").arg(className));
}

QString TSImageElement::mediaDirectoryDefaultsKey(const QString& className)
{
    return QStringLiteral("%1 Last Used Directory").arg(className);
}

QString TSImageElement::mediaDirectory(const QString& className)
{
    return TSUserDefaults::standardUserDefaults().objectForKey(mediaDirectoryDefaultsKey(className)).toString();
}

void TSImageElement::setMediaDirectory(const QString& className, const QString& path)
{
    // An empty path stores the home folder instead of an empty entry. Other paths are stored
    // cleaned, so /a/b/../c becomes /a/c.
    const QString folder = path.isEmpty() ? QDir::homePath() : QDir::cleanPath(path);
    TSUserDefaults::standardUserDefaults().setObject(folder, mediaDirectoryDefaultsKey(className));
}

std::shared_ptr<TSImageElement> TSImageElement::elementForSource(const QUrl& source)
{
    auto element = std::make_shared<TSImageElement>();
    element->setSource(source);
    // Behavior 3 stretches the picture over the whole bounds without keeping its proportions.
    element->setScaleBehavior(3);
    return element;
}

QString TSImageElement::description() const
{
    return QStringLiteral("%1 size:%2 x %3").arg(className(), TSXMLFormatDouble(width()), TSXMLFormatDouble(height()));
}

// ---- geometry ----

void TSImageElement::setScaleSize(const QSizeF& size)
{
    if (size == QSizeF(0, 0))
        qCWarning(lcImageElement, "Zero Size");
    m_scaleSize = size;
}

void TSImageElement::setScaleFactorForBehavior(qint32 behavior)
{
    const QRectF b = bounds();
    const QSizeF i = m_image.isNull() ? QSizeF(0, 0) : QSizeF(m_image.size());
    const double Bw = b.width(), Bh = b.height(), Iw = i.width(), Ih = i.height();
    // An empty picture or empty bounds would lead to a division by zero; the former scale and
    // offset then stay.
    if (Ih <= 0 || Iw <= 0 || Bw <= 0 || Bh <= 0)
        return;
    if (behavior == 3) {
        m_scaleSize = QSizeF(1, 1);
        m_imageOffset = QPointF(0, 0);
        return;
    }
    if (behavior == 2)
        return;
    if (behavior != 0 && behavior != 1)
        qCWarning(lcImageElement, "Unknown scale behavior %u - setting scale factor as if scale to fit.",
                  unsigned(m_scaleBehavior));
    double f = Bw / Iw;
    double h = Ih * f;
    if (behavior == 1) {
        if (Bh > h) {
            f = Bh / Ih;
            h = Bh;
        }
    } else if (h > Bh) {
        // Too tall when fitted to the width, so the height decides. In bounds of 400 by 300 a
        // picture of 400 by 800 first gives h = 800; f then becomes 0.375 and the stored size
        // 0.375 by 1.
        f = Bh / Ih;
        h = Bh;
    }
    m_scaleSize = QSizeF(Iw * f / Bw, h / Bh);
    m_imageOffset = QPointF(0, 0);
}

// Turns scale and offset into two rectangles: portion is in picture pixels, a null one meaning the
// whole picture, and target is worked out relative to the corner of the bounds and moved to their
// position at the end. With a null pointer for either, the call only makes sure that the picture
// has been loaded.
void TSImageElement::calculateImagePortionRect(QRectF* portion, QRectF* target)
{
    if (m_image.isNull())
        initImage(source());
    if (!portion || !target)
        return;
    const QRectF b = bounds();
    const double Bw = b.width(), Bh = b.height();
    const QSizeF s = m_scaleSize;
    const QPointF o = m_imageOffset;
    const double Iw = m_image.width(), Ih = m_image.height();
    switch (m_scaleBehavior) {
    case 0: {
        *portion = QRectF();
        // With the numbers from setScaleFactorForBehavior, 1 by 0.667 in bounds of 400 by 300
        // gives a target of 400 by 200 with y = 50.
        const double Tw = Bw * s.width(), Th = Bh * s.height();
        *target = QRectF((Bw - Tw) / 2, (Bh - Th) / 2, Tw, Th);
        break;
    }
    case 1: {
        // Crops the picture instead of drawing past the bounds: a scale of 1.5 by 1 takes from a
        // picture of 800 by 400 a portion of 533.3 by 400 at x = 133.3, which has the same 4:3
        // shape as the target. A zero scale uses the full side, since it cannot be divided by.
        const double Pw = s.width() != 0 ? Iw / s.width() : Iw, Ph = s.height() != 0 ? Ih / s.height() : Ih;
        *portion = QRectF((Iw - Pw) / 2, (Ih - Ph) / 2, Pw, Ph);
        *target = QRectF(0, 0, Bw, Bh);
        break;
    }
    case 2: {
        *portion = QRectF();
        // The offset is the distance between the centres of picture and bounds, in fractions of
        // the bounds. With bounds of 400 by 300, a scale of 1.5 by 1 and a horizontal offset of
        // 0.1, the target is 600 wide and starts at 40 - 100 = -60, so it reaches past the frame.
        const double Tw = Bw * s.width(), Th = Bh * s.height();
        *target = QRectF(o.x() * Bw + (Bw - Tw) / 2, o.y() * Bh + (Bh - Th) / 2, Tw, Th);
        break;
    }
    case 3:
        *portion = QRectF();
        *target = QRectF(0, 0, Bw, Bh);
        break;
    default:
        break;
    }
    target->translate(b.x(), b.y());
}

// The inverse of behavior 2 in calculateImagePortionRect: it goes from a wanted picture rectangle
// back to scale and offset. For bounds of 400 by 300 at the origin, a rectangle of 600 by 300 at x
// = -60 gives 1.5 by 1 and (-60 + 100) / 400 = 0.1. Bounds without width or height cannot be
// divided by and change nothing.
void TSImageElement::reestablishImageOffsetAndScaleSizeBasedOnOffsetRect(const QRectF& r)
{
    const QRectF b = bounds();
    if (b.width() == 0 || b.height() == 0)
        return;
    m_scaleSize = QSizeF(r.width() / b.width(), r.height() / b.height());
    m_imageOffset = QPointF((r.x() - b.x() + (r.width() - b.width()) / 2) / b.width(),
                            (r.y() - b.y() + (r.height() - b.height()) / 2) / b.height());
}

void TSImageElement::setBounds(const QRectF& r)
{
    TSDisplayElementEditorDelegate* delegate = editor();
    if (delegate && delegate->isEditingElement(this)) {
        // While the element is being edited, the picture stays where it is and only the frame
        // moves. Its rectangle has to be taken before the base class changes the bounds. For
        // example, bounds 400 wide at x = 0 with a scale of 1.5 put a picture 600 wide at -100;
        // when the frame shrinks to 200, the scale becomes 3 and the offset 0.5, which starts the
        // picture at 100 - 200 = -100 again.
        const QRectF b = bounds();
        const QSizeF size(b.width() * m_scaleSize.width(), b.height() * m_scaleSize.height());
        const QRectF old(b.x() + m_imageOffset.x() * b.width() + (b.width() - size.width()) / 2,
                         b.y() + m_imageOffset.y() * b.height() + (b.height() - size.height()) / 2, size.width(),
                         size.height());
        TSShapeElement::setBounds(r);
        reestablishImageOffsetAndScaleSizeBasedOnOffsetRect(old);
        return;
    }
    TSShapeElement::setBounds(r);
}

// ---- undoable setters ----

void TSImageElement::_setScaleBehavior(qint32 behavior)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_scaleBehavior](TSImageElement& e) { e.setScaleBehavior(old); });
    willChangeValueForKey(QStringLiteral("isPositionable"));
    willChangeValueForKey(QStringLiteral("scaleBehavior"));
    const qint32 old = m_scaleBehavior;
    // Behaviors 0 and 1 keep the picture's proportions and 3 does not, so custom scaling starts
    // out constrained only when it follows one of the first two.
    if (behavior == 2 && old != 2)
        setCustomScaleModeConstrainProportions(old == 0 || old == 1);
    m_scaleBehavior = behavior;
    setScaleFactorForBehavior(behavior);
    didChangeValueForKey(QStringLiteral("scaleBehavior"));
    didChangeValueForKey(QStringLiteral("isPositionable"));
}

void TSImageElement::setScaleBehavior(qint32 behavior)
{
    _setScaleBehavior(behavior);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_SCALE_BEHAVIOR"));
}

void TSImageElement::_setFlippedHorizontally(bool flipped)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_flippedHorizontally](TSImageElement& e) { e.setFlippedHorizontally(old); });
    willChangeValueForKey(QStringLiteral("flippedHorizontally"));
    m_flippedHorizontally = flipped;
    // The flips are part of the picture.
    m_image = QImage();
    didChangeValueForKey(QStringLiteral("flippedHorizontally"));
}

void TSImageElement::setFlippedHorizontally(bool flipped)
{
    _setFlippedHorizontally(flipped);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_FLIPPED_HORIZONTALLY"));
}

void TSImageElement::_setFlippedVertically(bool flipped)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_flippedVertically](TSImageElement& e) { e.setFlippedVertically(old); });
    willChangeValueForKey(QStringLiteral("flippedVertically"));
    m_flippedVertically = flipped;
    // Emptying the cache is enough: the next drawing reads the file again and thumbnailForSize
    // mirrors it. m_imageForCanvas can stay, because imageForCanvas reads the file without the
    // flips.
    m_image = QImage();
    didChangeValueForKey(QStringLiteral("flippedVertically"));
}

void TSImageElement::setFlippedVertically(bool flipped)
{
    _setFlippedVertically(flipped);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_FLIPPED_VERTICALLY"));
}

void TSImageElement::_setPlaybackBehavior(quint64 behavior)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_playbackBehavior](TSImageElement& e) { e._setPlaybackBehavior(old); });
    willChangeValueForKey(QStringLiteral("playbackBehavior"));
    m_playbackBehavior = behavior;
    didChangeValueForKey(QStringLiteral("playbackBehavior"));
}

void TSImageElement::setPlaybackBehavior(quint64 behavior)
{
    _setPlaybackBehavior(behavior);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_PLAYBACK_BEHAVIOR"));
}

void TSImageElement::_setGoToNextDuration(float seconds)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_goToNextDuration](TSImageElement& e) { e._setGoToNextDuration(old); });
    willChangeValueForKey(QStringLiteral("goToNextDuration"));
    m_goToNextDuration = seconds;
    didChangeValueForKey(QStringLiteral("goToNextDuration"));
}

void TSImageElement::setGoToNextDuration(float seconds)
{
    _setGoToNextDuration(seconds);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_DURATION"));
}

// ---- effects ----

QList<std::shared_ptr<TSEffect>> TSImageElement::effects() const
{
    // Hands out a copy of the list, so that callers can walk it without holding the lock. The
    // effects in it are shared, not copied.
    std::lock_guard lock(m_effectsMutex);
    return m_effects;
}

void TSImageElement::setEffects(const QList<std::shared_ptr<TSEffect>>& effects)
{
    willChangeValueForKey(QStringLiteral("effects"));
    {
        std::lock_guard lock(m_effectsMutex);
        m_effects = effects;
    }
    // The parent is set after the lock is released, so that code reached from setParentElement can
    // call effects() without waiting for a mutex this thread holds. No undo step is registered
    // here; addEffect and removeEffect do that.
    for (const auto& effect : effects)
        if (effect)
            effect->setParentElement(this);
    didChangeValueForKey(QStringLiteral("effects"));
}

void TSImageElement::_addEffect(const std::shared_ptr<TSEffect>& effect)
{
    if (!effect)
        return;
    willChangeValueForKey(QStringLiteral("effects"));
    // The step holds a shared pointer, so a removed effect lives on for as long as undo may need
    // it. Undo and redo alternate between _removeEffect and _addEffect, each registering the
    // other.
    TSModelUndo::registerUndo(undoManager(), this, [effect](TSImageElement& e) { e._removeEffect(effect); });
    effect->setParentElement(this);
    {
        std::lock_guard lock(m_effectsMutex);
        m_effects.append(effect);
    }
    didChangeValueForKey(QStringLiteral("effects"));
}

void TSImageElement::addEffect(const std::shared_ptr<TSEffect>& effect)
{
    _addEffect(effect);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_ADD_EFFECT"));
}

void TSImageElement::_removeEffect(const std::shared_ptr<TSEffect>& effect)
{
    if (!effect)
        return;
    willChangeValueForKey(QStringLiteral("effects"));
    TSModelUndo::registerUndo(undoManager(), this, [effect](TSImageElement& e) { e._addEffect(effect); });
    // Matching goes by UUID and not by pointer, so any entry with the same UUID is removed, even
    // if it is another object.
    const QString uuid = effect->valueForKey(QStringLiteral("UUID")).toString();
    {
        std::lock_guard lock(m_effectsMutex);
        m_effects.removeIf([&uuid](const std::shared_ptr<TSEffect>& e) { return e && e->UUID() == uuid; });
    }
    didChangeValueForKey(QStringLiteral("effects"));
}

void TSImageElement::removeEffect(const std::shared_ptr<TSEffect>& effect)
{
    _removeEffect(effect);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_REMOVE_EFFECT"));
}

void TSImageElement::removeAllEffects()
{
    willChangeValueForKey(QStringLiteral("effects"));
    {
        std::lock_guard lock(m_effectsMutex);
        m_effects.clear();
    }
    didChangeValueForKey(QStringLiteral("effects"));
}

// ---- media information ----

void TSImageElement::setNaturalSize(const QSizeF& size)
{
    // Each side is completed on its own: 0 by 50 in an element 200 wide becomes 200 by 50.
    QSizeF s = size;
    if (s.width() <= 0)
        s.setWidth(width());
    if (s.height() <= 0)
        s.setHeight(height());
    changeValueForKey(QStringLiteral("naturalSize"), m_naturalSize, s);
}

void TSImageElement::updateNaturalSize(const QSizeF& size)
{
    // Undoable, unlike setNaturalSize, and stores the size as given. The information key is
    // announced too, because its text contains the size.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_naturalSize](TSImageElement& e) { e.setNaturalSize(old); });
    willChangeValueForKey(QStringLiteral("naturalSize"));
    willChangeValueForKey(QStringLiteral("information"));
    m_naturalSize = size;
    didChangeValueForKey(QStringLiteral("information"));
    didChangeValueForKey(QStringLiteral("naturalSize"));
}

// Returns a MIME type name such as image/png, or an empty string when there is no path.
// QMimeDatabase answers with its default type for files it does not recognise, and that counts as
// no type here.
QString TSImageElement::fileUTI() const
{
    const QString path = filepath();
    if (path.isEmpty())
        return QString();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid() || type.isDefault())
        return QString();
    return type.name();
}

QString TSImageElement::format() const
{
    // Filled at the first use and kept, even from const callers such as the XML writers. A file
    // without a known type leaves it empty, and the look-up is then repeated at the next call.
    if (m_format.isEmpty()) {
        const QString uti = fileUTI();
        if (!uti.isEmpty()) {
            const QMimeType type = QMimeDatabase().mimeTypeForName(uti);
            m_format = type.comment().isEmpty() ? uti : type.comment();
        }
    }
    return m_format;
}

QVariantMap TSImageElement::mediaProperties()
{
    QVariantMap properties;
    const QFileInfo info(filepath());
    if (!filepath().isEmpty() && info.exists())
        properties.insert(QStringLiteral("TSImageFileSizeKey"), info.size());
    // For an unreadable file imageForCanvas gives a placeholder of 20 by 20, which the entries
    // below then describe. Width and height count stored pixels, so the device pixel ratio set for
    // large pictures does not lower them.
    const QImage canvas = imageForCanvas();
    if (!canvas.isNull()) {
        properties.insert(QStringLiteral("TSImageHeightKey"), qint64(canvas.height()));
        properties.insert(QStringLiteral("TSImageWidthKey"), qint64(canvas.width()));
        properties.insert(QStringLiteral("TSImageColorModelKey"),
                          canvas.isGrayscale() ? QStringLiteral("NSCalibratedWhiteColorSpace")
                                               : QStringLiteral("NSCalibratedRGBColorSpace"));
    }
    if (const QString uti = fileUTI(); !uti.isEmpty())
        properties.insert(QStringLiteral("TSImageFormatKey"), uti);
    return properties;
}

QString TSImageElement::sourceExtension() const
{
    return QFileInfo(filepath()).suffix().toLower();
}

QString TSImageElement::information() const
{
    // Zero by zero means that the size is not known yet. QImageReader is asked only for the
    // dimensions, not for the picture, and a side it cannot give comes from the element itself. A
    // leading tilde is replaced, so ~/a.png becomes the home folder followed by /a.png.
    if (m_naturalSize == QSizeF(0, 0)) {
        QString path = filepath();
        if (path.startsWith(QLatin1Char('~')))
            path = QDir::homePath() + path.mid(1);
        const QString resolved = path.isEmpty() ? QString() : ResolveMediaFilePath(path);
        QSize size;
        if (!resolved.isEmpty())
            size = QImageReader(resolved).size();
        QSizeF s = size.isValid() ? QSizeF(size) : QSizeF(0, 0);
        if (s.width() <= 0)
            s.setWidth(width());
        if (s.height() <= 0)
            s.setHeight(height());
        m_naturalSize = s;
    }
    return QStringLiteral("Extension: %1\nSize: %2x%3")
        .arg(QFileInfo(filepath()).suffix().toUpper())
        .arg(qRound64(m_naturalSize.width()))
        .arg(qRound64(m_naturalSize.height()));
}

// ---- the picture ----

void TSImageElement::setSource(const QVariant& value)
{
    // An invalid value or an empty string leaves the canvas picture as it is. Any other value
    // drops it, and imageForCanvas reads the file again at its next call.
    if (value.isValid() && !(value.metaType().id() == QMetaType::QString && value.toString().isEmpty()))
        m_imageForCanvas = QImage();
    if (!m_image.isNull()) {
        willChangeValueForKey(QStringLiteral("image"));
        m_image = QImage();
        didChangeValueForKey(QStringLiteral("image"));
    }
    TSShapeElement::setSource(value);
}

QImage TSImageElement::image()
{
    if (m_image.isNull())
        initImage(QUrl());
    return m_image;
}

void TSImageElement::setImage(const QImage& image)
{
    willChangeValueForKey(QStringLiteral("image"));
    m_image = image;
    didChangeValueForKey(QStringLiteral("image"));
}

void TSImageElement::initImage(const QUrl&)
{
    QImage picture;
    const QString path = filepath();
    if (!path.isEmpty()) {
        // The argument is not used: the path comes from filepath(), and the element also notes
        // here whether that file exists.
        setElementSourceNotFound(!QFileInfo::exists(path));
        picture = thumbnailForSize(QSizeF(320, 240), QVariantMap());
        if (picture.isNull()) {
            // An unreadable file gets a small transparent picture instead of a null one. Null
            // means not loaded, so each drawing would otherwise read the file again and announce
            // another change of the image.
            picture = QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
        }
    } else if (displayName() == QLatin1String("photo_file_path")) {
        picture = QImage(TSBundle::mainBundle().pathForResource(QStringLiteral("Person"), QStringLiteral("png")));
    }
    setImage(picture);
}

void TSImageElement::clearImage()
{
    m_image = QImage();
    m_imageForCanvas = QImage();
}

QImage TSImageElement::thumbnailForSize(const QSizeF& size, const QVariantMap&)
{
    // The size is only checked for having an area. The picture comes back with all its pixels, so
    // the 320 by 240 passed by initImage does not shrink it.
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QUrl url = source();
    // A source without a scheme is taken as a plain path. What is still not a local file after
    // that, such as a web address, gives a null picture.
    if (url.scheme().isEmpty() && !url.isEmpty())
        url = QUrl::fromLocalFile(url.path());
    if (!url.isLocalFile())
        return QImage();
    QImageReader reader(url.toLocalFile());
    // Applies the orientation stored in the file, so that the flips further down work on the
    // upright picture.
    reader.setAutoTransform(true);
    QImage read = reader.read();
    if (read.isNull())
        return QImage();
    read = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_flippedHorizontally && !m_flippedVertically)
        return read;
    return read.mirrored(m_flippedHorizontally, m_flippedVertically);
}

QImage TSImageElement::imageForCanvas()
{
    if (!m_imageForCanvas.isNull())
        return m_imageForCanvas;
    QImage read(filepath());
    if (read.isNull()) {
        m_imageForCanvas = QImage(20, 20, QImage::Format_ARGB32_Premultiplied);
        m_imageForCanvas.fill(Qt::transparent);
        return m_imageForCanvas;
    }
    const QSizeF output = OutputSize();
    const double W = read.width(), H = read.height();
    if (output.width() > 0 && output.height() > 0 && (W > output.width() || H > output.height())) {
        // The larger ratio, so that the picture fits the output in both
        // directions (the smaller one would grow it in the other).
        const float f = float(std::max(W / output.width(), H / output.height()));
        // All pixels stay and only the logical size shrinks. A picture of 3840 by 1080 for an
        // output of 1920 by 1080 has the ratios 2 and 1, so f is 2 and the picture measures 1920
        // by 540.
        read.setDevicePixelRatio(f);
    }
    m_imageForCanvas = read;
    return m_imageForCanvas;
}

// ---- media paths ----

QString TSImageElement::exportedMediaPath() const
{
    return filepath();
}

void TSImageElement::updateMediaFilePaths(const QVariantList& entries)
{
    QString path = filepath();
    if (path.isEmpty())
        return;
    // A path with backslashes is brought into slash form and loses its drive, so C:\pics\a.png
    // becomes /pics/a.png. The size test keeps a path that ends in its colon from becoming empty.
    if (path.contains(QLatin1Char('\\'))) {
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const qsizetype colon = path.indexOf(QLatin1Char(':'));
        if (colon >= 0 && colon < path.size() - 1)
            path = path.mid(colon + 1);
    }
    // One pass is not enough, since it leaves two slashes where there were three or four; it is
    // repeated until no pair is left.
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        const QString current = map.value(QStringLiteral("currentPath")).toString();
        // The whole file name must match, not a piece of one.
        if (current == path || current.endsWith(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path)) {
            // The first entry that matches wins. The path pics/a.png matches /old/pics/a.png but
            // not /old/mypics/a.png, because a slash is put before a path that has none.
            setSource(QUrl::fromLocalFile(map.value(QStringLiteral("newPath")).toString()));
            return;
        }
    }
}

// ---- drawing ----

void TSImageElement::resetUnknownScaleBehavior()
{
    // Runs while drawing, so the value is replaced without an undo step or a change notification.
    // XML can bring in a number outside 0 to 3, since readTSXMLAttributes does not check the
    // range, and calculateImagePortionRect would leave its rectangles unset for it.
    if (m_scaleBehavior < 0 || m_scaleBehavior > 3) {
        qCWarning(lcImageElement, "Unknown scale behavior %u - resetting to scale to fit", unsigned(m_scaleBehavior));
        m_scaleBehavior = 0;
    }
}

void TSImageElement::drawPicture(QPainter* painter, const QRectF& target, const QRectF& portion, double fraction)
{
    if (m_image.isNull() || target.isEmpty())
        return;
    const double opacity = painter->opacity();
    painter->setOpacity(opacity * fraction);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A null portion stands for the whole picture. The painter's opacity is multiplied by fraction
    // and put back afterwards: 0.5 on a painter at 0.8 draws at 0.4 and leaves the painter at 0.8.
    painter->drawImage(target, m_image, portion.isNull() ? QRectF(m_image.rect()) : portion);
    painter->setOpacity(opacity);
}

void TSImageElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    const QRectF b = bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    if (m_image.isNull())
        initImage(source());
    const QPainterPath path = bezierPathForDrawing();
    const bool shadow = isDrawingShadow();
    context.saveGState();
    context.painter()->setRenderHint(QPainter::Antialiasing);
    context.setAlpha(opacity());
    if (shadow)
        prepareShadowWithContext(context, view);
    applyRotation(context);
    QPainter* painter = context.painter();
    if (isDrawingFill() && fillColor().isValid())
        painter->fillPath(path, fillColor());
    resetUnknownScaleBehavior();
    // Computed again at each drawing, because the bounds or the picture may have changed since the
    // last one. The custom values of behavior 2 come through untouched.
    setScaleFactorForBehavior(m_scaleBehavior);
    painter->save();
    if (!(hints & TSDrawingHintBeyondBounds) && m_scaleBehavior == 2)
        painter->setClipRect(b, Qt::IntersectClip);
    QRectF portion, target;
    calculateImagePortionRect(&portion, &target);
    if (!(hints & TSDrawingHintBeyondBounds))
        painter->setClipPath(path, Qt::IntersectClip);
    drawPicture(painter, target, portion, (hints & TSDrawingHintHalfStrength) ? 0.5 : 1.0);
    // Takes the clip away before the stroke, half of whose width lies outside the path and would
    // be cut off.
    painter->restore();
    if (isDrawingStroke())
        painter->strokePath(path, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
    if (shadow)
        applyShadowWithContext(context);
    context.restoreGState();
}

QColor TSImageElement::videoPlaceholderColor() const
{
    // The slide's background is tried first, then the colour of the output screen, and black comes
    // last. A fully transparent colour counts as none at both steps.
    if (auto slide = this->slide()) {
        const QColor background = slide->dynamicBackgroundColor();
        if (background.isValid() && background.alpha() != 0)
            return background;
    }
    if (const auto screen = OutputScreenColor(); screen && screen->isValid() && screen->alpha() != 0)
        return *screen;
    return Qt::black;
}

void TSImageElement::renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF&, quint64 hints)
{
    const QRectF b = bounds();
    if (isHidden() || b.width() <= 0 || b.height() <= 0)
        return;
    if (m_image.isNull())
        initImage(source());
    // A video is split over two passes, so that something can be drawn between them: pass 0 brings
    // shadow and fill, pass 1 the stroke. Without a pass hint it draws none of these. Other
    // pictures ignore the hints and are drawn whole at each call.
    const bool video = isForRenderingVideo();
    const bool firstPass = hints & TSDrawingHintRenderPass0;
    const bool secondPass = hints & TSDrawingHintRenderPass1;
    const QPainterPath path = bezierPathForDrawing();
    const bool shadow = isDrawingShadow();
    context.saveGState();
    QPainter* painter = context.painter();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF rb = renderBounds();
    painter->translate(-rb.x(), -rb.y());
    const bool withShadow = shadow && (!video || firstPass);
    if (withShadow)
        prepareUnrotatedShadowWithContext(context);
    painter = context.painter();
    if ((!video || firstPass) && isDrawingFill() && fillColor().isValid())
        painter->fillPath(path, fillColor());
    // For a video the picture itself is left out. Its area is filled with a plain colour, and only
    // when there is a shadow, which needs a shape to be cast from.
    if (!video || (firstPass && shadow)) {
        resetUnknownScaleBehavior();
        setScaleFactorForBehavior(m_scaleBehavior);
        QRectF portion, target;
        calculateImagePortionRect(&portion, &target);
        painter->save();
        painter->setClipPath(path, Qt::IntersectClip);
        if (video)
            painter->fillRect(target, videoPlaceholderColor());
        else
            drawPicture(painter, target, portion, 1.0);
        painter->restore();
    }
    if ((!video || secondPass) && isDrawingStroke())
        painter->strokePath(path, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
    if (withShadow)
        applyShadowWithContext(context);
    context.restoreGState();
}

QStringList TSImageElement::keysForValuesAffectingDrawingContents() const
{
    QStringList keys = TSShapeElement::keysForValuesAffectingDrawingContents();
    keys << QStringLiteral("image") << QStringLiteral("flippedHorizontally") << QStringLiteral("flippedVertically")
         << QStringLiteral("source") << QStringLiteral("scaleSize") << QStringLiteral("imageOffset")
         << QStringLiteral("scaleBehavior");
    return keys;
}

// ---- copying and XML ----

void TSImageElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSShapeElement::copyPropertiesFrom(other);
    const auto* source = dynamic_cast<const TSImageElement*>(&other);
    if (!source)
        return;
    // The fields are set directly, so copying registers no undo steps and sends no notifications
    // for them. An element of another class passes on only what the base class copies.
    m_playbackBehavior = source->m_playbackBehavior;
    m_goToNextDuration = source->m_goToNextDuration;
    m_flippedHorizontally = source->m_flippedHorizontally;
    m_flippedVertically = source->m_flippedVertically;
    m_imageOffset = source->m_imageOffset;
    m_scaleBehavior = source->m_scaleBehavior;
    m_scaleSize = source->m_scaleSize;
    m_naturalSize = source->m_naturalSize;
    m_manufactureURL = source->manufactureURL();
    m_manufactureName = source->m_manufactureName;
    // The copy's effects are its own, so that its undo goes to its own document.
    QList<std::shared_ptr<TSEffect>> effects;
    for (const auto& effect : source->effects())
        if (effect)
            effects.append(effect->copy());
    {
        std::lock_guard lock(m_effectsMutex);
        m_effects = effects;
    }
    for (const auto& effect : effects)
        effect->setParentElement(this);
    m_format = source->format();
    // The pixels are shared until one side changes them, so the copy need not read the file again.
    m_image = source->m_image;
}

// True only for an object of exactly this class, not for a derived one. The stream methods here
// know nothing of what a subclass adds, so a subclass has to answer for itself.
bool TSImageElement::streamsTSXMLElement() const { return typeid(*this) == typeid(TSImageElement); }

void TSImageElement::writeTSXMLAttributes(TSXMLStreamWriter& writer) const
{
    using namespace TSXMLStreaming;
    // Names and order follow tsXMLElement. A new attribute has to go into both writers, into
    // readTSXMLAttributes and into the schema type.
    TSShapeElement::writeTSXMLAttributes(writer);
    writeIntegerAttribute(writer, QLatin1StringView("scaleBehavior"), m_scaleBehavior);
    writeIntegerAttribute(writer, QLatin1StringView("playbackBehavior"), qint64(m_playbackBehavior));
    writeFloatAttribute(writer, QLatin1StringView("goToNextDuration"), m_goToNextDuration);
    writeBoolAttribute(writer, QLatin1StringView("flippedHorizontally"), m_flippedHorizontally);
    writeBoolAttribute(writer, QLatin1StringView("flippedVertically"), m_flippedVertically);
    writeStringAttribute(writer, QLatin1StringView("scaleSize"), TSXMLStringFromSize(m_scaleSize));
    writeStringAttribute(writer, QLatin1StringView("imageOffset"), TSXMLStringFromPoint(m_imageOffset));
    writeStringAttribute(writer, QLatin1StringView("manufactureURL"), manufactureURL());
    writeStringAttribute(writer, QLatin1StringView("manufactureName"), m_manufactureName);
    writeStringAttribute(writer, QLatin1StringView("format"), format());
}

void TSImageElement::writeTSXMLChildren(TSXMLStreamWriter& writer) const
{
    TSShapeElement::writeTSXMLChildren(writer);
    const QList<std::shared_ptr<TSEffect>> list = effects();
    if (list.isEmpty())
        return;
    QVariantList members;
    for (const auto& effect : list)
        if (effect)
            members.append(QVariant::fromValue(effect));
    TSXMLCollections::writeArray(writer, members, TSXMLStreaming::ivarName, QStringLiteral("effects"));
}

TSXMLElement TSImageElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSShapeElement::tsXMLElement();
    element.setName(className());
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("scaleBehavior"), m_scaleBehavior));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("playbackBehavior"), qint64(m_playbackBehavior)));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("goToNextDuration"), m_goToNextDuration));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("flippedHorizontally"), m_flippedHorizontally));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("flippedVertically"), m_flippedVertically));
    element.addAttribute(attributeWithName(QStringLiteral("scaleSize"), TSXMLStringFromSize(m_scaleSize)));
    element.addAttribute(attributeWithName(QStringLiteral("imageOffset"), TSXMLStringFromPoint(m_imageOffset)));
    element.addAttribute(attributeWithName(QStringLiteral("manufactureURL"), manufactureURL()));
    element.addAttribute(attributeWithName(QStringLiteral("manufactureName"), m_manufactureName));
    element.addAttribute(attributeWithName(QStringLiteral("format"), format()));
    const QList<std::shared_ptr<TSEffect>> list = effects();
    // An empty list writes no array, and the stream writer does the same, so that both forms stay
    // alike.
    if (!list.isEmpty()) {
        QVariantList members;
        for (const auto& effect : list)
            if (effect)
                members.append(QVariant::fromValue(effect));
        TSXMLElement array = TSXMLCollections::arrayElement(members);
        array.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("effects")));
        element.addChild(array);
    }
    return element;
}

void TSImageElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using namespace TSXMLReading;
    TSShapeElement::readTSXMLAttributes(element);
    m_playbackBehavior = quint64(TSXMLInt32Value(attributeText(element, QStringLiteral("playbackBehavior"))));
    const float next = TSXMLFloatValue(attributeText(element, QStringLiteral("goToNextDuration")));
    // A duration of 0 is read as 10, so a stored 0 does not come back as 0.
    m_goToNextDuration = next == 0 ? 10.0f : next;
    m_scaleBehavior = TSXMLInt32Value(attributeText(element, QStringLiteral("scaleBehavior")));
    m_flippedHorizontally = TSXMLBoolValue(attributeText(element, QStringLiteral("flippedHorizontally")));
    m_flippedVertically = TSXMLBoolValue(attributeText(element, QStringLiteral("flippedVertically")));
    const QString scale = attributeText(element, QStringLiteral("scaleSize"));
    // A missing scale and a stored 0 by 0 both become 1 by 1, since with behavior 2 a zero scale
    // would give a target without area and nothing would be drawn.
    m_scaleSize = scale.isNull() ? QSizeF(1, 1) : TSXMLSizeFromString(scale);
    if (m_scaleSize == QSizeF(0, 0))
        m_scaleSize = QSizeF(1, 1);
    m_imageOffset = TSXMLPointFromString(attributeString(element, QStringLiteral("imageOffset")));
    m_manufactureURL = attributeString(element, QStringLiteral("manufactureURL"));
    m_manufactureName = attributeString(element, QStringLiteral("manufactureName"));
    m_format = attributeString(element, QStringLiteral("format"));
}

bool TSImageElement::readTSXMLChild(const QString& ivarName, const TSXMLElement& child)
{
    // Returns true once the child has been taken; other names go to the base class. Members that
    // are not effects are left out by the cast, so the list has no null entries and the loop over
    // it needs no test.
    if (ivarName == QLatin1String("effects")) {
        QList<std::shared_ptr<TSEffect>> list;
        for (const QVariant& member : TSXMLCollections::arrayWithTSXMLNode(child))
            if (auto effect = TSXMLObjectCast<TSEffect>(member))
                list.append(effect);
        {
            std::lock_guard lock(m_effectsMutex);
            m_effects = list;
        }
        for (const auto& effect : list)
            effect->setParentElement(this);
        return true;
    }
    return TSShapeElement::readTSXMLChild(ivarName, child);
}

std::shared_ptr<TSImageElement> TSImageElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSImageElement>(node);
}

TSXMLElement TSImageElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSImageElement"));
}

TSXMLElement TSImageElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSImageElement");
    type.baseClassName = QStringLiteral("TSShapeElement");
    // The child is the array of effects, which the writers put in at most once and leave out when
    // there are none.
    type.childReferences = {QStringLiteral("array")};
    type.maxOccurs = QStringLiteral("1");
    const QString s = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("playbackBehavior"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("goToNextDuration"), QStringLiteral("xs:float"), true},
                       {QStringLiteral("scaleBehavior"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("flippedHorizontally"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("flippedVertically"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("scaleSize"), s, true},
                       {QStringLiteral("imageOffset"), s, true},
                       {QStringLiteral("manufactureURL"), s, true},
                       {QStringLiteral("manufactureName"), s, true},
                       {QStringLiteral("format"), s, true}};
    return type.element();
}

void TSImageElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSImageElement>(QStringLiteral("TSImageElement"));
}
