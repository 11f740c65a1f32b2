#pragma once

#include "TSDocument.h"
#include "TSUndoManager.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A document whose undo manager records the changes of cues linked to it.
struct TSCueTestDocument {
    std::shared_ptr<TSDocument> document = std::make_shared<TSDocument>();
    TSUndoManager* undo() const { return document->undoManager(); }

    // Runs change as one undo step; answers the step's action name.
    template <typename F>
    QString step(F&& change)
    {
        undo()->beginUndoGrouping();
        change();
        undo()->endUndoGrouping();
        return undo()->undoActionName();
    }
};

inline TSXMLElement TSCueParse(const QString& xml)
{
    return TSXMLDocument::initWithXMLString(xml).rootElement();
}

inline QStringList TSAttributeNames(const TSXMLElement& element)
{
    QStringList names;
    for (const TSXMLNode& attribute : element.attributes())
        names.append(attribute.name());
    return names;
}

template <typename F>
QString TSCueRaisedName(F&& f)
{
    try {
        f();
    } catch (const TSXMLException& e) {
        return e.name();
    }
    return QString();
}

// Media files made with the ffmpeg tool in a temporary folder.
class TSMediaFixtures {
public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Runs ffmpeg with the arguments and the output file last; the output's path.
    QString make(const QString& name, const QStringList& arguments)
    {
        const QString output = path(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                                                           QStringLiteral("error"), QStringLiteral("-y")}
                                                   + arguments + QStringList{output});
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return output;
    }

private:
    QTemporaryDir m_dir;
};
