/*
 * Builds error values whose texts sit in a user-info map, and reads those texts back. The
 * program's own errors look up description and failure reason by code in a strings table, while
 * deserialization errors carry a fixed description and the caller's reason.
 */
#include "TSError.h"

#include <QLoggingCategory>

#include "TSBundle.h"

Q_LOGGING_CATEGORY(lcError, "foundation.error")

TSError::TSError(const QString& domain, qint64 code, const QVariantMap& userInfo)
    : m_domain(domain), m_code(code), m_userInfo(userInfo)
{
}

TSError TSError::withDescription(const QString& domain, qint64 code, const QString& description, const QString& failureReason)
{
    QVariantMap userInfo{{TSLocalizedDescriptionKey, description}};
    if (!failureReason.isEmpty())
        userInfo.insert(TSLocalizedFailureReasonErrorKey, failureReason);
    return TSError(domain, code, userInfo);
}

QString TSError::localizedDescription() const
{
    // A missing description and an empty one are treated alike. Domain "Import" with code 7 then
    // reads "The operation could not be completed. (Import error 7.)".
    const QString description = m_userInfo.value(TSLocalizedDescriptionKey).toString();
    if (!description.isEmpty())
        return description;
    return QStringLiteral("The operation could not be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}

QString TSError::localizedFailureReason() const
{
    return m_userInfo.value(TSLocalizedFailureReasonErrorKey).toString();
}

TSError TSErrorWithCode(qint64 code)
{
    return TSErrorWithCode(code, TSBundle::mainBundle());
}

TSError TSErrorWithCode(qint64 code, const TSBundle& bundle)
{
    qCInfo(lcError, "%s: %lld", "TSErrorWithCode", static_cast<long long>(code));
    const QString table = QStringLiteral("TSError");
    // Code 5 looks up "description5" and "failureReason5". Each falls back separately, so a table
    // holding only the description still supplies it. lookupLocalizedString() is used because it
    // tells a missing key from a text.
    const QString description =
        bundle.lookupLocalizedString(QStringLiteral("description%1").arg(code), table)
            .value_or(QStringLiteral("Tivora Scoreboard could not complete the operation because an unknown error occurred. (error %1)")
                          .arg(code));
    const QString reason = bundle.lookupLocalizedString(QStringLiteral("failureReason%1").arg(code), table)
                               .value_or(QStringLiteral("An unknown error occurred."));
    return TSError(TessmoorErrorDomain, code,
                   QVariantMap{{TSLocalizedDescriptionKey, description}, {TSLocalizedFailureReasonErrorKey, reason}});
}

TSError TSDeserializationError(const QString& reason)
{
    return TSError::withDescription(TessmoorErrorDomain, TSErrorCodeDeserialization,
                                    QStringLiteral("Failed to deserialize XML"), reason);
}
