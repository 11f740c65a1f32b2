/*
 * Implements what cues share: identity, undoable properties, copying, XML and pasteboard text. A
 * public setter calls a private one that records the inverse and then changes the value, and
 * finally names the undo step; the undo manager is looked up through the weak links at that
 * moment. Copying and reading bypass those setters and write fields directly, except for the UUID,
 * which goes through setUUID so that the held thumbnail key follows it. Pasteboard data is the XML
 * element as text, so it passes through the same reading code as a document.
 */
#include "TSCue.h"

#include "TSDisplaySlide.h"
#include "TSImageNamed.h"
#include "TSModelUndo.h"
#include "TSTivImageController.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLDocument.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCue, "documents.cue")

TSCueParentNode::~TSCueParentNode() = default;
TSPlaylistChildItem::~TSPlaylistChildItem() = default;
TSUserInputFacilitating::~TSUserInputFacilitating() = default;

QImage TSCueImageNamed(const QString& name)
{
    // Names without the prefix are ordinary application images and skip the drawing below.
    if (!name.startsWith(TSCueImageName::fileTypePrefix))
        return TSImageNamed(name);
    // The file picture with the extension on it; text needs the GUI's fonts,
    // so without a GUI application the plain picture is answered.
    QImage image = TSImageNamed(QStringLiteral("TSFileType"));
    // "filetype:mov" leaves "mov", which is drawn as "MOV". At most five characters are drawn, so
    // "keynote" becomes "KEYNO".
    const QString extension = name.mid(TSCueImageName::fileTypePrefix.size());
    if (image.isNull() || extension.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return image;
    // QImage shares its pixels until written to, so painting here detaches this copy and leaves
    // other holders of the plain picture unchanged.
    QPainter painter(&image);
    QFont font = painter.font();
    font.setBold(true);
    // A fifth of the picture's height, but at least 6 pixels: a height of 100 gives 20, a height
    // of 20 gives 6 instead of 4.
    font.setPixelSize(std::max(6, image.height() / 5));
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    // The text band starts at half the height and is a third high, so in a picture 90 high it runs
    // from 45 to 75.
    painter.drawText(QRect(0, image.height() / 2, image.width(), image.height() / 3), Qt::AlignCenter,
                     extension.left(5).toUpper());
    return image;
}

QImage TSPlaylistChildItem::tableViewIcon() const { return TSCueImageNamed(tableViewIconName()); }

QImage TSCue::iconImage() const { return TSCueImageNamed(iconImageName()); }

// A cue holds the thumbnail of its UUID while it lives: a cue that is gone
// (its document closed, its file gone from a hot folder, its deletion beyond
// undo) lets go of it.
TSCue::TSCue() : m_UUID(TSUUIDString()) { TSTivImageController::holdKey(m_UUID); }

// Gives up the hold on the current UUID, which may differ from the one the constructor took;
// setUUID moves the hold along with each change.
TSCue::~TSCue() { TSTivImageController::releaseKey(m_UUID); }

void TSCue::registerKeys(TSKeyRegistrar<TSCue>& keys)
{
    keys.key(QStringLiteral("UUID"), &TSCue::UUID, &TSCue::setUUID)
        .key(QStringLiteral("displayName"), &TSCue::displayName, &TSCue::setDisplayName)
        .key(QStringLiteral("delayTime"), &TSCue::delayTime, &TSCue::setDelayTime)
        .key(QStringLiteral("timeStamp"), &TSCue::timeStamp, &TSCue::setTimeStamp)
        .key(QStringLiteral("enabled"), &TSCue::isEnabled, &TSCue::setEnabled)
        .key(QStringLiteral("actionType"), &TSCue::actionType, &TSCue::setActionType)
        .key(QStringLiteral("selected"), &TSCue::isSelected, &TSCue::setSelected)
        .key(QStringLiteral("valid"), &TSCue::isValid, &TSCue::setValid)
        .key(QStringLiteral("iconImageName"), &TSCue::iconImageName)
        .key(QStringLiteral("information"), &TSCue::information)
        .key(QStringLiteral("fileExtension"), &TSCue::fileExtension);
    // The undoable setters notify themselves.
    for (const char* key : {"displayName", "delayTime", "timeStamp", "enabled", "actionType"})
        keys.manualNotification(QString::fromLatin1(key));
}

QString TSCue::UUID() const
{
    std::lock_guard lock(m_uuidMutex);
    return m_UUID;
}

void TSCue::setUUID(const QString& uuid)
{
    // The old value is carried out of the locked block so that its key can be released after the
    // mutex is free.
    QString old;
    {
        std::lock_guard lock(m_uuidMutex);
        // An unchanged UUID returns before any hold or release, so the hold stays as it was.
        if (m_UUID == uuid)
            return;
        old = std::exchange(m_UUID, uuid);
    }
    // The new key is held before the old one is let go, and both calls are made without
    // m_uuidMutex held, so the image controller does not run under this cue's lock.
    TSTivImageController::holdKey(uuid);
    TSTivImageController::releaseKey(old);
}

void TSCue::resetUUID() { setUUID(TSUUIDString()); }

void TSCue::setSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    m_slide = slide;
    // A null slide clears the parent document too. The call is virtual, so a subclass that
    // overrides setParentDocument also learns of the change.
    setParentDocument(slide ? slide->document() : nullptr);
}

TSUndoManager* TSCue::undoManager() const
{
    // An expired link locks to null and falls through to the next source, so a cue whose document
    // is gone can still use its node's document.
    if (const std::shared_ptr<TSDocument> document = parentDocument())
        return document->undoManager();
    if (const std::shared_ptr<TSCueParentNode> node = parentNode())
        if (const std::shared_ptr<TSDocument> document = node->document())
            return document->undoManager();
    return nullptr;
}

// Undoable setters: the private one records its inverse and makes the
// change between the notifications, the public one names the step.

void TSCue::_setDisplayName(const QString& name)
{
    // Registration comes first because the lambda must capture the name before it is overwritten.
    // Undo calls the private setter, which records the opposite step but does not name the action
    // again; the other private setters follow this pattern.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_displayName](TSCue& cue) { cue._setDisplayName(old); });
    changeValueForKey(QStringLiteral("displayName"), m_displayName, name);
}

void TSCue::setDisplayName(const QString& name)
{
    _setDisplayName(name);
    // The step is named after the change has been registered, so the name belongs to the step just
    // recorded.
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_CUE_DISPLAY_NAME"));
}

void TSCue::_setDelayTime(double delay)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_delayTime](TSCue& cue) { cue._setDelayTime(old); });
    changeValueForKey(QStringLiteral("delayTime"), m_delayTime, delay);
}

void TSCue::setDelayTime(double delay)
{
    _setDelayTime(delay);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_CUE_DELAY"));
}

void TSCue::_setTimeStamp(double timeStamp)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_timeStamp](TSCue& cue) { cue._setTimeStamp(old); });
    changeValueForKey(QStringLiteral("timeStamp"), m_timeStamp, timeStamp);
}

void TSCue::setTimeStamp(double timeStamp)
{
    _setTimeStamp(timeStamp);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_TIME_STAMP"));
}

void TSCue::_setEnabled(bool enabled)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_enabled](TSCue& cue) { cue._setEnabled(old); });
    changeValueForKey(QStringLiteral("enabled"), m_enabled, enabled);
}

void TSCue::setEnabled(bool enabled)
{
    _setEnabled(enabled);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Enabled"));
}

void TSCue::_setActionType(quint64 actionType)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_actionType](TSCue& cue) { cue._setActionType(old); });
    changeValueForKey(QStringLiteral("actionType"), m_actionType, actionType);
}

void TSCue::setActionType(quint64 actionType)
{
    _setActionType(actionType);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_ACTION_TYPE"));
}

void TSCue::updateTimeByInterval(const QVariant& number)
{
    // A value that is no number converts to 0 and leaves a positive time stamp at its value,
    // though an undo step is still recorded when there is an undo manager.
    const double sum = m_timeStamp + number.toDouble();
    // A stamp of 3 moved by -5 gives -2 and is stored as 0. A NaN sum fails the comparison and
    // becomes 0 as well.
    setTimeStamp(sum > 0 ? sum : 0);
}

// Copying.

std::shared_ptr<TSCue> TSCue::copy() const
{
    // Both calls are virtual: the first picks the class of the copy, the second fills it. A
    // subclass that does not override newCueOfSameClass gets a copy of its base's class.
    std::shared_ptr<TSCue> cue = newCueOfSameClass();
    cue->copyPropertiesFrom(*this);
    return cue;
}

void TSCue::copyPropertiesFrom(const TSCue& source)
{
    // The UUID is never copied; a copy is unlinked and unselected. The
    // enabled flag is the cue's own setting, so a copy keeps it.
    setUUID(TSUUIDString());
    m_parentDocument = source.m_parentDocument;
    m_actionType = source.m_actionType;
    m_timeStamp = source.m_timeStamp;
    m_delayTime = source.m_delayTime;
    m_displayName = source.m_displayName;
    m_valid = source.m_valid;
    m_enabled = source.m_enabled;
}

// XML.

TSXMLElement TSCue::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    // The element takes its name from className(), which deserializeWithTSXMLNode asks for again
    // when reading.
    TSXMLElement element(className());
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("UUID"), UUID()));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("displayName"), m_displayName));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("actionType"), qint64(m_actionType)));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("enabled"), m_enabled));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("timeStamp"), m_timeStamp));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("delayTime"), m_delayTime));
    return element;
}

// Writes the same six attributes in the same order as tsXMLElement(), so a change to one must be
// made in the other. It opens no element; the caller has to do that first.
void TSCue::writeTSXMLCueAttributes(TSXMLStreamWriter& writer) const
{
    using namespace TSXMLStreaming;
    writeStringAttribute(writer, QLatin1StringView("UUID"), UUID());
    writeStringAttribute(writer, QLatin1StringView("displayName"), m_displayName);
    writeIntegerAttribute(writer, QLatin1StringView("actionType"), qint64(m_actionType));
    writeBoolAttribute(writer, QLatin1StringView("enabled"), m_enabled);
    writeDoubleAttribute(writer, QLatin1StringView("timeStamp"), m_timeStamp);
    writeDoubleAttribute(writer, QLatin1StringView("delayTime"), m_delayTime);
}

void TSCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    // className() makes a subclass's read ask for the subclass's own element name, although this
    // code is in the base.
    const TSXMLElement element = requireElement(node, className());
    // Replaces the UUID generated by the constructor and moves the thumbnail hold to the stored
    // one.
    setUUID(attributeString(element, QStringLiteral("UUID")));
    // From here on the fields are assigned directly, so loading records no undo steps and sends no
    // change notifications.
    m_actionType = TSXMLUnsignedIntegerValue(attributeText(element, QStringLiteral("actionType")));
    m_enabled = TSXMLBoolValue(attributeText(element, QStringLiteral("enabled")));
    m_timeStamp = TSXMLDoubleValue(attributeText(element, QStringLiteral("timeStamp")));
    m_delayTime = TSXMLDoubleValue(attributeText(element, QStringLiteral("delayTime")));
    m_displayName = attributeString(element, QStringLiteral("displayName"));
    // Validity is not written to XML, so a cue that has been read starts out valid.
    m_valid = true;
}

TSXMLElement TSCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSCue"));
}

TSXMLElement TSCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSCue");
    // These names and types describe what tsXMLElement() writes; an attribute added there needs an
    // entry here.
    type.attributes = {{QStringLiteral("UUID"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("displayName"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("actionType"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("enabled"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("timeStamp"), QStringLiteral("xs:float"), true},
                       {QStringLiteral("delayTime"), QStringLiteral("xs:float"), true}};
    return type.element();
}

void TSCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSCue>(QStringLiteral("TSCue"));
}

// Pasteboard.

QVariant TSCue::pasteboardPropertyListForType(const QString& type) const
{
    if (type != cuePasteboardType())
        return QVariant();
    // The text is built from the element of the cue's actual class, so a subclass's own attributes
    // and children can travel with it.
    return tsXMLElementIncludePropertiesForPasteboard(true).xmlStringWithOptions(TSXMLNodePrettyPrint);
}

TSXMLElement TSCue::pasteboardElement(const QVariant& propertyList)
{
    QString text;
    // The type is tested exactly, not by convertibility: a number in the variant gives a null
    // element, although QVariant could turn it into a string.
    if (propertyList.metaType().id() == QMetaType::QByteArray)
        text = QString::fromUtf8(propertyList.toByteArray());
    else if (propertyList.metaType().id() == QMetaType::QString)
        text = propertyList.toString();
    else
        return TSXMLElement();
    const TSXMLDocument document = TSXMLDocument::initWithXMLString(text);
    // Unreadable text ends as a null element, which initWithPasteboardPropertyList answers with a
    // null cue.
    return document.isNull() ? TSXMLElement() : document.rootElement();
}

void TSCue::logPasteboardFailure(const TSXMLException& exception)
{
    // Called when an element was found but reading it threw; the caller then gets null instead of
    // the exception, and this warning is the trace of the cause.
    qCWarning(lcCue, "pasteboard data is no readable cue: %s: %s", qPrintable(exception.name()),
              qPrintable(exception.reason()));
}
