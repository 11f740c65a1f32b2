#pragma once

#include <QString>
#include <QStringList>

// Texts of the About and agreement windows and the program's version.
namespace TSAboutStrings {

// The main bundle's text for key in table ("Base" when empty); a missing
// entry gives the key framed by two asterisks on each side.
QString baseString(const QString& key, const QString& table = QStringLiteral("Base"));
// A format with "%@" placeholders filled in order.
QString format(const QString& format, const QStringList& arguments);

QString displayName();        // "CFBundleDisplayName"
QString shortVersionString(); // "CFBundleShortVersionString"
QString bundleVersion();      // "CFBundleVersion"
// The copyright year the About window shows: a fixed text.
QString copyrightYearString();

} // namespace TSAboutStrings
