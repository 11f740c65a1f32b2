/*
 * Builds stored files in memory under many spellings of their root and child names, and checks
 * that each reader takes the forms it should and refuses the others. The helpers write a playlist
 * and empty slide documents, and renamed changes element names in the bytes. A table then pairs
 * each form with its reader and the expected outcome, and readsWith sends a row to that reader and
 * hands back success and the error text. A playlist that was read is also searched for its audio
 * cue, because success alone does not show that the cue came through.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSGeneralSettings.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSPresentationDocument.h"
#include "TSTemplateDocument.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"
#include "TSXMLUtilities.h"

namespace {

// A playlist as the program writes it: one playlist holding one audio cue.
QByteArray audioPlaylist()
{
    auto document = TSPlaylistDocument::makeDocument();
    auto cue = std::make_shared<TSAudioCue>();
    auto element = std::make_shared<TSAudioElement>();
    // This name is the mark that the test looks for after reading, to show that the element's
    // content arrived and not just an empty cue.
    element->setDisplayName(QStringLiteral("Anthem"));
    cue->setElement(element);
    document->rootNode()->addChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("Audio"), {cue}));
    // The error is not looked at here; the test checks instead that the bytes contain the audio
    // element.
    TSError error;
    return document->dataOfType(TSPlaylistDocumentType, &error);
}

// The audio cue of a playlist read back, or null.
std::shared_ptr<TSAudioCue> audioCueOf(const TSPlaylistDocument& document)
{
    // A std::function is used because the lambda has to call itself. It holds find by reference,
    // which is valid as long as it runs only within this call. The search goes depth first and
    // stops at the first cue in the order of children.
    std::function<std::shared_ptr<TSAudioCue>(const std::shared_ptr<TSPlaylistNode>&)> find =
        [&](const std::shared_ptr<TSPlaylistNode>& node) -> std::shared_ptr<TSAudioCue> {
        // A null node counts as one without children. That covers a missing root, and also the
        // recursive call below, where the cast gives null for a child that is not a playlist node.
        for (const auto& child : node ? node->children() : TSPlaylistNode::ChildList()) {
            if (auto cue = std::dynamic_pointer_cast<TSAudioCue>(child))
                return cue;
            if (auto found = find(std::dynamic_pointer_cast<TSPlaylistNode>(child)))
                return found;
        }
        return nullptr;
    };
    return find(document.rootNode());
}

// Gives a root element without children. The default attributes are those of a current slide
// document, so rows that use them differ in the root's name alone.
QByteArray presentation(const QByteArray& root, const QByteArray& attributes = "versionNumber=\"600\" width=\"1920\" height=\"1080\"")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<" + root + " " + attributes + "/>\n";
}

// Changes the name in start and end tags alike, since the optional slash is captured and put back:
// "</TSAudioElement>" becomes "</AudioClip>". The \b keeps longer names that begin the same way
// from matching, and the leading "<" leaves attribute values alone. The old name goes into the
// pattern unescaped, so it must be a plain word, while the new one may contain a dot.
QByteArray renamed(QByteArray bytes, const char* from, const char* to)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QRegularExpression(QStringLiteral("<(/?)%1\\b").arg(QString::fromLatin1(from))),
                 QStringLiteral("<\\1%1").arg(QString::fromLatin1(to)));
    return text.toUtf8();
}

// Registry stands for the factory of a single class, which is given the root element, and the
// others for a whole document's readFromData.
enum class Reader { Playlist, Presentation, Template, Registry };

struct StoredForm {
    const char* name;
    Reader reader;
    QByteArray bytes;
    // The expected outcome, not a result: false means that the reader must refuse the bytes.
    bool read;
    // Needed by the Registry rows only; the others leave it out and it stays null.
    const char* registryClass = nullptr;
};

// The playlist is handed back for each Playlist row, even if reading it failed, and left untouched
// for the other readers. The caller must therefore look at the returned value as well as the
// pointer.
bool readsWith(const StoredForm& form, QString* said, std::shared_ptr<TSPlaylistDocument>* playlist)
{
    TSError error;
    bool ok = false;
    switch (form.reader) {
    case Reader::Playlist: {
        auto document = TSPlaylistDocument::makeDocument();
        ok = document->readFromData(form.bytes, TSPlaylistDocumentType, &error);
        *playlist = document;
        break;
    }
    case Reader::Presentation:
        ok = std::make_shared<TSPresentationDocument>()->readFromData(form.bytes, TSPresentationDocumentType, &error);
        break;
    case Reader::Template:
        ok = std::make_shared<TSTemplateDocument>()->readFromData(form.bytes, TSTemplateDocumentType, &error);
        break;
    case Reader::Registry: {
        const TSXMLDocument document = TSXMLDocument::initWithData(form.bytes);
        // A name without a registered class gives an empty factory, which must be tested before
        // the call.
        const TSXMLClassRegistry::Factory factory =
            TSXMLClassRegistry::sharedRegistry().classNamed(QString::fromLatin1(form.registryClass));
        if (document.isNull() || !factory)
            return false;
        // Documents report a failure through TSError, but factories throw. The exception is turned
        // into false and its text here, so that a refusal is an ordinary outcome for the table and
        // does not end the test.
        try {
            // A factory may also return without throwing and still give nothing valid, which
            // counts as not read.
            ok = factory(document.rootElement()).isValid();
        } catch (const TSXMLException& e) {
            *said = QString::fromUtf8(e.what());
            return false;
        }
        break;
    }
    }
    *said = error.localizedDescription() + QLatin1Char(' ') + error.localizedFailureReason();
    return ok;
}

} // namespace

// Each stored document in the forms its readers read: as the program writes
// it, its root or a child under the module-prefixed and the bare class name,
// a root of another name with the document's own attributes, the older
// form's class attribute, and the audio cue's element under a name of its
// own. A root of another of the program's kinds is still refused.
TEST(TSStoredFiles, EveryFormAPartReadsIsRead)
{
    // The Registry rows depend on these calls. Without them the factories would be empty, and the
    // rows that expect a refusal would pass for the wrong reason.
    TSRegisterModelXMLClasses();
    TSRegisterDocumentXMLClasses();
    TSGeneralSettings::registerXMLClass();
    const QByteArray playlist = audioPlaylist();
    // Guards the rows built with renamed: if the element's name were not in the bytes, the
    // renaming would change nothing and those rows would only test the original again.
    ASSERT_TRUE(playlist.contains("<TSAudioElement")) << playlist.constData();
    const QByteArray clip = renamed(playlist, "TSAudioElement", "AudioClip");
    ASSERT_TRUE(clip.contains("<AudioClip")) << clip.constData();
    // The slide document rows of the wrong kind still carry valid attributes, so that only the
    // root's name can lead to the refusal.
    const StoredForm forms[] = {
        {"playlist as written", Reader::Playlist, playlist, true},
        {"audio cue's element named AudioClip", Reader::Playlist, clip, true},
        {"audio cue's element named by its property", Reader::Playlist, renamed(playlist, "TSAudioElement", "element"), true},
        {"audio cue's element module-prefixed", Reader::Playlist,
         renamed(playlist, "TSAudioElement", "Tivora_Scoreboard.TSAudioElement"), true},
        {"playlist root module-prefixed", Reader::Playlist,
         renamed(playlist, "TSPlaylistDocument", "Tivora_Scoreboard.TSPlaylistDocument"), true},
        {"playlist root of another name", Reader::Playlist, renamed(playlist, "TSPlaylistDocument", "Playlist"), true},
        {"a page of another program over the playlist", Reader::Playlist, "<html><body/></html>", false},
        {"a slide document over the playlist", Reader::Playlist, presentation("TSPresentationDocument"), false},
        {"a property list over the playlist", Reader::Playlist, "<plist version=\"1.0\"><dict/></plist>", false},
        {"zones over the playlist", Reader::Playlist, "<TSZoneData/>", false},
        {"slide document as written", Reader::Presentation, presentation("TSPresentationDocument"), true},
        {"slide document module-prefixed", Reader::Presentation, presentation("Tivora_Scoreboard.TSPresentationDocument"), true},
        {"slide document root of another name with its attributes", Reader::Presentation, presentation("Document"), true},
        {"slide document by the class attribute", Reader::Presentation,
         presentation("document", "tsXMLClassName=\"TSPresentationDocument\" width=\"1920\""), true},
        {"a playlist over the slide document", Reader::Presentation, presentation("TSPlaylistDocument"), false},
        {"a template over the slide document", Reader::Presentation, presentation("TSTemplateDocument"), false},
        {"a property list over the slide document", Reader::Presentation, "<plist version=\"1.0\"><dict/></plist>", false},
        {"a page of another program", Reader::Presentation, "<html><body/></html>", false},
        {"template as written", Reader::Template, presentation("TSTemplateDocument"), true},
        {"template module-prefixed", Reader::Template, presentation("Tivora_Scoreboard.TSTemplateDocument"), true},
        {"a slide document over the template", Reader::Template, presentation("TSPresentationDocument"), false},
        {"settings module-prefixed", Reader::Registry, "<Tivora_Scoreboard.TSGeneralSettings/>", true, "TSGeneralSettings"},
        {"settings bare", Reader::Registry, "<TSGeneralSettings/>", true, "TSGeneralSettings"},
        {"settings under another name", Reader::Registry, "<generalSettings/>", true, "TSGeneralSettings"},
        {"zones over the settings", Reader::Registry, "<TSZoneData/>", false, "TSGeneralSettings"},
        {"a message under its property's name", Reader::Registry, "<message/>", true, "TSMessage"},
        {"a slide's transition under its property's name", Reader::Registry, "<transition transitionType=\"1\"/>", true, "TSTransition"},
        {"a slide over the transition", Reader::Registry, "<TSDisplaySlide/>", false, "TSTransition"},
    };
    for (const StoredForm& form : forms) {
        // Adds the row's name to each failure reported in this pass, since all rows share the same
        // checks.
        SCOPED_TRACE(form.name);
        // Both are made anew for each row, so no text or playlist from the row before can slip
        // into this one.
        QString said;
        std::shared_ptr<TSPlaylistDocument> read;
        const bool wasRead = readsWith(form, &said, &read);
        EXPECT_EQ(wasRead, form.read) << said.toStdString();
        // The pointer is null for the other readers, so the cue is looked for in playlists only. A
        // reader could accept the file and still drop a child whose name it does not know, and the
        // display name shows that it did not.
        if (wasRead && read) {
            const auto cue = audioCueOf(*read);
            // An ASSERT leaves the whole test, so the rows after it are not run, whereas the
            // EXPECT above lets the loop go on. It is needed here because the next lines use the
            // pointer.
            ASSERT_TRUE(cue) << "the audio cue was read";
            ASSERT_TRUE(cue->element());
            EXPECT_EQ(cue->element()->displayName(), QStringLiteral("Anthem"));
        }
    }
}
