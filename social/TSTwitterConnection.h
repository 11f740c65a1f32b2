#pragma once

#include "TSOAuth.h"
#include "TSSocialMediaConnection.h"

#include <QPointer>

#include <QNetworkReply>

// The connection to Twitter: OAuth 1.0a sign-in in the sign-in window,
// recent-post search, the filter stream, the photo template and photo
// slides. Every request is signed with HMAC-SHA1. The endpoints' hosts
// (with their scheme), the consumer key and secret, the callback URL and the
// service-provider name are settings; the access token lives in the keychain
// and is never logged. Main thread only.
class TSTwitterConnection : public TSSocialMediaConnection {
    Q_OBJECT
public:
    explicit TSTwitterConnection(QObject* parent = nullptr);
    ~TSTwitterConnection() override;

    QString className() const override { return QStringLiteral("TSTwitterConnection"); }
    static QString selectedTemplateUserDefaultsKey() { return QStringLiteral("TSSocialMediaSelectedTemplateIndex_Twitter"); }
    static QString selectedAlternateTemplateUserDefaultsKey() { return QStringLiteral("TSTwitterMediaTemplateSelectionIndex"); }
    QString templateUserDefaultsKey() const override { return selectedTemplateUserDefaultsKey(); }
    static QString resourceName() { return QStringLiteral("twitter"); }
    static QString pathForTemplateDoc() { return templateFilePath(); }

    // Settings.
    static QString apiHost();
    static QString streamHost();
    static QString callbackURL();
    static QString serviceProviderName();
    static TSOAuth::Consumer consumer();
    // The keychain accounts of the access token.
    static QString prefsKeyForKey();
    static QString prefsKeyForSecret();
    static QString keychainService();

    // Sign-in.
    void loginLogout() override;
    void obtainTempRequestToken();
    void obtainAccessToken();
    bool webViewWillRedirectToURL(const QUrl& url) override;
    TSOAuth::Token accessToken() const { return m_accessToken; }
    void setAccessToken(const TSOAuth::Token& token) { m_accessToken = token; }
    bool hasAccessToken() const { return m_accessToken.isValid(); }
    TSOAuth::Token tempRequestToken() const { return m_tempRequestToken; }
    bool isLoggedIn() const override { return m_storedToken; }
    QString screenName() const override;
    // Reads the stored token from the keychain; done runs when it is known.
    void loadStoredToken(std::function<void()> done = {});

    // Search and stream.
    void searchForTerm(const QString& term, ItemsCallback completion) override;
    void searchForTermIncludingHistoricalResults(const QString& term, bool includeHistorical, ItemsCallback completion);
    void startStreamWithKeywords(const QString& keywords) override;
    void stopStream() override;
    bool isStreaming() const override { return m_streamingConn != nullptr; }
    bool isWaitingForHistoricalSearch() const { return m_isWaitingForHistoricalSearch; }
    QString cleanupSearchString(const QString& text) const override;
    // The number of tweets offered to the operator (the module's count).
    void setCurrentTweetCountProvider(std::function<qint64()> provider) { m_currentTweetCount = std::move(provider); }
    // A stream line longer than this without its end is dropped.
    static constexpr qint64 maximumStreamLine = 1024 * 1024;

    // The photo template.
    qint64 selectedMediaTemplateSlideIndex() const { return m_selectedMediaTemplateSlideIndex; }
    QMenu* alternateTemplateMenu(QWidget* parent = nullptr) override;
    void selectAnAlternateTemplateSlide(int tag);
    QUrl createImageDirectoryURLWithID(const QString& identifier) const;
    std::shared_ptr<TSDisplaySlide> slideForItem(const TSSocialItemPtr& item, bool toSave) override;

    static QString tempProfileImageFolderPath() { return TSTweet::tempProfileImageFolderPath(); }

signals:
    void streamStopped();

private:
    QNetworkRequest signedRequest(const QByteArray& method, const QUrl& url, const TSOAuth::Parameters& body,
                                  const TSOAuth::Token& token, const TSOAuth::Parameters& extra = {}) const;
    void showErrorsOfBody(const QByteArray& body);
    void handleSearchAnswer(const QByteArray& data, qint32 state, const QString& error, const ItemsCallback& completion);
    void handleStreamData();
    void handleStreamLine(const QByteArray& line);
    bool keep(const std::shared_ptr<TSTweet>& tweet) const;
    void storeAccessToken(const TSOAuth::Token& token, const QString& name);
    void forgetStoredToken();
    void changeLoginState(const std::function<void()>& change);

    TSOAuth::Token m_accessToken;
    TSOAuth::Token m_tempRequestToken;
    bool m_storedToken = false;
    bool m_isWaitingForHistoricalSearch = false;
    qint64 m_selectedMediaTemplateSlideIndex = 0;
    QPointer<QNetworkReply> m_streamingConn;
    QByteArray m_streamBuffer;
    std::function<qint64()> m_currentTweetCount;
    TSObservation m_maxItemsObservation;
    quint64 m_keychainGeneration = 0;
};
