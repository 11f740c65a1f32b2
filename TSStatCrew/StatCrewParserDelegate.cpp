/*
 * Feeds a document to libxml2's push parser and turns its callbacks into start and end events for
 * one current receiver. Control moves down a level when a receiver calls beginChild() and back up
 * when the child calls handBack() at its end tag. Parents own their children, while the parser
 * holds only a raw pointer to the current one. A receiver must be set before parse(), since events
 * without one are dropped. The records fill up as events arrive, so a failed parse can leave a
 * partly filled game behind.
 */
#include "StatCrewParserDelegate.h"

#include "StatCrewSports.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QRegularExpression>

#include <algorithm>

StatCrewParserDelegate::~StatCrewParserDelegate() = default;

// Ignoring the event is the default, so a receiver passes over nested elements it has no handler
// for and stays in charge.
void StatCrewParserDelegate::parserDidStartElement(StatCrewXMLParser&, const QString&, const std::optional<QString>&,
                                                   const std::optional<QString>&, const StatCrewAttributes&)
{
}

void StatCrewParserDelegate::parserDidEndElement(StatCrewXMLParser&, const QString&, const std::optional<QString>&,
                                                 const std::optional<QString>&)
{
}

// The former child is released here unless it is held elsewhere. The parser must therefore not go
// on using it, which is why beginChild() switches the receiver straight afterwards. A null
// delegate just drops the child.
void StatCrewParserDelegate::setNewDelegate(std::shared_ptr<StatCrewParserDelegate> delegate)
{
    // The back link has to be set before the move below, which empties the parameter.
    if (delegate)
        delegate->m_previousDelegate = this;
    m_newDelegate = std::move(delegate);
}

// Ownership is taken before the raw pointer is handed out, because the parser keeps nothing alive.
void StatCrewParserDelegate::beginChild(StatCrewXMLParser& parser, std::shared_ptr<StatCrewParserDelegate> child)
{
    setNewDelegate(std::move(child));
    parser.setDelegate(m_newDelegate.get());
}

// The child may call this from its own handler: it is not destroyed here, but stays owned by the
// parent until another child replaces it. A receiver without a parent, such as the root, simply
// remains the current one.
void StatCrewParserDelegate::handBack(StatCrewXMLParser& parser)
{
    if (m_previousDelegate)
        parser.setDelegate(m_previousDelegate);
}

// Game receivers.

StatCrewGameParserDelegate::StatCrewGameParserDelegate(std::shared_ptr<StatCrewGame> game)
    : m_statCrewGame(std::move(game))
{
}

// A receiver constructed with a game skips the sport lookup and goes directly to the "venue" test.
// Without a game, elements other than the sport elements are ignored.
void StatCrewGameParserDelegate::parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                                                       const std::optional<QString>&, const std::optional<QString>&,
                                                       const StatCrewAttributes& attributes)
{
    if (!m_statCrewGame) {
        if (const StatCrewSport* sport = statCrewSportForElement(elementName)) {
            // The game is stored before its receiver is made, so this receiver and the child share
            // one record and statCrewGame() gives the filled game after parsing.
            m_statCrewGame = sport->makeGame(attributes);
            m_statCrewGame->sportType = sport->sportType;
            beginChild(parser, sport->makeReceiver(m_statCrewGame));
        }
    }
    // The last venue wins, and one without "gameid" makes gameID absent again.
    if (m_statCrewGame && elementName == QLatin1StringView("venue"))
        m_statCrewGame->gameID = statCrewAttribute(attributes, QLatin1StringView("gameid"));
}

// Requires a game. The team joins the list at its start tag, and its receiver fills the same
// shared record afterwards, so even an empty "team" element leaves an entry.
void StatCrewGameParserDelegate::beginTeam(StatCrewXMLParser& parser, std::shared_ptr<StatCrewTeam> team,
                                           std::shared_ptr<StatCrewParserDelegate> receiver)
{
    m_statCrewGame->teams.append(std::move(team));
    beginChild(parser, std::move(receiver));
}

// Team receivers.

StatCrewTeamParserDelegate::StatCrewTeamParserDelegate(std::shared_ptr<StatCrewTeam> team)
    : m_statCrewTeam(std::move(team))
{
}

// With uni="12" a line goes to handlePlayer(). With uni="TM" it goes to handleTeamLine() if the
// team has no totals yet, and is otherwise skipped. The order of the tests matters, as the last
// one relies on acceptsPlayer() having refused the line.
void StatCrewTeamParserDelegate::parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                                                       const std::optional<QString>&, const std::optional<QString>&,
                                                       const StatCrewAttributes& attributes)
{
    if (elementName == QLatin1StringView("totals"))
        handleTotals(parser, attributes);
    else if (elementName == QLatin1StringView("player") && acceptsPlayer(attributes))
        handlePlayer(parser, attributes);
    else if (elementName == QLatin1StringView("player") && !m_statCrewTeam->totals)
        handleTeamLine(parser, attributes);
}

// End tags inside a player or totals element do not arrive here while the child is in charge.
void StatCrewTeamParserDelegate::parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                                                     const std::optional<QString>&, const std::optional<QString>&)
{
    if (elementName == QLatin1StringView("team"))
        handBack(parser);
}

// The three empty hooks start no child, so a team receiver that does not override them skips the
// content and keeps the parser.
void StatCrewTeamParserDelegate::handleTotals(StatCrewXMLParser&, const StatCrewAttributes&) {}

void StatCrewTeamParserDelegate::handlePlayer(StatCrewXMLParser&, const StatCrewAttributes&) {}

void StatCrewTeamParserDelegate::handleTeamLine(StatCrewXMLParser&, const StatCrewAttributes&) {}

// An absent attribute never equals "TM", so a line with neither attribute counts as a player. The
// comparison is exact: "tm" is a player as well.
bool StatCrewTeamParserDelegate::acceptsPlayer(const StatCrewAttributes& attributes)
{
    // Either marker makes the line the team's: "uni" alone in football files,
    // both "uni" and "code" in most others.
    return !(statCrewAttribute(attributes, QLatin1StringView("uni")) == QStringLiteral("TM")
             || statCrewAttribute(attributes, QLatin1StringView("code")) == QStringLiteral("TM"));
}

// Replaces totals set earlier; from then on team lines are ignored, because the team has totals.
void StatCrewTeamParserDelegate::beginTotals(StatCrewXMLParser& parser, std::shared_ptr<StatCrewTotals> totals,
                                             std::shared_ptr<StatCrewParserDelegate> receiver)
{
    m_statCrewTeam->totals = std::move(totals);
    beginChild(parser, std::move(receiver));
}

// Players keep the order of the file, and repeated ones are not merged.
void StatCrewTeamParserDelegate::beginPlayer(StatCrewXMLParser& parser, std::shared_ptr<StatCrewPlayer> player,
                                             std::shared_ptr<StatCrewParserDelegate> receiver)
{
    m_statCrewTeam->players.append(std::move(player));
    beginChild(parser, std::move(receiver));
}

// Player and totals receivers.

StatCrewPlayerParserDelegate::StatCrewPlayerParserDelegate(std::shared_ptr<StatCrewPlayer> player)
    : m_statCrewPlayer(std::move(player))
{
}

void StatCrewPlayerParserDelegate::parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                                                       const std::optional<QString>&, const std::optional<QString>&)
{
    if (elementName == QLatin1StringView("player"))
        handBack(parser);
}

StatCrewTotalsParserDelegate::StatCrewTotalsParserDelegate(std::shared_ptr<StatCrewTotals> totals,
                                                           QLatin1StringView element)
    : m_statCrewTotals(std::move(totals))
    , m_element(element)
{
}

// For a team line the element is "player". Waiting for "totals" there would miss the end tag and
// keep the parser at this receiver.
void StatCrewTotalsParserDelegate::parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                                                       const std::optional<QString>&, const std::optional<QString>&)
{
    if (elementName == m_element)
        handBack(parser);
}

// The XML reader.

namespace {

// A null pointer, which libxml2 uses for a missing prefix or namespace, gives a null string.
QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// With prefix "a" and local name "team" the result is "a:team", which the receivers' tests for
// plain "team" do not match.
QString qualifiedName(const xmlChar* localName, const xmlChar* prefix)
{
    if (!prefix)
        return fromXml(localName);
    return fromXml(prefix) + QLatin1Char(':') + fromXml(localName);
}

} // namespace

// Nested in the parser class so that these plain C callbacks can reach its private members.
struct StatCrewXMLParser::Callbacks {
    // The callbacks receive the parser context itself, since parse() passes null as user data;
    // _private leads from there back to the reader.
    static StatCrewXMLParser* self(void* context)
    {
        auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
        return static_cast<StatCrewXMLParser*>(parserContext->_private);
    }

    static void startElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int,
                             const xmlChar**, int attributeCount, int defaultedCount, const xmlChar** attributes)
    {
        StatCrewXMLParser* parser = self(context);
        StatCrewAttributes map;
        // The attributes a DTD would add come last; only the written ones count.
        const int written = attributeCount - std::clamp(defaultedCount, 0, attributeCount);
        for (int i = 0; i < written; ++i) {
            // libxml2 passes five pointers per attribute: local name, prefix, namespace, value
            // start and value end. Attribute 2 thus starts at index 10. The value is not
            // zero-terminated, so its length must come from the two last pointers.
            const xmlChar** attribute = attributes + i * 5;
            const auto* value = reinterpret_cast<const char*>(attribute[3]);
            const auto* end = reinterpret_cast<const char*>(attribute[4]);
            QString text = QString::fromUtf8(value, static_cast<qsizetype>(end - value));
            // Without entity substitution the reader hands an ampersand on as
            // its character reference and a declared entity as its
            // reference; the entity reads as nothing.
            if (text.contains(QLatin1Char('&'))) {
                // "A&#38;B&club;" first loses "&club;" and then becomes "A&B". In the reverse
                // order, "&#38;x;" would turn into "&x;" and be removed as if it were an entity
                // reference.
                static const QRegularExpression reference(QStringLiteral("&[^#&;][^&;]*;"));
                text.remove(reference);
                text.replace(QLatin1StringView("&#38;"), QLatin1StringView("&"));
            }
            map.insert(qualifiedName(attribute[0], attribute[1]), text);
        }
        // The name already carries the prefix, so the separate qualified name is passed as absent.
        if (parser->m_delegate)
            parser->m_delegate->parserDidStartElement(*parser, qualifiedName(localName, prefix),
                                                      uri ? std::optional<QString>(fromXml(uri)) : std::nullopt,
                                                      std::nullopt, map);
    }

    // The receiver is looked up afresh for each event. For an empty "team" element, the start
    // event installs the team's receiver, which then gets the end event and hands back.
    static void endElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
    {
        StatCrewXMLParser* parser = self(context);
        if (parser->m_delegate)
            parser->m_delegate->parserDidEndElement(*parser, qualifiedName(localName, prefix),
                                                    uri ? std::optional<QString>(fromXml(uri)) : std::nullopt,
                                                    std::nullopt);
    }

    // The DTD is read past, never loaded.
    static void documentTypeDeclaration(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

    // A declared entity is kept by name only, with no content: a reference to
    // it expands to nothing, and an external one is never read.
    static void entityDeclaration(void* context, const xmlChar* name, int type, const xmlChar*, const xmlChar*,
                                  xmlChar*)
    {
        // Without the holding document, declarations are not recorded, and lookups then find the
        // predefined entities only.
        auto* holder = static_cast<xmlDocPtr>(self(context)->m_declaredEntities);
        if (!holder || !name)
            return;
        const bool parameter = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
        // The first declaration of a name stays in force, as XML prescribes. General and parameter
        // entities have separate names, hence the two lookups.
        if (parameter ? xmlGetParameterEntity(holder, name) != nullptr : xmlGetDocEntity(holder, name) != nullptr)
            return;
        // External entities are recorded as internal ones without an identifier, so the entry
        // holds no location to load from.
        xmlAddDocEntity(holder, name, parameter ? XML_INTERNAL_PARAMETER_ENTITY : XML_INTERNAL_GENERAL_ENTITY, nullptr,
                        nullptr, reinterpret_cast<const xmlChar*>(""));
    }

    // The predefined entities come first, so a declaration in the document cannot change what "lt"
    // or "amp" stands for.
    static xmlEntityPtr getEntity(void* context, const xmlChar* name)
    {
        if (xmlEntityPtr predefined = xmlGetPredefinedEntity(name))
            return predefined;
        auto* holder = static_cast<xmlDocPtr>(self(context)->m_declaredEntities);
        return holder ? xmlGetDocEntity(holder, name) : nullptr;
    }

    static xmlEntityPtr getParameterEntity(void* context, const xmlChar* name)
    {
        auto* holder = static_cast<xmlDocPtr>(self(context)->m_declaredEntities);
        return holder ? xmlGetParameterEntity(holder, name) : nullptr;
    }

    static xmlParserInputPtr resolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

    // Warnings are passed over. Only the first error is kept, since later ones are often
    // consequences of it; trimming takes off the line break that libxml2 puts at the end of its
    // messages.
    static void structuredError(void* context, xmlErrorPtr error)
    {
        auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
        if (!parserContext || !error || error->level < XML_ERR_ERROR)
            return;
        StatCrewXMLParser* parser = self(context);
        if (parser->m_errorString.isEmpty())
            parser->m_errorString = QString::fromUtf8(error->message ? error->message : "XML error").trimmed();
    }
};

StatCrewXMLParser::StatCrewXMLParser(QByteArray document)
    : m_document(std::move(document))
{
}

bool StatCrewXMLParser::parse()
{
    // The callback writes only into an empty text and success requires it to be empty, so a
    // message left from an earlier call would fail this one.
    m_errorString.clear();
    // A document of exactly 33554432 bytes is still read; one byte more is refused before any
    // event is delivered.
    if (m_document.size() > kMaximumDocumentSize) {
        m_errorString = QStringLiteral("The document is larger than %1 bytes.").arg(kMaximumDocumentSize);
        return false;
    }

    // Handlers left null are not called, so character data between tags produces no event.
    xmlSAXHandler sax{};
    // libxml2 uses the namespace-aware element handlers and serror only when this marker is set.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Callbacks::startElement;
    sax.endElementNs = &Callbacks::endElement;
    sax.internalSubset = &Callbacks::documentTypeDeclaration;
    sax.externalSubset = &Callbacks::documentTypeDeclaration;
    sax.entityDecl = &Callbacks::entityDeclaration;
    sax.getEntity = &Callbacks::getEntity;
    sax.getParameterEntity = &Callbacks::getParameterEntity;
    sax.resolveEntity = &Callbacks::resolveEntity;
    sax.serror = &Callbacks::structuredError;

    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!context) {
        m_errorString = QStringLiteral("The XML reader could not be created.");
        return false;
    }
    // Must be set before the first chunk, because every callback that calls self() depends on it.
    context->_private = this;
    // Declared entities live in a document of their own for this parse.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> entities(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")), xmlFreeDoc);
    // xmlAddDocEntity() stores entities in a document's internal subset, so the holding document
    // needs one even though it is never parsed.
    if (entities)
        xmlCreateIntSubset(entities.get(), reinterpret_cast<const xmlChar*>("entities"), nullptr, nullptr);
    m_declaredEntities = entities.get();
    // Parsing options: no network, no entity substitution, no DTD loading,
    // no huge-document mode.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Set after the options, so that errors reach m_errorString although XML_PARSE_NOERROR
    // silences the ordinary reports.
    context->sax->serror = &Callbacks::structuredError;

    // 150000 bytes go in as 65536, 65536 and 18928. The chunk size also keeps the cast to int
    // below within range.
    constexpr qsizetype chunk = 64 * 1024;
    const char* data = m_document.constData();
    qsizetype offset = 0;
    bool ok = true;
    while (ok && offset < m_document.size()) {
        const qsizetype length = std::min(chunk, m_document.size() - offset);
        // Stops at the first failing chunk; disableSAX means the parser has already stopped
        // sending events.
        if (xmlParseChunk(context, data + offset, static_cast<int>(length), 0) != 0 || context->disableSAX)
            ok = false;
        offset += length;
    }
    // The closing call tells the parser that no more input follows. An element left open shows up
    // only here, and an empty document skips the loop and is judged here.
    if (ok && xmlParseChunk(context, nullptr, 0, 1) != 0)
        ok = false;
    ok = ok && context->wellFormed && m_errorString.isEmpty();
    // Gives each failure at this point a message, also when libxml2 reported none.
    if (!ok && m_errorString.isEmpty())
        m_errorString = QStringLiteral("The document is not well-formed XML.");
    // An internal subset that declares entities makes the reader keep a
    // document of its own, which the context does not free.
    if (context->myDoc) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    // The context is freed while the entity document still exists; that document goes when
    // entities leaves scope on return.
    xmlFreeParserCtxt(context);
    // Clears the borrowed pointer, which would otherwise dangle once the document it points to is
    // freed.
    m_declaredEntities = nullptr;
    return ok;
}
