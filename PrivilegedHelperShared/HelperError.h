#pragma once

#include <QString>
#include <QVariantMap>

// An error as it crosses the helper socket: domain, code and user info, the
// way the file operations report it. A null error (empty domain) is success.
struct HelperError {
    QString domain;
    int code = 0;
    QVariantMap userInfo;

    // Domain of errors carrying an errno value.
    static inline const QString posixDomain = QStringLiteral("NSPOSIXErrorDomain");
    // Domain of the tool's own refusals.
    static inline const QString helperDomain = QStringLiteral("com.tessmoor.Helper");
    static inline const QString descriptionKey = QStringLiteral("NSLocalizedDescription");
    static inline const QString failureReasonKey = QStringLiteral("NSLocalizedFailureReason");
    static inline const QString filePathKey = QStringLiteral("NSFilePath");

    // Codes of helperDomain.
    enum HelperCode {
        PathNotAllowed = 1,      // outside the application's folders, or through a link
        AttributeNotAllowed = 2, // owner change, set-uid or set-gid
        MalformedRequest = 3,
        UnsupportedItem = 4,     // neither file, folder nor link
    };

    bool isNull() const { return domain.isEmpty(); }
    QString localizedDescription() const;
    // EACCES or EPERM: the user may not do this, root may.
    bool isPermissionError() const;

    static HelperError posix(int errnoValue, const QString& path = QString());
    static HelperError helper(HelperCode code, const QString& description, const QString& path = QString());
};
