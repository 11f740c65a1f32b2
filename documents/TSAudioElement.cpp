/*
 * Holds the source of an audio file with its playback settings, makes edits to them undoable and
 * stores them as XML. A new element goes from elementForSource through setSource to
 * setInitialValues, which fills in what the file itself tells. Edits made later go through a
 * public setter, which names the undo action, and a private one, which registers the undo and
 * announces the change. Copying and XML reading write the fields directly, with neither undo nor
 * notices.
 */
#include "TSAudioElement.h"

#include "TSCue.h"
#include "TSDisplaySlide.h"
#include "TSMediaAsset.h"
#include "TSMediaFilePaths.h"
#include "TSModelUndo.h"
#include "TSDateUtilities.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

#include <QFileInfo>

TSAudioElement::TSAudioElement() = default;

TSAudioElement::~TSAudioElement() = default;

void TSAudioElement::registerKeys(TSKeyRegistrar<TSAudioElement>& keys)
{
    using E = TSAudioElement;
    // duration is computed from the two points, so it is declared dependent on them; otherwise its
    // observers would miss a moved in or out point.
    keys.key(QStringLiteral("audioType"), &E::audioType, &E::setAudioType)
        .key(QStringLiteral("volume"), &E::volume, &E::setVolume)
        .key(QStringLiteral("playRate"), &E::playRate, &E::setPlayRate)
        .key(QStringLiteral("inPoint"), &E::inPoint, &E::setInPoint)
        .key(QStringLiteral("outPoint"), &E::outPoint, &E::setOutPoint)
        .key(QStringLiteral("loopBehavior"), &E::loopBehavior, &E::setLoopBehavior)
        .key(QStringLiteral("artist"), &E::artist, &E::setArtist)
        .key(QStringLiteral("displayName"), &E::displayName, &E::setDisplayName)
        .key(QStringLiteral("source"), &E::source)
        .key(QStringLiteral("duration"), &E::duration)
        .dependsOn(QStringLiteral("duration"), {QStringLiteral("inPoint"), QStringLiteral("outPoint")});
    // These seven setters announce their changes themselves through changeValueForKey. displayName
    // is not in the list, as its setter only assigns.
    for (const char* key : {"audioType", "volume", "playRate", "inPoint", "outPoint", "loopBehavior", "artist"})
        keys.manualNotification(QString::fromLatin1(key));
}

std::shared_ptr<TSAudioElement> TSAudioElement::elementForSource(const QUrl& source)
{
    // isFile also turns down a folder, which a plain test for existence would accept.
    if (!source.isLocalFile() || !QFileInfo(source.toLocalFile()).isFile())
        return nullptr;
    auto element = std::make_shared<TSAudioElement>();
    // The source has to be set first, since setInitialValues takes the path from it.
    element->setSource(source);
    // The element has neither slide nor cue yet, so undoManager() is null while these first values
    // are set.
    element->setInitialValues();
    return element;
}

QStringList TSAudioElement::mediaFileTypes()
{
    return {QStringLiteral("aac"), QStringLiteral("aif"), QStringLiteral("aifc"), QStringLiteral("aiff"),
            QStringLiteral("iff"), QStringLiteral("m4a"), QStringLiteral("mid"),  QStringLiteral("midi"),
            QStringLiteral("mp3"), QStringLiteral("mpa"), QStringLiteral("wav")};
}

QString TSAudioElement::mediaTypePresentableName()
{
    return TSModelUndo::localizedActionName("TS_AUDIO_ELEMENT");
}

TSUndoManager* TSAudioElement::undoManager() const
{
    // A slide decides the matter: if it has no document the result is null, and the parent cue is
    // not asked.
    if (const auto slide = this->slide()) {
        const auto document = slide->document();
        return document ? document->undoManager() : nullptr;
    }
    if (const auto cue = parentCue())
        return cue->undoManager();
    return nullptr;
}

// The old value is captured before the change, as afterwards the field would already hold the new
// one. Undo calls the private setter, which registers the opposite step in turn and so gives redo:
// setting volume from 1.0 to 0.4 registers _setVolume(1.0), and running that registers
// _setVolume(0.4). The public setter adds only the action name, so an undo does not set it again.
#define TS_AUDIO_SETTER(Public, Private, Type, Field, Key, ActionKey)                                               \
    void TSAudioElement::Private(Type value)                                                                         \
    {                                                                                                                \
        TSModelUndo::registerUndo(undoManager(), this, [old = Field](TSAudioElement& e) { e.Private(old); });        \
        changeValueForKey(QStringLiteral(Key), Field, value);                                                        \
    }                                                                                                                \
    void TSAudioElement::Public(Type value)                                                                          \
    {                                                                                                                \
        Private(value);                                                                                              \
        TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName(ActionKey));                      \
    }

// The key text must match the one in registerKeys, or observers of that key are not told of the
// change.
TS_AUDIO_SETTER(setInPoint, _setInPoint, double, m_inPoint, "inPoint", "TS_IN_POINT")
TS_AUDIO_SETTER(setOutPoint, _setOutPoint, double, m_outPoint, "outPoint", "TS_OUT_POINT")
TS_AUDIO_SETTER(setPlayRate, _setPlayRate, double, m_playRate, "playRate", "TS_PLAY_RATE")
TS_AUDIO_SETTER(setVolume, _setVolume, double, m_volume, "volume", "TS_VOLUME")
TS_AUDIO_SETTER(setAudioType, _setAudioType, qint32, m_audioType, "audioType", "TS_AUDIO_TYPE")
TS_AUDIO_SETTER(setLoopBehavior, _setLoopBehavior, quint64, m_loopBehavior, "loopBehavior", "TS_PLAYBACK_BEHAVIOR")
TS_AUDIO_SETTER(setArtist, _setArtist, const QString&, m_artist, "artist", "TS_ARTIST")

#undef TS_AUDIO_SETTER

void TSAudioElement::setSource(const QVariant& value)
{
    QUrl url;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        url = QUrl(text);
        // A plain path such as "/music/a.mp3" has no scheme and is turned into a file URL; text
        // that already is a file URL is used as it stands.
        if (!url.isLocalFile())
            url = QUrl::fromLocalFile(text);
    } else if (value.metaType().id() == QMetaType::QUrl) {
        url = value.toUrl();
    } else {
        m_source = QUrl();
        return;
    }
    // Setting the same URL again returns before any disk access, so it does not start a new search
    // for a missing file.
    if (url == m_source)
        return;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        const QString resolved = ResolveMediaFilePath(path);
        // If the search finds nothing the URL is kept as given, so the lost path remains known and
        // updateMediaFilePaths of the cue can still repair it.
        if (!resolved.isEmpty())
            url = QUrl::fromLocalFile(resolved);
    }
    m_source = url;
}

void TSAudioElement::setInitialValues()
{
    const QString path = m_source.toLocalFile();
    const TSMediaAsset asset = TSMediaAsset::assetWithPath(path);
    // Must come before the length test below, which reads m_outPoint.
    setOutPoint(double(asset.wholeSeconds()));
    // The name keeps its suffix here, unlike the display name of the cue.
    m_displayName = QFileInfo(path).fileName();
    // An 8 second file becomes a sound effect, one of exactly 10 seconds does not. A longer file
    // leaves the type untouched instead of setting it to 0.
    if (m_outPoint - m_inPoint < 10.0)
        m_audioType = 1;
    // Metadata under other keys is ignored; with several artist entries the last one stays.
    for (const auto& [key, value] : asset.metadata)
        if (key == QLatin1String("artist"))
            setArtist(value);
}

QString TSAudioElement::duration() const
{
    const double length = m_outPoint - m_inPoint;
    // Fractions are cut off: from 2.5 to 10.0 is 7.5 seconds and shows as 7. An out point before
    // the in point gives 0, because converting a negative double to an unsigned integer is
    // undefined.
    return TimeStringFromSeconds(length > 0 ? quint32(length) : 0);
}

QString TSAudioElement::exportedMediaPath() const
{
    // For a URL that is not a local file only its path part is returned, without scheme and host.
    return m_source.isLocalFile() ? m_source.toLocalFile() : m_source.path();
}

QString TSAudioElement::description() const
{
    // The source is appended after formatting, so a percent sign in the URL is not taken for a
    // format code.
    return QString::asprintf("<%s: %p> source:", qPrintable(className()), static_cast<const void*>(this))
        + m_source.toString();
}

std::shared_ptr<TSAudioElement> TSAudioElement::copy() const
{
    auto element = std::make_shared<TSAudioElement>();
    element->copyPropertiesFrom(*this);
    return element;
}

void TSAudioElement::copyPropertiesFrom(const TSAudioElement& other)
{
    // The slide and the parent cue are not copied: the copy belongs to nobody until its new owner
    // sets them, as TSAudioCue::copyPropertiesFrom does. A new setting has to be added here as
    // well as to the XML writer and reader, or copies lose it.
    m_volume = other.m_volume;
    m_playRate = other.m_playRate;
    m_displayName = other.m_displayName;
    m_artist = other.m_artist;
    m_source = other.m_source;
    m_inPoint = other.m_inPoint;
    m_outPoint = other.m_outPoint;
    m_loopBehavior = other.m_loopBehavior;
    m_audioType = other.m_audioType;
}

TSXMLElement TSAudioElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(className());
    element.addAttribute(tsAttributeWithNameUrlValue(QStringLiteral("source"), m_source));
    // Volume and play rate are narrowed to float, so digits beyond that precision are lost on
    // saving; the in and out points are written as doubles.
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("volume"), float(m_volume)));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("playRate"), float(m_playRate)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("loopBehavior"), qint64(m_loopBehavior)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("audioType"), m_audioType));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("inPoint"), m_inPoint));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("outPoint"), m_outPoint));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("displayName"), m_displayName));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("artist"), m_artist));
    return element;
}

void TSAudioElement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, className());
    // The stored URL is taken as it is, without the search setSource makes for a missing file.
    m_source = TSXMLValue::urlFromXMLString(attributeString(element, QStringLiteral("source")));
    // A missing volume or play rate keeps full volume and normal speed: 0
    // would silence or stop the cue.
    const QString volume = attributeText(element, QStringLiteral("volume"));
    // The test is for a null text, meaning no attribute. A stored "0" is not null and stays 0, so
    // a muted cue loads muted.
    m_volume = volume.isNull() ? 1.0 : double(TSXMLFloatValue(volume));
    const QString rate = attributeText(element, QStringLiteral("playRate"));
    m_playRate = rate.isNull() ? 1.0 : double(TSXMLFloatValue(rate));
    m_loopBehavior = TSXMLUnsignedIntegerValue(attributeText(element, QStringLiteral("loopBehavior")));
    m_audioType = TSXMLInt32Value(attributeText(element, QStringLiteral("audioType")));
    m_inPoint = TSXMLDoubleValue(attributeText(element, QStringLiteral("inPoint")));
    m_outPoint = TSXMLDoubleValue(attributeText(element, QStringLiteral("outPoint")));
    m_displayName = attributeString(element, QStringLiteral("displayName"));
    m_artist = attributeString(element, QStringLiteral("artist"));
}

std::shared_ptr<TSAudioElement> TSAudioElement::initWithTSXMLNode(const TSXMLNode& node)
{
    auto element = std::make_shared<TSAudioElement>();
    element->deserializeWithTSXMLNode(node);
    return element;
}

TSXMLElement TSAudioElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSAudioElement"));
}

TSXMLElement TSAudioElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSAudioElement");
    const QString s = QStringLiteral("xs:string");
    const QString f = QStringLiteral("xs:float");
    const QString b = QStringLiteral("xs:byte");
    // The flag is true for the nine attributes that tsXMLElement writes each time, and false for
    // the ivar name, which the owning cue adds. An attribute added to the writer needs an entry
    // here too.
    type.attributes = {{QStringLiteral("source"), s, true},      {QStringLiteral("volume"), f, true},
                       {QStringLiteral("playRate"), f, true},    {QStringLiteral("loopBehavior"), b, true},
                       {QStringLiteral("audioType"), b, true},   {QStringLiteral("inPoint"), f, true},
                       {QStringLiteral("outPoint"), f, true},    {QStringLiteral("displayName"), s, true},
                       {QStringLiteral("artist"), s, true},      {TSXMLNames::ivarName, s, false}};
    return type.element();
}

void TSAudioElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSAudioElement>(QStringLiteral("TSAudioElement"));
}
