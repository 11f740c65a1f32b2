#pragma once

#include "TSApplicationCommands.h"
#include "TSProtocolParser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <utility>

// Collects log messages while alive.
class TSLogCapture {
public:
    TSLogCapture();
    ~TSLogCapture();
    QStringList messages() const;
    bool contains(const QString& text) const;
    int count(const QString& text) const;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString&);
    QtMessageHandler m_previous;
};

// A parser delegate that records every command.
class TSRecordingDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override;
    QList<std::pair<QString, TSCommandParams>> commands() const;
    QList<QByteArray> frames() const;
    int count() const;
    // Throws from the next hand-off.
    bool throwOnce = false;

private:
    mutable std::mutex m_lock;
    QList<std::pair<QString, TSCommandParams>> m_commands;
};

// A pseudo-terminal: the master side for the test, the slave path for the
// communicator.
class TSPtyPair {
public:
    TSPtyPair();
    ~TSPtyPair();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int master() const { return m_master; }
    bool writeMaster(const QByteArray& data);
    QByteArray readMaster(int timeoutMs = 1000, qsizetype want = -1);
    void closeMaster();

private:
    int m_master = -1;
    int m_slaveKeepOpen = -1;
    QString m_slavePath;
};

QByteArray bytes(std::initializer_list<int> values);

#include <ostream>

// Readable failure messages for Qt text and bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& data, std::ostream* os)
{
    *os << data.toHex(' ').toStdString();
}
