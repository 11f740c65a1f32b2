#include "HEURLComponents.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>

#include "TSKeychainAccess.h"
#include "TSUserDefaults.h"

namespace {

std::optional<QString> stringDefault(const QString& key)
{
    const QVariant value = TSUserDefaults::standardUserDefaults().objectForKey(key);
    if (!value.isValid() || value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

} // namespace

void HEURLComponents::fromUserDefaults(QObject* context, std::function<void(std::optional<HEURLComponents>)> completion)
{
    auto finish = [completion](const std::optional<QString>& password) {
        const std::optional<QString> scheme = stringDefault(QStringLiteral("URIScheme"));
        const std::optional<QString> user = stringDefault(QStringLiteral("URIUser"));
        if (!scheme || !user || !password) {
            completion(std::nullopt);
            return;
        }
        const std::optional<QString> host = stringDefault(QStringLiteral("URIHost"));
        const std::optional<QString> virtualHost = stringDefault(QStringLiteral("URIVirtualHost"));
        const std::optional<QString> queue = stringDefault(QStringLiteral("URIVenueQueueName"));
        if (!host || !virtualHost || !queue) {
            completion(std::nullopt);
            return;
        }
        HEURLComponents record;
        record.scheme = *scheme;
        record.user = *user;
        record.password = *password;
        record.host = *host;
        record.port = TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("URIPort"));
        record.virtualHost = *virtualHost;
        record.venueQueueName = *queue;
        completion(record);
    };
    const std::optional<QString> user = stringDefault(QStringLiteral("URIUser"));
    if (!user) {
        // Without a user the keychain is not asked.
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            context ? context : QCoreApplication::instance(),
            [guard, guarded = context != nullptr, finish] {
                if (!guarded || guard)
                    finish(std::nullopt);
            },
            Qt::QueuedConnection);
        return;
    }
    TSKeychainAccess::hawkEyeAccount(*user).readPassword(
        context, [finish](std::optional<QString> password, const TSError& error) {
            if (!password) {
                std::printf("%s\n", qPrintable(error.localizedDescription()));
                std::fflush(stdout);
            }
            finish(password);
        });
}

QUrl HEURLComponents::makeURLComponents() const
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port >= 0 && port <= 65535 ? int(port) : -1);
    // Every character a user name or password may not hold is escaped, ":" too.
    url.setUserName(QString::fromLatin1(QUrl::toPercentEncoding(user)), QUrl::StrictMode);
    url.setPassword(QString::fromLatin1(QUrl::toPercentEncoding(password)), QUrl::StrictMode);
    url.setPath(QStringLiteral("/") + virtualHost);
    return url;
}
