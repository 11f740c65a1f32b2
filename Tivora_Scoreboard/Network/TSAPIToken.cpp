#include "TSAPIToken.h"

#include <QRandomGenerator>

#include "TSKeychain.h"
#include "TSPaths.h"

QString TSAPITokenStore::keychainService() { return TSPaths::applicationIdentifier(); }

TSAPITokenStore& TSAPITokenStore::sharedStore()
{
    static TSAPITokenStore* store = new TSAPITokenStore;
    return *store;
}

TSAPITokenStore::TSAPITokenStore(QObject* parent) : QObject(parent) {}

TSAPITokenStore::State TSAPITokenStore::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

std::optional<QString> TSAPITokenStore::token() const
{
    QMutexLocker lock(&m_mutex);
    if (m_state != State::Present)
        return std::nullopt;
    return m_token;
}

void TSAPITokenStore::setToken(State state, const QString& token)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        changed = state != m_state || token != m_token;
        m_state = state;
        m_token = token;
    }
    if (changed)
        emit tokenChanged();
}

void TSAPITokenStore::reload()
{
    const int generation = ++m_generation;
    TSKeychain::readPassword(keychainService(), keychainAccount(), this,
                             [this, generation](TSKeychain::Status status, const QString& secret) {
                                 if (generation != m_generation)
                                     return; // a later read or write answers
                                 if (status == TSKeychain::Status::Ok && !secret.isEmpty())
                                     setToken(State::Present, secret);
                                 else if (status == TSKeychain::Status::Unavailable)
                                     setToken(State::Unknown, QString());
                                 else
                                     setToken(State::None, QString());
                                 emit loaded();
                             });
}

void TSAPITokenStore::storeToken(const QString& token, std::function<void(bool stored)> completion)
{
    const int generation = ++m_generation;
    TSKeychain::writePassword(
        keychainService(), keychainAccount(), token, this,
        [this, token, generation, completion](TSKeychain::Status) {
            TSKeychain::readPassword(keychainService(), keychainAccount(), this,
                                     [this, token, generation, completion](TSKeychain::Status status,
                                                                           const QString& secret) {
                                         const bool stored = status == TSKeychain::Status::Ok && secret == token;
                                         if (generation == m_generation) {
                                             if (status == TSKeychain::Status::Ok && !secret.isEmpty())
                                                 setToken(State::Present, secret);
                                             else if (status == TSKeychain::Status::NotFound)
                                                 setToken(State::None, QString());
                                             else
                                                 setToken(State::Unknown, QString());
                                             emit loaded();
                                         }
                                         if (completion)
                                             completion(stored);
                                     });
        });
}

QString TSAPITokenStore::makeToken()
{
    static const QString classes[3] = {QStringLiteral("0123456789"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                                       QStringLiteral("abcdefghijklmnopqrstuvwxyz")};
    QRandomGenerator* random = QRandomGenerator::system();
    QString token;
    token.reserve(23);
    for (int i = 0; i < 23; ++i) {
        const QString& characters = classes[random->bounded(3)];
        token.append(characters.at(random->bounded(int(characters.size()))));
    }
    return token;
}

bool TSConstantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    const qsizetype length = std::max(a.size(), b.size());
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        const unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        difference |= unsigned(x ^ y);
    }
    return difference == 0;
}

#include "moc_TSAPIToken.cpp"
