/*
 * Signs in to Twitter by OAuth and feeds search results and live posts to the caller's callback.
 * loginLogout fetches a request token and opens the authorize page; webViewWillRedirectToURL takes
 * the verifier from the redirect, and obtainAccessToken exchanges it for the access token. The
 * login counts once the keychain holds both key and secret, and m_keychainGeneration voids answers
 * of overtaken keychain operations. A search stops the running stream, sends the optional
 * historical request and opens a new stream, whose lines are dropped while the historical answer
 * is pending. Slides get the tweet's photo, copied into the media repository when saved.
 */
#include "TSTwitterConnection.h"

#include "TSDisplaySlide.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageElement.h"
#include "TSKeychain.h"
#include "TSNotificationCenter.h"
#include "TSOAFetchedItem.h"
#include "TSPaths.h"
#include "TSUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <typeinfo>

Q_LOGGING_CATEGORY(lcTwitter, "social.twitter")

using TSDefaults::defaults;

namespace {

// An empty stored string counts as unset, so clearing a setting brings the fallback back.
QString setting(const char* key, const char* fallback)
{
    const QString value = defaults().stringForKey(QString::fromLatin1(key));
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

QUrl endpoint(const QString& host, const QString& path)
{
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.contains(QLatin1String("://")))
        base.prepend(QStringLiteral("https://"));
    return QUrl(base + path);
}

// The text of a partly percent-encoded search text, for the HTTP layer to
// encode completely.
QString plainText(const QString& partlyEncoded) { return QUrl::fromPercentEncoding(partlyEncoded.toUtf8()); }

} // namespace

TSTwitterConnection::TSTwitterConnection(QObject* parent) : TSSocialMediaConnection(parent)
{
    loadSelectedIndex();
    // A negative stored index, such as -1, becomes 0.
    m_selectedMediaTemplateSlideIndex = qMax<qint64>(0, defaults().integerForKey(selectedAlternateTemplateUserDefaultsKey()));
    // The validity test tells a missing setting, which gives 15, from a stored 0, which is passed
    // on as 0. The observation below runs the same lambda, so a changed setting applies without a
    // restart.
    auto readMax = [this] {
        const qint64 value = defaults().integerForKey(QStringLiteral("TS_Twitter_Max_Results"));
        setMaxItems(defaults().objectForKey(QStringLiteral("TS_Twitter_Max_Results")).isValid() ? value : 15);
    };
    readMax();
    m_maxItemsObservation = defaults().observe(QStringLiteral("TS_Twitter_Max_Results"),
                                               [readMax](const QVariant&, const QVariant&) { readMax(); });
    loadStoredToken();
}

TSTwitterConnection::~TSTwitterConnection()
{
    // Disconnecting comes first because abort() emits finished, whose handler would otherwise run
    // on an object that is being destroyed.
    if (m_streamingConn) {
        m_streamingConn->disconnect(this);
        m_streamingConn->abort();
        m_streamingConn->deleteLater();
    }
}

QString TSTwitterConnection::apiHost() { return setting("TSTwitterAPIHost", "https://api.twitter.com"); }
QString TSTwitterConnection::streamHost() { return setting("TSTwitterStreamHost", "https://stream.twitter.com"); }
QString TSTwitterConnection::callbackURL() { return setting("TSTwitterCallbackURL", "tivora-scoreboard://twitter-signin"); }
QString TSTwitterConnection::serviceProviderName() { return setting("TSTwitterServiceProviderName", "twitter.com"); }

TSOAuth::Consumer TSTwitterConnection::consumer()
{
    return {defaults().stringForKey(QStringLiteral("TSTwitterConsumerKey")),
            defaults().stringForKey(QStringLiteral("TSTwitterConsumerSecret"))};
}

QString TSTwitterConnection::prefsKeyForKey() { return QStringLiteral("OAUTH_TS_") + serviceProviderName() + QStringLiteral("_KEY"); }
QString TSTwitterConnection::prefsKeyForSecret() { return QStringLiteral("OAUTH_TS_") + serviceProviderName() + QStringLiteral("_SECRET"); }
QString TSTwitterConnection::keychainService() { return TSPaths::applicationIdentifier(); }

QString TSTwitterConnection::screenName() const
{
    return isLoggedIn() ? defaults().stringForKey(QStringLiteral("TwitterUserName")) : QString();
}

// The signal goes out after the whole change, so a slot that asks isLoggedIn() or screenName()
// sees the new state. m_storedToken is assigned only inside such a change; keep it so, or
// listeners miss a login or logout.
void TSTwitterConnection::changeLoginState(const std::function<void()>& change)
{
    change();
    emit loginStateChanged();
}

void TSTwitterConnection::loadStoredToken(std::function<void()> done)
{
    // Loading, storing and forgetting each take a new generation. An answer carrying an older
    // number has been overtaken, for instance by a logout during the read, and must not bring the
    // old token back.
    const quint64 generation = ++m_keychainGeneration;
    TSKeychain::readPassword(keychainService(), prefsKeyForKey(), this,
        [this, generation, done](TSKeychain::Status status, const QString& key) {
            // done also runs after a failed or overtaken read, so a waiting caller is released in
            // any case and has to ask isLoggedIn() for the outcome.
            if (generation != m_keychainGeneration || status != TSKeychain::Status::Ok) {
                if (done)
                    done();
                return;
            }
            TSKeychain::readPassword(keychainService(), prefsKeyForSecret(), this,
                [this, generation, key, done](TSKeychain::Status status, const QString& secret) {
                    if (generation == m_keychainGeneration && status == TSKeychain::Status::Ok) {
                        // Key and secret are set together after both reads succeeded, so half a
                        // pair never counts as a login.
                        changeLoginState([&] {
                            m_accessToken = TSOAuth::Token{key, secret, QString()};
                            m_storedToken = true;
                        });
                    }
                    if (done)
                        done();
                });
        });
}

// Writes the key, then the secret, and takes the token into memory only when both are stored. If
// either write fails, an error is shown and m_storedToken stays as it was.
void TSTwitterConnection::storeAccessToken(const TSOAuth::Token& token, const QString& name)
{
    const quint64 generation = ++m_keychainGeneration;
    defaults().setObject(name, QStringLiteral("TwitterUserName"));
    TSKeychain::writePassword(keychainService(), prefsKeyForKey(), token.key, this,
        [this, token, generation](TSKeychain::Status status) {
            if (status != TSKeychain::Status::Ok) {
                presentError(QStringLiteral("The Twitter sign-in could not be stored in the keychain."));
                return;
            }
            TSKeychain::writePassword(keychainService(), prefsKeyForSecret(), token.secret, this,
                [this, token, generation](TSKeychain::Status status) {
                    if (status != TSKeychain::Status::Ok) {
                        presentError(QStringLiteral("The Twitter sign-in could not be stored in the keychain."));
                        return;
                    }
                    // A logout or a new load during the writes has raised the generation, and then
                    // this token is not taken up.
                    if (generation != m_keychainGeneration)
                        return;
                    changeLoginState([&] {
                        m_accessToken = token;
                        m_storedToken = true;
                    });
                    TSNotificationCenter::defaultCenter().post(QStringLiteral("TwitterBtn"));
                });
        });
}

// The raised generation voids keychain answers still under way. Nobody waits for the two
// deletions: their callbacks are empty, so a failure goes unnoticed here.
void TSTwitterConnection::forgetStoredToken()
{
    ++m_keychainGeneration;
    TSKeychain::deletePassword(keychainService(), prefsKeyForKey(), this, {});
    TSKeychain::deletePassword(keychainService(), prefsKeyForSecret(), this, {});
}

// The signature covers the method, the address and the parameters, so the request must go out
// exactly as signed: changing the URL or the body afterwards makes the server refuse it.
QNetworkRequest TSTwitterConnection::signedRequest(const QByteArray& method, const QUrl& url, const TSOAuth::Parameters& body,
                                                   const TSOAuth::Token& token, const TSOAuth::Parameters& extra) const
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", TSOAuth::authorizationHeader(method, url, body, consumer(), token, extra));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A POST gets the content type even when its body is empty, as in both token requests.
    if (!body.isEmpty() || method == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return request;
}

// ---- sign-in

void TSTwitterConnection::loginLogout()
{
    // The order of these tests decides what a call does: a stored login is ended, an unstored
    // access token is discarded, a pending request token is exchanged, and only with none of these
    // does a new sign-in begin.
    if (m_storedToken) {
        changeLoginState([&] {
            m_accessToken = {};
            m_tempRequestToken = {};
            m_storedToken = false;
            defaults().removeObjectForKey(QStringLiteral("TwitterUserName"));
            forgetStoredToken();
            m_streamCallback = nullptr;
        });
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TwitterBtn"));
        return;
    }
    // A token given through setAccessToken alone is not a login. With both tokens cleared, the
    // second call falls through to obtainTempRequestToken, so the recursion is one level deep.
    if (m_accessToken.isValid()) {
        m_accessToken = {};
        m_tempRequestToken = {};
        loginLogout();
        return;
    }
    if (m_tempRequestToken.isValid()) {
        obtainAccessToken();
        return;
    }
    obtainTempRequestToken();
}

// Reports only the first entry: {"errors":[{"code":32,"message":"Denied"}]} gives an alert titled
// "Error 32" with the text "Denied". A body without such a list, or a first entry lacking either
// field, shows nothing.
void TSTwitterConnection::showErrorsOfBody(const QByteArray& body)
{
    const QVariantList errors = dictionaryForJSONData(body).value(QStringLiteral("errors")).toList();
    if (errors.isEmpty())
        return;
    const QVariantMap first = errors.first().toMap();
    if (first.contains(QStringLiteral("code")) && first.contains(QStringLiteral("message")))
        runAlert(QStringLiteral("Error %1").arg(first.value(QStringLiteral("code")).toString()),
                 first.value(QStringLiteral("message")).toString());
}

void TSTwitterConnection::obtainTempRequestToken()
{
    const QUrl url = endpoint(apiHost(), QStringLiteral("/oauth/request_token"));
    const QNetworkRequest request =
        signedRequest("POST", url, {}, {}, {{QStringLiteral("oauth_callback"), callbackURL()}});
    auto* item = TSOAFetchedItem::itemWithRequest(request, QStringLiteral("twitter_request_token"),
        [this, url](const QString& id, const QByteArray& data, qint32 state, const QString& error) {
            if (state == TSOAFetchedItem::Finished) {
                const QString body = QString::fromUtf8(data);
                // The token outlives this callback because its key and secret sign the later
                // exchange in obtainAccessToken. It is cleared below if the answer is an error or
                // holds no valid token.
                m_tempRequestToken = TSOAuth::Token::fromFormEncoded(body);
                if (!body.contains(QLatin1String("errors")) && m_tempRequestToken.isValid()) {
                    QUrl page = endpoint(apiHost(), QStringLiteral("/oauth/authorize"));
                    QUrlQuery query;
                    query.addQueryItem(QStringLiteral("oauth_token"), TSOAuth::encode(m_tempRequestToken.key));
                    page.setQuery(query);
                    beginWebViewForURL(page);
                } else {
                    m_tempRequestToken = {};
                    showErrorsOfBody(data);
                }
            } else {
                qCWarning(lcTwitter, "Access token transfer with url %s failed. %s", qPrintable(url.toString()), qPrintable(error));
            }
            cancelTransferWithID(id);
        }, this);
    item->setMethod("POST", QByteArray());
    item->setMaximumBodySize(64 * 1024);
    beginFetchedItem(item);
}

// Returns true when the address ended the sign-in step, which keeps the page from loading it. For
// the callback address followed by "?oauth_token=a&oauth_verifier=b", the first pair matches
// nothing and the second sets the verifier to "b", closes the window and starts the exchange. A
// "denied" pair closes the window and drops the request token. Pairs that do not split into
// exactly two parts are skipped.
bool TSTwitterConnection::webViewWillRedirectToURL(const QUrl& url)
{
    const QString address = url.toString();
    const QString callback = callbackURL();
    if (callback.isEmpty() || !address.contains(callback) || !address.contains(QLatin1Char('?')))
        return false;
    const QString query = address.mid(address.indexOf(QLatin1Char('?')) + 1);
    for (const QString& pair : query.split(QLatin1Char('&'))) {
        const QStringList parts = pair.split(QLatin1Char('='));
        if (parts.size() != 2)
            continue;
        if (parts[0] == QLatin1String("oauth_verifier")) {
            m_tempRequestToken.verifier = QUrl::fromPercentEncoding(parts[1].toUtf8());
            endWebView();
            obtainAccessToken();
            return true;
        }
        if (parts[0] == QLatin1String("denied")) {
            endWebView();
            m_tempRequestToken = {};
            return true;
        }
    }
    return false;
}

void TSTwitterConnection::obtainAccessToken()
{
    if (!m_tempRequestToken.isValid()) {
        qCWarning(lcTwitter, "no valid request token");
        return;
    }
    const QUrl url = endpoint(apiHost(), QStringLiteral("/oauth/access_token"));
    const QNetworkRequest request = signedRequest("POST", url, {}, m_tempRequestToken,
                                                  {{QStringLiteral("oauth_verifier"), m_tempRequestToken.verifier}});
    auto* item = TSOAFetchedItem::itemWithRequest(request, QStringLiteral("twitter_access_token"),
        [this, url](const QString& id, const QByteArray& data, qint32 state, const QString& error) {
            if (state == TSOAFetchedItem::Finished) {
                const QString body = QString::fromUtf8(data).trimmed();
                // With the refused request token cleared and no login stored, loginLogout starts
                // over with a new one. That token arrives in a later callback, so the clearing at
                // the end of this one does not touch it.
                if (body == QLatin1String("Invalid request token")) {
                    m_tempRequestToken = {};
                    loginLogout();
                } else if (!body.contains(QLatin1String("errors"))) {
                    // The account name is the form field, not the rest of the text.
                    QString name;
                    for (const auto& [key, value] : TSOAuth::decodeForm(body))
                        if (key == QLatin1String("screen_name"))
                            name = value;
                    // A missing name does not stop the login; only an invalid token does.
                    if (name.isEmpty())
                        name = QStringLiteral("Unknown");
                    const TSOAuth::Token token = TSOAuth::Token::fromFormEncoded(body);
                    if (token.isValid())
                        storeAccessToken(token, name);
                } else {
                    qCWarning(lcTwitter, "access token request refused");
                    m_tempRequestToken = {};
                    showErrorsOfBody(data);
                }
            } else {
                qCWarning(lcTwitter, "Access token transfer with url %s failed. %s", qPrintable(url.toString()), qPrintable(error));
            }
            // A request token serves for one exchange, so it is dropped after success, refusal and
            // transfer failure alike, and another attempt has to fetch a fresh one.
            m_tempRequestToken = {};
            cancelTransferWithID(id);
        }, this);
    item->setMethod("POST", QByteArray());
    item->setMaximumBodySize(64 * 1024);
    beginFetchedItem(item);
}

// ---- search and stream

QString TSTwitterConnection::cleanupSearchString(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    QString stripped = text;
    // The marks go wherever they stand, so "#goal @team" is searched as "goal team".
    stripped.remove(QLatin1Char('#'));
    stripped.remove(QLatin1Char('@'));
    return percentEncodeReserved(stripped);
}

void TSTwitterConnection::searchForTerm(const QString& term, ItemsCallback completion)
{
    searchForTermIncludingHistoricalResults(term, defaults().boolForKey(QStringLiteral("TS_Twitter_IncludeHistoricalSearch")),
                                            std::move(completion));
}

// Filters historical results and stream posts alike. The settings are read for each tweet, so a
// change applies from the next one on, without a new search.
bool TSTwitterConnection::keep(const std::shared_ptr<TSTweet>& tweet) const
{
    if (defaults().boolForKey(QStringLiteral("TS_Twitter_IgnoreRetweets")) && tweet->isRetweet())
        return false;
    if (defaults().boolForKey(QStringLiteral("TS_Twitter_IgnoreLinks")) && tweet->hasLink())
        return false;
    return true;
}

// Returns without calling completion if the term or the callback is empty or nobody is logged in.
// Otherwise completion can run many times: once for the historical answer and once for each stream
// post that is kept.
void TSTwitterConnection::searchForTermIncludingHistoricalResults(const QString& term, bool includeHistorical,
                                                                  ItemsCallback completion)
{
    if (term.isEmpty() || !completion || !isLoggedIn())
        return;
    // The stream keywords keep their commas, which the track parameter reads as alternatives,
    // while the search needs the OR operator: "goal, save" becomes "goal OR save" there.
    const QString keywords = cleanupSearchString(term);
    QString queryText = term;
    if (queryText.contains(QLatin1Char(',')))
        queryText.replace(QLatin1Char(','), QStringLiteral(" OR"));
    const QString query = cleanupSearchString(queryText);
    // The old stream ends before m_streamCallback is replaced, so its posts cannot reach the new
    // search.
    stopStream();
    setNetworkActivity(true);
    if (includeHistorical) {
        m_isWaitingForHistoricalSearch = true;
        const qint64 count = maxItems() < 1 ? 15 : maxItems();
        QUrl url = endpoint(apiHost(), QStringLiteral("/1.1/search/tweets.json"));
        QUrlQuery q;
        // Decoding first avoids double encoding: a space already written as %20 would otherwise go
        // out as %2520. The finished URL is what gets signed below.
        q.addQueryItem(QStringLiteral("q"), TSOAuth::encode(plainText(query)));
        q.addQueryItem(QStringLiteral("count"), QString::number(count));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
        QNetworkRequest request = signedRequest("GET", url, {}, m_accessToken);
        // The search is given up after 15 seconds without any data, whereas the stream, which can
        // be quiet for long, is allowed an hour.
        request.setTransferTimeout(15000);
        auto* item = TSOAFetchedItem::itemWithRequest(request, QString(),
            [this, completion](const QString& id, const QByteArray& data, qint32 state, const QString& error) {
                handleSearchAnswer(data, state, error, completion);
                cancelTransferWithID(id);
            }, this);
        // The item's own address tells this search from others under way, so cancelTransferWithID
        // ends just this one.
        item->setItemID(QStringLiteral("SEARCH_") + QString::asprintf("%p", static_cast<void*>(item)));
        item->setMaximumBodySize(maximumJSONSize);
        beginFetchedItem(item);
    }
    if (m_accessToken.isValid()) {
        m_streamCallback = completion;
        startStreamWithKeywords(keywords);
    }
}

// Calls completion once on either path. A failed transfer gives no items and a non-empty error; a
// finished one gives the tweets that pass keep() together with the parse error, which is empty if
// all went well.
void TSTwitterConnection::handleSearchAnswer(const QByteArray& data, qint32 state, const QString& error,
                                             const ItemsCallback& completion)
{
    if (state != TSOAFetchedItem::Finished) {
        m_isWaitingForHistoricalSearch = false;
        completion({}, error.isEmpty() ? QStringLiteral("The search failed.") : error);
        return;
    }
    Items items;
    QString parseError;
    for (const auto& tweet : TSTweet::tweetsWithSearchAnswer(data, &parseError)) {
        if (keep(tweet))
            items.append(tweet);
    }
    if (!parseError.isEmpty())
        qCWarning(lcTwitter, "*** Error parsing Twitter results dict: %s", qPrintable(parseError));
    // Cleared before completion runs, because the callback may start another search that sets the
    // flag again.
    m_isWaitingForHistoricalSearch = false;
    completion(items, parseError);
}

void TSTwitterConnection::startStreamWithKeywords(const QString& keywords)
{
    if (keywords.isEmpty())
        return;
    // Replaces a running connection without emitting streamStopped, unlike stopStream, since
    // streaming goes on.
    if (m_streamingConn) {
        m_streamingConn->disconnect(this);
        m_streamingConn->abort();
        m_streamingConn->deleteLater();
    }
    // A fragment left from the old connection would otherwise be joined to the first line of the
    // new one.
    m_streamBuffer.clear();
    const QUrl url = endpoint(streamHost(), QStringLiteral("/1.1/statuses/filter.json"));
    const QString track = plainText(keywords);
    // The body carries the encoded text and the signature takes the plain one. Both must come from
    // the same string, as the server decodes the body to verify the signature.
    const QByteArray body = "track=" + TSOAuth::encode(track).toUtf8();
    QNetworkRequest request = signedRequest("POST", url, {{QStringLiteral("track"), track}}, m_accessToken);
    request.setTransferTimeout(3600 * 1000);
    QNetworkReply* reply = TSOAFetchedItem::networkAccess().post(request, body);
    m_streamingConn = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The code is 0 when no HTTP status came, so that case passes here and is logged by the
        // finished handler. Stopping first disconnects the reply, so a refusal does not also run
        // that handler.
        if (code > 200) {
            stopStream();
            QString informative = QStringLiteral("Error code: %1 ").arg(code);
            if (code == 420 || code == 429)
                informative += QStringLiteral("Twitter has limited your request limit.");
            runAlert(QStringLiteral("Search Failed"), informative);
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] { handleStreamData(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // A reply that is no longer the current one must not stop its successor.
        if (reply != m_streamingConn)
            return;
        // Takes in the last bytes before stopStream clears the buffer.
        handleStreamData();
        if (reply->error() != QNetworkReply::NoError)
            qCWarning(lcTwitter, "connection %p failed with error %s", static_cast<void*>(reply), qPrintable(reply->errorString()));
        stopStream();
    });
}

void TSTwitterConnection::handleStreamData()
{
    if (!m_streamingConn)
        return;
    m_streamBuffer += m_streamingConn->readAll();
    for (const QByteArray& line : TSTweet::takeStreamLines(m_streamBuffer, maximumStreamLine)) {
        handleStreamLine(line);
        // The callback behind handleStreamLine can stop the stream; the lines already split off
        // must then not be delivered.
        if (!m_streamingConn)
            return;
    }
}

void TSTwitterConnection::handleStreamLine(const QByteArray& line)
{
    if (m_isWaitingForHistoricalSearch)
        return;
    auto tweet = TSTweet::tweetWithStreamLine(line);
    if (!tweet)
        return;
    // Without a provider the count is 0. At a limit of 15, a post is passed on while 14 are
    // offered and dropped once 15 are; the stream itself stays open, so posts flow again when the
    // count falls.
    const qint64 offered = m_currentTweetCount ? m_currentTweetCount() : 0;
    if (offered >= maxItems())
        return;
    if (!keep(tweet) || !m_streamCallback)
        return;
    m_streamCallback({tweet}, QString());
}

void TSTwitterConnection::stopStream()
{
    TSSocialMediaConnection::stopStream();
    if (m_streamingConn) {
        // The member is nulled and the reply disconnected before abort(), which emits finished and
        // would otherwise lead back into this function. streamStopped is emitted only if a
        // connection was open, so repeated calls stay silent.
        QNetworkReply* reply = m_streamingConn;
        m_streamingConn = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        emit streamStopped();
    }
    m_streamBuffer.clear();
}

// ---- templates and slides

QMenu* TSTwitterConnection::alternateTemplateMenu(QWidget* parent)
{
    QMenu* menu = templateMenu(parent);
    if (!menu)
        return nullptr;
    // Reuses the base class's menu for the photo template. Each action's connections to this
    // object are removed first, or a choice here would still trigger them too; separators and
    // entries tagged -1 keep theirs.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->data().toInt() == -1)
            continue;
        const int tag = action->data().toInt();
        action->disconnect(this);
        action->setChecked(tag == m_selectedMediaTemplateSlideIndex);
        connect(action, &QAction::triggered, this, [this, tag] { selectAnAlternateTemplateSlide(tag); });
    }
    return menu;
}

void TSTwitterConnection::selectAnAlternateTemplateSlide(int tag)
{
    if (tag == -1)
        return;
    // Memory and settings are updated together, so the choice survives a restart.
    m_selectedMediaTemplateSlideIndex = tag;
    defaults().setInteger(tag, selectedAlternateTemplateUserDefaultsKey());
}

// The result is the address of a file, not a folder: "TwitterMedia" plus the cache name, inside
// ImportedImages, which is created if needed. It is empty when no repository is set or the
// identifier yields no name.
QUrl TSTwitterConnection::createImageDirectoryURLWithID(const QString& identifier) const
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString repository = TSPaths::expandTildeInPath(settings ? settings->mediaRepositoryPath() : QString());
    const QString name = TSTweet::cacheFileName(identifier);
    if (repository.isEmpty() || name.isEmpty())
        return {};
    const QString folder = QDir(repository).filePath(QStringLiteral("ImportedImages"));
    TSPaths::makeFolder(folder, nullptr, 0755);
    return QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("TwitterMedia") + name));
}

std::shared_ptr<TSDisplaySlide> TSTwitterConnection::slideForItem(const TSSocialItemPtr& item, bool toSave)
{
    auto slide = TSSocialMediaConnection::slideForItem(item, toSave);
    auto tweet = std::dynamic_pointer_cast<TSTweet>(item);
    if (!slide || !tweet)
        return slide;
    for (const auto& element : slide->displayElements()) {
        // Comparing typeid accepts exactly TSImageElement and no subclass, which also makes the
        // static cast below valid.
        if (!element || typeid(*element) != typeid(TSImageElement) || element->displayName() != QLatin1String("Social Image Media"))
            continue;
        auto image = std::static_pointer_cast<TSImageElement>(element);
        const QUrl media = tweet->linkedMediaURL();
        if (media.isEmpty())
            continue;
        if (tweet->mediaImage().isNull()) {
            qCWarning(lcTwitter, "caught exception on displayElement:%s tweet:%s", qPrintable(element->displayName()),
                      qPrintable(tweet->description()));
            // Without a loaded photo the source is cleared, so the element does not go on pointing
            // at the template's picture.
            image->setSource(QVariant());
            continue;
        }
        image->setImage(tweet->mediaImage());
        // Only a saved slide needs a lasting copy; otherwise the image is set and the element's
        // source is left alone.
        if (toSave && media.isLocalFile()) {
            const QUrl copy = createImageDirectoryURLWithID(tweet->itemID());
            if (copy.isEmpty())
                continue;
            // QFile::copy refuses to overwrite, so an existing copy is reused and saving the same
            // tweet again does not fail.
            if (!QFileInfo::exists(copy.toLocalFile())) {
                QFile source(media.toLocalFile());
                if (!source.copy(copy.toLocalFile())) {
                    qCWarning(lcTwitter, "Error setting source for %s error: %s", qPrintable(tweet->description()),
                              qPrintable(source.errorString()));
                    continue;
                }
            }
            // Tweet and element both point at the copy from here on. If copying failed, neither is
            // changed and the slide still shows the image set above.
            tweet->setLinkedMediaURL(copy);
            image->setSource(QVariant(copy));
        }
    }
    return slide;
}

#include "moc_TSTwitterConnection.cpp"
