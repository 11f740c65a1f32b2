/*
 * Requests JSON from the stats service, decodes it and keeps the results. A fetch builds a URL and
 * hands it to send with a step; send moves to the main thread, numbers the request within its
 * kind, counts it as outstanding and starts it. The finished reply reaches handle, which drops
 * replaced answers, sorts success from failure and calls the step once the request is off the
 * count. The step decodes the body, stores the result and tells the caller; replacing the sports,
 * teams or schedule also clears what was chosen from them.
 */
#include "MLBDataImporter.h"

#include "MLBServiceHosts.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSUserDefaults.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrlQuery>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMLBImport, "mlb.import")

namespace {

// Whole UTF-8 text, or none.
std::optional<QString> utf8Text(const QByteArray& body)
{
    // Stateless makes a sequence cut off at the end of the body an error too, where a stateful
    // decoder would wait for the next piece.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString cut(const QString& text)
{
    if (text.size() <= MLBDataImporter::kMaximumLoggedText)
        return text;
    // arg works on the suffix alone, so a percent sign in the text stays as it is. A text of 1500
    // UTF-16 units ends in "... (1500 characters in all)".
    return text.left(MLBDataImporter::kMaximumLoggedText)
           + QStringLiteral("... (%1 characters in all)").arg(text.size());
}

// Code points after canonical composition.
QList<uint> nameKey(const QString& name) { return name.normalized(QString::NormalizationForm_C).toUcs4(); }

} // namespace

MLBDataImporter::MLBDataImporter(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_alive(std::make_shared<bool>(true))
{
    consoleLine = [](const QString& line) { qCInfo(lcMLBImport).noquote() << line; };
}

MLBDataImporter::~MLBDataImporter() { *m_alive = false; }

void MLBDataImporter::registerKeys(TSKeyRegistrar<MLBDataImporter>& keys)
{
    keys.key(QStringLiteral("processWorking"), &MLBDataImporter::processWorking);
    // Changes of this key are announced by hand: whoever changes m_outstanding has to do it
    // between willChangeValueForKey and didChangeValueForKey, as send and finishRequest do.
    keys.manualNotification(QStringLiteral("processWorking"));
}

// A code outside this list, such as 404, gives none, and handle then reports just the number
// without a description.
std::optional<MLBDataImporter::RequestStatus> MLBDataImporter::requestStatus(int httpStatus)
{
    switch (httpStatus) {
    case 200: return RequestStatus::Normal;
    case 202: return RequestStatus::Accepted;
    case 400: return RequestStatus::CredentialsInvalid;
    case 401: return RequestStatus::NotLoggedIn;
    case 405: return RequestStatus::MethodNotAllowed;
    case 500: return RequestStatus::InternalError;
    case 503: return RequestStatus::CloudUnreachable;
    case 504: return RequestStatus::UnknownError;
    default: return std::nullopt;
    }
}

QString MLBDataImporter::requestStatusKey(RequestStatus status)
{
    switch (status) {
    case RequestStatus::Normal:
    case RequestStatus::Accepted: return QStringLiteral("Normal");
    case RequestStatus::CredentialsInvalid: return QStringLiteral("CredentialsInvalid");
    case RequestStatus::NotLoggedIn: return QStringLiteral("NotLoggedIn");
    case RequestStatus::MethodNotAllowed: return QStringLiteral("MethodNotAllowed");
    case RequestStatus::InternalError: return QStringLiteral("InternalError");
    case RequestStatus::CloudUnreachable: return QStringLiteral("CloudUnreachable");
    case RequestStatus::UnknownError: return QStringLiteral("UnknownError");
    }
    return QString();
}

QString MLBDataImporter::requestStatusDescription(RequestStatus status)
{
    const QString key = requestStatusKey(status);
    return TSLocalizedString(key, QStringLiteral("Request"), QStringLiteral("**") + key + QStringLiteral("**"));
}

std::optional<qint64> MLBDataImporter::strictInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    if (i == text.size())
        return std::nullopt;
    quint64 value = 0;
    // The digits are gathered unsigned, and the negative side reaches one further:
    // 9223372036854775808 is allowed after a minus sign, 9223372036854775807 otherwise.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        // Tested before multiplying, so value cannot overflow. At 922337203685477580 a further 7
        // passes for a positive number, since (limit - 7) / 10 is that same value; for a further 8
        // the quotient is one less and the text is refused.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // The lowest value has no positive counterpart in qint64, so it is returned directly instead
    // of being negated.
    if (negative)
        return value == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                           : -qint64(value);
    return qint64(value);
}

// Code points are compared, so A to Z come before a to z and no locale plays a part. Composed and
// decomposed spellings of a name count as equal and keep their order.
QList<MLB::Teams::Team> MLBDataImporter::sortedByName(QList<MLB::Teams::Team> teams)
{
    std::stable_sort(teams.begin(), teams.end(), [](const MLB::Teams::Team& a, const MLB::Teams::Team& b) {
        return nameKey(a.name) < nameKey(b.name);
    });
    return teams;
}

// A schedule without dates gives none. With dates, a teamId that is not an integer gives an empty
// list, as does a club without a game on the last date.
std::optional<QList<MLB::Schedule::GameDate::Game>> MLBDataImporter::gamesOfTeam(const MLB::Schedule& schedule,
                                                                                 const QString& teamId)
{
    std::optional<QList<MLB::Schedule::GameDate::Game>> chosen;
    const std::optional<qint64> id = teamId.isEmpty() ? std::nullopt : strictInteger(teamId);
    for (const MLB::Schedule::GameDate& date : schedule.dates) {
        QList<MLB::Schedule::GameDate::Game> games;
        if (id) {
            const qint64 wanted = *id;
            for (const MLB::Schedule::GameDate::Game& game : date.games) {
                if (game.teams.away.team.id == wanted || game.teams.home.team.id == wanted)
                    games.append(game);
            }
        }
        chosen = games;
    }
    return chosen;
}

std::optional<QUrl> MLBDataImporter::requestURL(const QString& path, const QList<std::pair<QString, QString>>& query)
{
    const std::optional<QString> authority = MLBServiceHosts::statsServiceAuthority();
    if (!authority)
        return std::nullopt;
    QStringList items;
    for (const auto& [key, value] : query)
        items.append(MLBServiceHosts::encodeQueryComponent(key) + QLatin1Char('=')
                     + MLBServiceHosts::encodeQueryComponent(value));
    return MLBServiceHosts::httpsURL(*authority, path, items.join(QLatin1Char('&')));
}

void MLBDataImporter::setSports(std::optional<QList<MLB::Sports::Sport>> sports)
{
    m_sports = std::move(sports);
    resetImportedData();
}

void MLBDataImporter::setTeams(std::optional<QList<MLB::Teams::Team>> teams)
{
    m_teams = std::move(teams);
    m_schedule.reset();
    m_games.reset();
}

// Clears the games, so fetchSchedule has to choose the new ones after this call.
void MLBDataImporter::setSchedule(std::optional<MLB::Schedule> schedule)
{
    m_schedule = std::move(schedule);
    m_games.reset();
}

// Leaves the sports and the game pack. Requests under way are not cancelled, and their answers are
// still applied when they arrive.
void MLBDataImporter::resetImportedData()
{
    m_teams.reset();
    m_schedule.reset();
    m_games.reset();
}

void MLBDataImporter::reportError(const QString& text)
{
    m_lastErrorText = cut(text);
    if (consoleLine)
        consoleLine(QStringLiteral("\rERROR:\r ") + cut(text));
}

void MLBDataImporter::fetchSports(Completion completion)
{
    send(Kind::Sports, requestURL(QStringLiteral("/api/v1/sports"), {}),
         [this, completion = std::move(completion)](bool ok, const QByteArray& body, const QString& text) {
             std::optional<MLB::Sports> answer;
             // The decoder's own error is not asked for. When a body arrives but does not decode,
             // text is that body, and reportError keeps its beginning as the error text.
             if (ok)
                 answer = MLBJSONDecoder().decode<MLB::Sports>(body, static_cast<TSError*>(nullptr));
             if (answer) {
                 setSports(answer->sports);
             } else {
                 reportError(text);
                 // A failure empties the list, and with it the levels below, so that no old data
                 // stands beside the new error.
                 setSports(std::nullopt);
             }
             if (completion)
                 completion();
         });
}

void MLBDataImporter::fetchTeams(const QString& sportId, Completion completion)
{
    send(Kind::Teams, requestURL(QStringLiteral("/api/v1/teams"), {{QStringLiteral("sportId"), sportId}}),
         [this, completion = std::move(completion)](bool ok, const QByteArray& body, const QString& text) {
             std::optional<MLB::Teams> answer;
             if (ok)
                 answer = MLBJSONDecoder().decode<MLB::Teams>(body, static_cast<TSError*>(nullptr));
             if (answer) {
                 setTeams(sortedByName(answer->teams));
             } else {
                 reportError(text);
                 setTeams(std::nullopt);
             }
             if (completion)
                 completion();
         });
}

void MLBDataImporter::fetchSchedule(const QString& sportId, const QString& teamId, const QString& date,
                                    Completion completion)
{
    // The club is not part of the query: the whole day is fetched and narrowed afterwards with
    // teamId.
    const std::optional<QUrl> url = requestURL(QStringLiteral("/api/v1/schedule"), {{QStringLiteral("sportId"), sportId},
                                                                                    {QStringLiteral("startDate"), date},
                                                                                    {QStringLiteral("endDate"), date},
                                                                                    {QStringLiteral("hydrate"), QStringLiteral("team")}});
    send(Kind::Schedule, url,
         [this, teamId, completion = std::move(completion)](bool ok, const QByteArray& body, const QString& text) {
             std::optional<MLB::Schedule> answer;
             if (ok)
                 answer = MLBJSONDecoder().decode<MLB::Schedule>(body, static_cast<TSError*>(nullptr));
             if (answer) {
                 setSchedule(answer);
                 // Has to follow setSchedule, which clears m_games.
                 m_games = gamesOfTeam(*answer, teamId);
             } else {
                 reportError(text);
                 setSchedule(std::nullopt);
             }
             if (completion)
                 completion();
         });
}

void MLBDataImporter::fetchLiveFeed(const QString& gamePk, FeedCompletion completion,
                                    std::function<void(const QString& reason)> failure)
{
    // The game's number goes into the path: digits only.
    const std::optional<qint64> number = strictInteger(gamePk);
    std::optional<QUrl> url;
    // The path gets the parsed number, not the caller's text: "0012" asks for game 12. A plus
    // sign, a negative number or text that is not an integer leaves url empty.
    if (number && *number >= 0 && !gamePk.startsWith(QLatin1Char('+')))
        url = requestURL(QStringLiteral("/api/v1.1/game/") + QString::number(*number) + QStringLiteral("/feed/live"),
                         {{QStringLiteral("hydrate"), QStringLiteral("team")}});
    if (url && consoleLine) {
        const QString viewer = TSUserDefaults::standardUserDefaults().objectForKey(MLBServiceHosts::kJSONViewerURLKey).isValid()
                                   ? TSUserDefaults::standardUserDefaults().stringForKey(MLBServiceHosts::kJSONViewerURLKey)
                                   : MLBServiceHosts::kJSONViewerURLDefault;
        qCDebug(lcMLBImport) << viewer + QStringLiteral("?url=")
                                    + MLBServiceHosts::encodeQueryComponent(url->toString(QUrl::FullyEncoded));
    }
    const QString shown = url ? url->toString(QUrl::FullyEncoded) : QString();
    send(Kind::LiveFeed, url,
         [this, shown, completion = std::move(completion), failure = std::move(failure)](bool ok, const QByteArray& body,
                                                                                          const QString& text) {
             std::optional<MLB::GamePack> answer;
             if (ok)
                 answer = MLBJSONDecoder().decode<MLB::GamePack>(body, static_cast<TSError*>(nullptr));
             // Unlike the other fetches, a failure keeps the last good pack in m_gamePack and does
             // not run completion.
             if (!answer) {
                 if (consoleLine)
                     consoleLine(shown);
                 reportError(text);
                 // reportError has just set m_lastErrorText. When the answer came but did not
                 // decode, that text is the raw body, so a plain sentence is passed instead.
                 if (failure)
                     failure(ok ? tr("The game's data could not be read.") : m_lastErrorText);
                 return;
             }
             // A new object is made for each feed, so holders of an earlier pack keep theirs
             // unchanged.
             m_gamePack = std::make_shared<const MLB::GamePack>(std::move(*answer));
             if (completion)
                 completion(m_gamePack);
         });
}

void MLBDataImporter::send(Kind kind, const std::optional<QUrl>& url, Step step)
{
    if (!url)
        return;
    // The counters and the network manager have no lock, so a call from another thread starts over
    // on the main thread. The importer may be gone by then; self is null in that case.
    if (!TSMainThread::isMainThread()) {
        QPointer<MLBDataImporter> self(this);
        TSMainThread::runOnMain([self, kind, url, step = std::move(step)]() mutable {
            if (self)
                self->send(kind, url, std::move(step));
        });
        return;
    }
    QNetworkRequest request(*url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // Counts from 1 within the kind. Two schedule requests get 1 and 2, and the answer to 1 no
    // longer matches m_latest, whichever arrives first.
    const quint64 sequence = ++m_latest[int(kind)];
    willChangeValueForKey(QStringLiteral("processWorking"));
    ++m_outstanding;
    didChangeValueForKey(QStringLiteral("processWorking"));
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // total is -1 while the size is unknown, so received is tested as well. abort still emits
        // finished, which takes the request off the count.
        if (received > kMaximumAnswerSize || total > kMaximumAnswerSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, kind, sequence, step = std::move(step)] {
        reply->deleteLater();
        handle(reply, kind, sequence, step);
    });
}

// Runs once for a reply, on each path through handle, to match the increment in send.
void MLBDataImporter::finishRequest()
{
    willChangeValueForKey(QStringLiteral("processWorking"));
    m_outstanding = std::max(0, m_outstanding - 1);
    didChangeValueForKey(QStringLiteral("processWorking"));
}

void MLBDataImporter::handle(QNetworkReply* reply, Kind kind, quint64 sequence, const Step& step)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->bytesAvailable() <= kMaximumAnswerSize ? reply->readAll() : QByteArray();
    const bool tooLarge = reply->error() == QNetworkReply::OperationCanceledError;
    // An answer to a request that a later one of its kind replaced is dropped.
    if (sequence != m_latest[int(kind)]) {
        // A replaced request is still on the count and has to leave it; its step and completion do
        // not run.
        finishRequest();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    // Lowers the count before the step. Announcing that can run observers, hence the check that
    // the importer still lives before the step uses it.
    auto fail = [&](const QString& text) {
        finishRequest();
        if (const auto living = alive.lock(); living && *living)
            step(false, QByteArray(), text);
    };
    if (tooLarge) {
        fail(QStringLiteral("Answer larger than %1 bytes").arg(kMaximumAnswerSize));
        return;
    }
    if (!statusAttribute.isValid()) {
        // Without an HTTP status the order matters: a network error explains itself, an empty body
        // without one means no answer, and any other body is judged by whether it is UTF-8.
        if (reply->error() != QNetworkReply::NoError)
            fail(reply->errorString());
        else if (body.isEmpty())
            fail(QStringLiteral("Error - not connected to server"));
        else if (const std::optional<QString> text = utf8Text(body)) {
            finishRequest();
            step(true, body, *text);
        } else {
            fail(QStringLiteral("Answer is not UTF-8 text"));
        }
        return;
    }
    const int status = statusAttribute.toInt();
    if (status != 200 && status != 202) {
        const std::optional<RequestStatus> known = requestStatus(status);
        const std::optional<QString> text = utf8Text(body);
        // The description and the body go into one arg call, which fills %2 and %3 in a single
        // pass; in separate calls a %3 inside the description would be filled as well.
        if (known && text)
            fail(QStringLiteral("Return code: %1\r description: %2\r  response: %3")
                     .arg(status)
                     .arg(requestStatusDescription(*known), *text));
        else
            fail(QStringLiteral("Failed with code: %1").arg(status));
        return;
    }
    const std::optional<QString> text = utf8Text(body);
    if (!text) {
        // Reported as a failure, so that the caller hears of it.
        fail(QStringLiteral("Answer is not UTF-8 text"));
        return;
    }
    finishRequest();
    step(true, body, *text);
}

#include "moc_MLBDataImporter.cpp"
