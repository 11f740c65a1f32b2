#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "TSTestPaths.h"

// Every file of the operator's is written by TSAtomicFile. This scan of the
// program's sources fails on any other way of writing a file that is not one
// of the reviewed exceptions below; an exception that no longer matches
// anything fails too, so the list stays true.
namespace {

struct Exception {
    const char* file;  // relative to the source folder
    const char* text;  // a part of the line
    const char* reason;
};

const Exception kReviewed[] = {
    // in-memory buffers, no file
    {"model/util/TSGeometryFunctions.cpp", "buffer.open(QIODevice::WriteOnly)", "an image encoded in memory"},
    {"Communications/CommunicationCore/TSCommUtilities.cpp", "buffer.open(QIODevice::WriteOnly)", "an image encoded in memory"},
    {"social/TSSocialItem.cpp", "buffer.open(QIODevice::WriteOnly)", "an image encoded in memory"},
    {"webremote/TivRemoteXMLSerializer.cpp", "buffer.open(QIODevice::WriteOnly)", "XML written in memory"},
    {"render/TSCanvasViewController.cpp", "QDataStream out(&data, QIODevice::WriteOnly)", "pasteboard data in memory"},
    {"grid/TSGridPasteboard.cpp", "QDataStream out(&data, QIODevice::WriteOnly)", "pasteboard data in memory"},
    // logs, caches, scratch files
    {"Tivora_Scoreboard/SportScreens/SportViewController.cpp", "QIODevice::WriteOnly | QIODevice::Append",
     "the ad log, appended line by line"},
    {"Tivora_Scoreboard/SportScreens/SportViewController.cpp", "if (!file.open(QIODevice::WriteOnly)) {",
     "makes the empty ad log when there is none"},
    {"editor/TSGraphicViewCommands.cpp", "temporary.open(QIODevice::WriteOnly)",
     "a pasted picture in a private temporary folder, handed to the media importer"},
    {"mxAPI/gfx/mxProgramCache.cpp", "std::ofstream out(temporary", "shader program cache (the engine has no Qt)"},
    {"mxAPI/gfx/mxProgramCache.cpp", "std::filesystem::rename(temporary, path", "shader program cache (the engine has no Qt)"},
    // build tools
    {"mxAPI/tools/mxResourceGen.cpp", "std::ofstream file(temporary", "build tool writing the engine's archive"},
    {"mxAPI/tools/mxResourceGen.cpp", "std::rename(temporary.c_str()", "build tool writing the engine's archive"},
    {"documents/schema/TSSchemaGenerator.cpp", "QSaveFile", "build tool writing the schema resource"},
    {"documents/schema/TSSchemaGenerator.cpp", "file.open(QIODevice::WriteOnly)", "build tool writing the schema resource"},
    {"app/TSDiagnostics.cpp", "O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC", "the crash report, written in the signal handler"},
    {"mxAPI/gfx/mxTextureOps.cpp", "O_RDWR | O_CREAT | O_TRUNC", "the engine's debugging dump of a texture (no Qt in the engine)"},
    {"mxAPI/io/mxWAVBuffer.cpp", "O_RDWR | O_CREAT | O_TRUNC", "a recording streamed as it is made (no Qt in the engine)"},
    {"mxAPI/io/mxStreamWriter.cpp", "O_RDWR | O_CREAT | O_TRUNC", "a recording streamed as it is made (no Qt in the engine)"},
    {"PrivilegedHelperClient/HelperFileOperations.cpp", "O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW",
     "the helper's copy to a new name, synced and checked"},
    // no contents written
    {"Communications/CommunicationCore/TSSerialHardwareCommunicator.cpp", "O_RDWR | O_NOCTTY | O_NONBLOCK", "a serial device"},
    {"bins/TSPlaylistController.cpp", "file.open(QIODevice::ReadWrite)", "opened only to set the modification time"},
    {"PrivilegedHelperClient/PrivilegedHelperClient.cpp", "::rename(pendingPath.constData()", "puts a socket in place"},
    // whole files moved or copied to a new name, never over a file
    {"model/util/TSFileUtilities.cpp", "return QFile::rename(from, to)",
     "moves a folder the operator chose to another file system (a file goes through the checked copy)"},
    {"model/settings/TSGeneralDataController.cpp", "!QFile::rename(from, to)", "renames a playlist, never over another"},
    {"bins/TSTivMediaImporter.cpp", "return QFile::copy(path, newPath)", "media copied into the media folder under a new name"},
    {"bins/TSTivMediaImporter.cpp", "::rename(QFile::encodeName(path)", "media moved into the media folder under a new name"},
    {"grid/TSTemplateController.cpp", "QFile::copy(real, copy)", "a template copied to a new name"},
    {"grid/TSTemplateController.cpp", "QFile::copy(item.templatePath, copy)", "a template copied to a new name"},
    {"grid/TSTemplateController.cpp", "QFile::rename(archive, destination)", "an exported archive moved into place"},
    {"grid/TSTemplateController.cpp", "QFile::copy(shipped, QDir(work.path())", "a shipped archive copied to a scratch folder"},
    {"social/TSTwitterConnection.cpp", "source.copy(copy.toLocalFile())", "a picture copied to a new name"},
    {"social/TSSocialMediaConnection.cpp", "source.copy(to)", "copies only when nothing is there"},
    {"app/TSAppDelegate.cpp", "QFile::copy(entry.filePath(), target)", "Duplicate Scoreboard copies into a new bundle"},
    {"PrivilegedHelperManager/PlainFileOperations.cpp", "fs::copy(native(source)", "the helper's copy request"},
    {"PrivilegedHelperManager/PlainFileOperations.cpp", "::rename(native(source)", "the helper's move request"},
};

// Ways of writing a file other than TSAtomicFile.
const QRegularExpression kWriter(QStringLiteral(
    R"(QSaveFile|WriteOnly|ReadWrite|QIODevice::Append|::Truncate\b|\brename\(|std::ofstream|std::fstream|\bfopen\(|)"
    R"(\bcreat\(|O_WRONLY|O_RDWR|\.save\((?!&|\))|QFile::copy\(|fs::copy\(|copy_file\(|\.copy\((?!\)))"));

} // namespace

TEST(TSAtomicFile, EveryWriterOfTheOperatorsFilesGoesThroughIt)
{
    const QString root = QStringLiteral(TS_SOURCE_DIR);
    QStringList unreviewed;
    QList<int> used(std::size(kReviewed), 0);
    int scanned = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        // Tests, benchmarks and fuzz targets write scratch files of their own.
        if (relative.startsWith(QLatin1String("build")) || relative.startsWith(QLatin1String("bench/")) ||
            relative.startsWith(QLatin1String("fuzz/")) || relative.contains(QLatin1String("tests/")) ||
            relative.startsWith(QLatin1String("platform/foundation/TSAtomicFile.")) || relative.startsWith(QLatin1Char('.')))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++scanned;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++number;
            if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("#include")) ||
                !kWriter.match(line).hasMatch())
                continue;
            bool reviewed = false;
            for (size_t i = 0; i < std::size(kReviewed); ++i) {
                if (relative == QLatin1String(kReviewed[i].file) && line.contains(QLatin1String(kReviewed[i].text))) {
                    ++used[qsizetype(i)];
                    reviewed = true;
                }
            }
            if (!reviewed)
                unreviewed << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(line);
        }
    }
    EXPECT_GT(scanned, 500);
    EXPECT_TRUE(unreviewed.isEmpty())
        << "write these files with TSAtomicFile (platform/foundation), or add a reviewed exception with its reason:\n"
        << unreviewed.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < std::size(kReviewed); ++i)
        EXPECT_GT(used[qsizetype(i)], 0) << "no longer in the sources: " << kReviewed[i].file << ": " << kReviewed[i].text;
}
