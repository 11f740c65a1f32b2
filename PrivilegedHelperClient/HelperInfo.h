#pragma once

#include <QVariantMap>

// The tool's information list. CFBundleShortVersionString is the version the
// application compares with its own copy of the tool.
namespace HelperInfo {

inline QVariantMap informationDictionary()
{
    return {
        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.tessmoor.Helper")},
        {QStringLiteral("CFBundleInfoDictionaryVersion"), QStringLiteral("6.0")},
        {QStringLiteral("CFBundleName"), QStringLiteral("com.tessmoor.Helper")},
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral(HELPER_VERSION_STRING)},
        {QStringLiteral("CFBundleVersion"), QStringLiteral(HELPER_BUILD_STRING)},
    };
}

} // namespace HelperInfo
