/*
 * Builds errors for the two domains and turns any error into display text. Both factories store a
 * description, prefixed with the path when one is given, so localizedDescription falls back to
 * domain and code only for errors assembled in another way.
 */
#include "HelperError.h"

#include <cerrno>
#include <cstring>

QString HelperError::localizedDescription() const
{
    const QString text = userInfo.value(descriptionKey).toString();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("The operation couldn't be completed. (%1 error %2.)").arg(domain).arg(code);
}

bool HelperError::isPermissionError() const
{
    // The domain is checked first because the same number in helperDomain has an unrelated
    // meaning.
    return domain == posixDomain && (code == EACCES || code == EPERM);
}

HelperError HelperError::posix(int errnoValue, const QString& path)
{
    HelperError error;
    error.domain = posixDomain;
    error.code = errnoValue;
    // strerror returns text in the local encoding, hence the conversion before it joins the path.
    QString text = QString::fromLocal8Bit(std::strerror(errnoValue));
    if (!path.isEmpty()) {
        error.userInfo.insert(filePathKey, path);
        text = QStringLiteral("%1: %2").arg(path, text);
    }
    error.userInfo.insert(descriptionKey, text);
    return error;
}

HelperError HelperError::helper(HelperCode code, const QString& description, const QString& path)
{
    HelperError error;
    error.domain = helperDomain;
    error.code = code;
    error.userInfo.insert(descriptionKey, path.isEmpty() ? description : QStringLiteral("%1: %2").arg(path, description));
    if (!path.isEmpty())
        error.userInfo.insert(filePathKey, path);
    return error;
}
