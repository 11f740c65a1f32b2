/*
 * Gives the MLB data tests a printer for QString, fixture addresses, a one-call read that records
 * its outcome, and a capture of log messages.
 */
#pragma once

#include "MLBParserController.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "TSTestPaths.h"

// GoogleTest finds this by argument-dependent lookup, so it stands in the global namespace beside
// QString, not in MLBDataTest.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace MLBDataTest {

inline QUrl fixtureURL(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral(MLBDATA_FIXTURES_DIR "/") + QString::fromLatin1(name));
}

// The result of one read, and how many times the completion ran.
struct ReadResult {
    std::shared_ptr<MLBData> data;
    int calls = 0;
};

inline ReadResult read(const QUrl& url, const MLBParserController& controller = MLBParserController())
{
    ReadResult result;
    // The lambda refers to a local, so the completion has to run before read returns. A count of 0
    // tells a completion that did not run from one that delivered null.
    controller.importDataFile(url, [&result](const std::shared_ptr<MLBData>& data) {
        result.data = data;
        ++result.calls;
    });
    return result;
}

// Collects the messages of one logging category while it lives.
class LogCapture {
public:
    explicit LogCapture(const char* category);
    ~LogCapture();
    QStringList messages() const { return s_messages; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    // Static because a Qt message handler is a plain function pointer and carries no object;
    // captures therefore share one list.
    static QStringList s_messages;
    static QString s_category;
    QtMessageHandler m_previous = nullptr;
};

} // namespace MLBDataTest
