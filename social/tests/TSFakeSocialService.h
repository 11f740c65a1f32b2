#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A stand-in for the social service on 127.0.0.1: the OAuth 1.0a sign-in
// (request token, authorisation page that sends the browser to the
// callback, access token), the recent-post search and the filter stream.
// Every request's HMAC-SHA1 signature is checked with the consumer secret and
// the token secret the fake handed out; a bad one is answered 401.
class TSFakeSocialService : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString path;
        QMap<QString, QString> query;
        QMap<QString, QString> form;
        QMap<QString, QString> oauth;
        QByteArray body;
        bool signatureValid = false;
    };

    explicit TSFakeSocialService(QObject* parent = nullptr);
    ~TSFakeSocialService() override;
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // What the fake knows and answers.
    QString consumerKey = QStringLiteral("fakeConsumerKey0123456");
    QString consumerSecret = QStringLiteral("fakeConsumerSecret0123456789012345678901234");
    QString callbackURL = QStringLiteral("http://127.0.0.1:1/callback");
    QString requestTokenKey = QStringLiteral("requestKey");
    QString requestTokenSecret = QStringLiteral("requestSecret");
    QString verifier = QStringLiteral("theVerifier");
    QString accessTokenKey = QStringLiteral("accessKey");
    QString accessTokenSecret = QStringLiteral("accessSecret");
    QString screenName = QStringLiteral("fakeclub");
    bool includeScreenName = true;
    bool denyAuthorisation = false;
    // The statuses of search answers, newest first.
    QJsonArray statuses;
    // The stream's status code and the lines it sends once it is open.
    int streamStatus = 200;
    QList<QByteArray> streamChunks;
    // Search answers wait for releaseSearches() while set.
    bool holdSearches = false;
    void releaseSearches();

    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requestsTo(const QString& path) const;
    // Sends more bytes on every open stream.
    void sendOnStreams(const QByteArray& bytes);
    int openStreams() const;

    static QJsonObject post(const QString& id, const QString& text, const QString& createdAt, const QString& screenName,
                            const QString& name = QString());

signals:
    void requestReceived(const QString& path);

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    static void reply(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body);
    bool verify(const Request& request, const QString& tokenSecret, const QString& url) const;

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_streams;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_heldSearches;
};
