#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The bearer token of the HTTP API, kept in the user's keychain as a
// generic password (service: the application identifier, account
// "apiAuthenticationToken"). Reading the keychain is asynchronous, so the
// store keeps the token it last read or wrote; requests check against that
// copy. Until the keychain has answered, the token is unknown and every
// request that needs it is refused. Changed on the main thread; state() and
// token() may be read on any (the API server's).
class TSAPITokenStore : public QObject {
    Q_OBJECT
public:
    enum class State { Unknown, None, Present };

    static QString keychainAccount() { return QStringLiteral("apiAuthenticationToken"); }
    static QString keychainService();

    // The store the application shares (the API and its settings pane).
    static TSAPITokenStore& sharedStore();

    explicit TSAPITokenStore(QObject* parent = nullptr);

    State state() const;
    // The token while State::Present.
    std::optional<QString> token() const;

    // Holds token as if the keychain had answered it (fuzzing and tests
    // without a Secret Service).
    void setTokenForTesting(const QString& token) { setToken(State::Present, token); }
    // Reads the keychain again; loaded() follows.
    void reload();
    // Stores a token in the keychain, then reads it back; completion gets
    // whether the read-back token is the stored one.
    void storeToken(const QString& token, std::function<void(bool stored)> completion = {});

    // 23 characters, each from digits, upper- or lower-case letters (the
    // class drawn first, then the character), from the system's secure
    // random source.
    static QString makeToken();

signals:
    void loaded();
    void tokenChanged();

private:
    void setToken(State state, const QString& token);

    mutable QMutex m_mutex;
    State m_state = State::Unknown; // under m_mutex
    QString m_token;                // under m_mutex
    int m_generation = 0;
};

// Compares two byte strings in time that depends only on their lengths.
bool TSConstantTimeEquals(const QByteArray& a, const QByteArray& b);
