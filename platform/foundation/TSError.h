#pragma once

#include <QString>
#include <QVariantMap>

class TSBundle;

inline const QString TessmoorErrorDomain = QStringLiteral("TessmoorErrorDomain");
// User-info keys.
inline const QString TSLocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
inline const QString TSLocalizedFailureReasonErrorKey = QStringLiteral("NSLocalizedFailureReason");
inline const QString TSUnderlyingErrorKey = QStringLiteral("NSUnderlyingError");
inline const QString TSFilePathErrorKey = QStringLiteral("NSFilePath");

// An error: domain, code and user info. A default-constructed error is null.
class TSError {
public:
    TSError() = default;
    TSError(const QString& domain, qint64 code, const QVariantMap& userInfo = QVariantMap());
    // An error with a description and, when given, a failure reason.
    static TSError withDescription(const QString& domain, qint64 code, const QString& description,
                                   const QString& failureReason = QString());

    bool isNull() const { return m_domain.isEmpty(); }
    QString domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    QVariantMap userInfo() const { return m_userInfo; }

    // The user info's description, else a generic one naming domain and code.
    QString localizedDescription() const;
    // The user info's failure reason, or an empty string.
    QString localizedFailureReason() const;

    friend bool operator==(const TSError&, const TSError&) = default;

private:
    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
};

// Stores error in *out when out is given (the out-parameter of failing calls).
inline void TSSetError(TSError* out, const TSError& error)
{
    if (out)
        *out = error;
}

// The program's own errors: domain "TessmoorErrorDomain", the description
// "description<code>" and failure reason "failureReason<code>" from the
// strings table "TSError", else the generic texts.
TSError TSErrorWithCode(qint64 code);
TSError TSErrorWithCode(qint64 code, const TSBundle& bundle);

// Codes of the program's own errors.
enum : qint64 {
    TSErrorCodeUntitledDocument = 5,   // a new untitled document could not be made
    TSErrorCodeDeserialization = 100,  // XML could not be read or upgraded
    TSErrorCodeUnwritableType = 101,   // a document asked for data of a type it does not write
};
// The error of XML that could not be read or upgraded: code 100,
// "Failed to deserialize XML", the reason of the failure as its failure reason.
TSError TSDeserializationError(const QString& reason);
Q_DECLARE_METATYPE(TSError)
