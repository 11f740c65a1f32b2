#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

class QSslServer;

// A stand-in for the MLB stats service and the box-score feed: HTTPS on
// 127.0.0.1 with a certificate of a test CA, which trust() adds to the
// process's default TLS configuration (verification stays on). Answers
// are looked up by the whole request target, then by its path; anything
// else is a 404.
class FakeStatsService : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
    };

    FakeStatsService();
    ~FakeStatsService() override;

    // Listens on 127.0.0.1 (any port).
    bool start();
    // Stops listening: requests meet a refused connection.
    void stop();
    quint16 port() const;
    // "127.0.0.1:<port>", as the host settings take it.
    QString authority() const;
    // Makes every TLS client of this process trust the test CA.
    static void trust();

    // The project's own fixtures in the recorded form: the sports, the clubs
    // of sport 1, its schedule of 04/07/2019, the first live feed of game
    // kGamePk and a box score at kBoxScorePath.
    void serveImportFixtures();
    // The live feed's second version: one away player gone, one new.
    void switchToSecondFeed();
    // Points the stats-service and box-score host settings here.
    void pointHostsHere() const;
    static QByteArray importFixture(const QString& name);
    static inline const QString kGamePk = QStringLiteral("565997");
    static inline const QString kLiveFeedTarget = QStringLiteral("/api/v1.1/game/565997/feed/live?hydrate=team");
    static inline const QString kBoxScorePath =
        QStringLiteral("/components/game/aaa/year_2019/month_04/day_07/gid_2019_04_07_baymlb_harmlb_1/boxscore.xml");

    void setAnswer(const QString& path, const Answer& answer) { m_answers.insert(path, answer); }
    void setAnswer(const QString& path, const QByteArray& body) { m_answers.insert(path, Answer{200, body}); }
    // Each request target ("path?query"), in order of arrival.
    QStringList requests() const { return m_requests; }
    int count(const QString& target) const { return int(m_requests.count(target)); }
    void clearRequests() { m_requests.clear(); }

private:
    void serve(class QSslSocket* socket);
    QSslServer* m_server = nullptr;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
};
