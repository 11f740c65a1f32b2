/*
 * Drives the helper executable as a separate process over its socket and checks its answers, its
 * refusals and when it ends. Most tests use a fixture that starts one helper on its own test root
 * and keeps one connection open; request() builds a message, exchange() gets the reply, and
 * errorOf() turns it into an error to compare. Tests of refusals also look at the disk afterwards,
 * because an error reply alone does not prove that nothing changed. The peer, lifecycle and limit
 * tests start their own helper, since they need other arguments, several connections or control
 * over when it ends.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include "FileAttributeKeys.h"
#include "HelperError.h"
#include "HelperPeerCheck.h"
#include "HelperService.h"
#include "HelperTestSupport.h"
#include "HelperWire.h"
#include "TSStalledClients.h"
#include "TSTestPaths.h"

using namespace HelperTestSupport;
namespace Key = HelperWire::Key;
namespace Call = HelperWire::Call;

namespace {

// The id and call are inserted after the arguments, so they replace any argument stored under the
// same key.
QCborMap request(qint64 id, const QString& call, const QCborMap& arguments = {})
{
    QCborMap map = arguments;
    map.insert(Key::id, id);
    map.insert(Key::call, call);
    return map;
}

// Goes through the protocol's own path encoding, so a refusal in these tests concerns the path and
// not its form on the wire.
QCborValue pathValue(const QString& path)
{
    return QCborValue(HelperWire::encodePath(path));
}

// A reply without an error key becomes a default HelperError, which the tests read as success
// through isNull().
HelperError errorOf(const QCborMap& reply)
{
    return reply.contains(Key::error) ? HelperWire::decodeError(reply.value(Key::error)) : HelperError();
}

// googletest makes a new fixture object for each test, so every test gets a fresh root, helper
// process and connection, and ids start again at 1.
class HelperFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and googletest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(helper.start(root));
        fd = connectTo(root.socketPath());
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        // fd is still -1 when SetUp stopped before connecting.
        if (fd >= 0)
            ::close(fd);
    }

    // Ids count up by one, and the reply must echo the id just sent, so a late or mixed-up answer
    // shows at once. The check is an EXPECT, because ASSERT cannot be used in a function that
    // returns a value.
    HelperError call(const QString& name, const QCborMap& arguments)
    {
        const QCborMap reply = exchange(fd, request(++lastId, name, arguments));
        EXPECT_EQ(reply.value(Key::id).toInteger(), lastId);
        return errorOf(reply);
    }
    HelperError remove(const QString& path) { return call(Call::removeItem, {{Key::path, pathValue(path)}}); }
    HelperError copy(const QString& from, const QString& to)
    {
        return call(Call::copyItem, {{Key::source, pathValue(from)}, {Key::destination, pathValue(to)}});
    }
    HelperError move(const QString& from, const QString& to)
    {
        return call(Call::moveItem, {{Key::source, pathValue(from)}, {Key::destination, pathValue(to)}});
    }
    // The attributes key is sent even when the map is empty. A request without it and without the
    // intermediates flag is one of the malformed shapes tested further down.
    HelperError makeFolder(const QString& path, bool intermediates, const QVariantMap& attributes = {})
    {
        return call(Call::createDirectory, {{Key::path, pathValue(path)}, {Key::intermediates, intermediates},
                                            {Key::attributes, HelperWire::encodeAttributes(attributes)}});
    }
    HelperError setAttributes(const QVariantMap& attributes, const QString& path)
    {
        return call(Call::setAttributes,
                    {{Key::path, pathValue(path)}, {Key::attributes, HelperWire::encodeAttributes(attributes)}});
    }

    // Members are destroyed in reverse order, so the helper goes before the root it works in.
    TestRoot root;
    HelperProcess helper;
    int fd = -1;
    qint64 lastId = 0;
};

// Compares the domain as well as the number, since a code of the helper's own domain could have
// the same value as an errno.
bool isPosix(const HelperError& error, int code)
{
    return error.domain == HelperError::posixDomain && error.code == code;
}

// Matches the helper's own decision about a path. An EACCES or EPERM from the system is a
// different outcome and does not count as a refusal.
bool isRefusal(const HelperError& error)
{
    return error.domain == HelperError::helperDomain && error.code == HelperError::PathNotAllowed;
}

// Uses lstat, so a link reports its own mode and not its target's. The mask 07777 keeps the
// set-uid, set-gid and sticky bits beside the nine permission bits, so an unwanted special bit
// makes a comparison fail.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// With this option the program must print and exit by itself; no root or socket is given to it.
TEST(PrivilegedHelperTool, versionOptionPrintsTheVersion)
{
    QProcess process;
    process.start(QStringLiteral(HELPER_EXECUTABLE), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("com.tessmoor.Helper 1.0"));
}

// Talks to the connection directly, because call() hands back only the error and would drop the
// version field. The id 7 must come back as it was sent.
TEST_F(HelperFixture, versionRequestAnswersTheInformationListVersion)
{
    const QCborMap reply = exchange(fd, request(7, Call::getVersion));
    EXPECT_EQ(reply.value(Key::id).toInteger(), 7);
    EXPECT_EQ(reply.value(Key::version).toString(), QStringLiteral("1.0"));
    EXPECT_FALSE(reply.contains(Key::error));
}

// Covers a single file and a folder with nested content, which must go in one request.
TEST_F(HelperFixture, removesFilesAndFolderTreesAndReportsMissingItems)
{
    const QString file = root.supportFolder() + QStringLiteral("/a.txt");
    const QString tree = root.supportFolder() + QStringLiteral("/tree");
    ASSERT_TRUE(writeText(file, "a"));
    ASSERT_TRUE(writeText(tree + QStringLiteral("/x/y/z.txt"), "z"));
    EXPECT_TRUE(remove(file).isNull());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(remove(tree).isNull());
    EXPECT_FALSE(QFileInfo::exists(tree));

    // A missing item is an ordinary ENOENT. It must not look like a permission error, since those
    // are treated differently from other failures.
    const HelperError missing = remove(root.supportFolder() + QStringLiteral("/missing"));
    EXPECT_TRUE(isPosix(missing, ENOENT)) << qPrintable(missing.localizedDescription());
    EXPECT_FALSE(missing.isPermissionError());
}

TEST_F(HelperFixture, copiesWholeAndNeverOntoAnExistingItem)
{
    // The tree has a nested file, a link and an unusual mode, so recursion, link handling and the
    // keeping of permissions are all checked by one copy.
    const QString source = root.supportFolder() + QStringLiteral("/source");
    ASSERT_TRUE(writeText(source + QStringLiteral("/inner/file.txt"), "contents"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), source + QStringLiteral("/link")));
    ::chmod(QFile::encodeName(source + QStringLiteral("/inner/file.txt")).constData(), 0640);

    const QString copy = root.mediaFolder() + QStringLiteral("/copy");
    // The local variable copy hides the fixture's method of that name, so the method needs this->
    // here and below.
    EXPECT_TRUE(this->copy(source, copy).isNull());
    EXPECT_EQ(readText(copy + QStringLiteral("/inner/file.txt")), QByteArray("contents"));
    EXPECT_EQ(modeOf(copy + QStringLiteral("/inner/file.txt")), mode_t(0640));
    // Links are copied as links.
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/link")).symLinkTarget(), QStringLiteral("/etc/hostname"));

    const QString existing = root.supportFolder() + QStringLiteral("/existing.txt");
    ASSERT_TRUE(writeText(existing, "keep me"));
    // The source is readable and the folder is writable, so the occupied name is the only reason
    // left for this copy to fail.
    const HelperError error = this->copy(source + QStringLiteral("/inner/file.txt"), existing);
    EXPECT_TRUE(isPosix(error, EEXIST)) << qPrintable(error.localizedDescription());
    EXPECT_EQ(readText(existing), QByteArray("keep me"));
    // No temporary copy is left behind.
    EXPECT_EQ(QDir(root.supportFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("existing.txt"), QStringLiteral("source")}));

    // The destination name ending in 2 is free, so ENOENT can only speak of the missing source.
    EXPECT_TRUE(isPosix(this->copy(root.supportFolder() + QStringLiteral("/none"), copy + QStringLiteral("2")), ENOENT));
}

// The first move goes from one application folder to another and must leave nothing at the old
// name.
TEST_F(HelperFixture, movesButNeverOntoAnExistingItem)
{
    const QString source = root.supportFolder() + QStringLiteral("/m.txt");
    const QString destination = root.mediaFolder() + QStringLiteral("/m.txt");
    ASSERT_TRUE(writeText(source, "m"));
    EXPECT_TRUE(move(source, destination).isNull());
    EXPECT_EQ(readText(destination), QByteArray("m"));
    EXPECT_FALSE(QFileInfo::exists(source));

    // Now both names are taken. After EEXIST the destination must still hold "m" and the source
    // "new", so neither a replacement nor a half-done move passes.
    ASSERT_TRUE(writeText(source, "new"));
    EXPECT_TRUE(isPosix(move(source, destination), EEXIST));
    EXPECT_EQ(readText(destination), QByteArray("m"));
    EXPECT_EQ(readText(source), QByteArray("new"));
}

TEST_F(HelperFixture, createsFoldersWithIntermediatesOnlyWhenAsked)
{
    const QString deep = root.supportFolder() + QStringLiteral("/a/b/c");
    // Neither a nor a/b exists, so the request fails with ENOENT, and the next check makes sure
    // that no part of the chain was created.
    EXPECT_TRUE(isPosix(makeFolder(deep, false), ENOENT));
    EXPECT_FALSE(QFileInfo::exists(root.supportFolder() + QStringLiteral("/a")));
    // The requested 0700 is checked on the deepest folder, c.
    EXPECT_TRUE(makeFolder(deep, true, {{FileAttributeKeys::posixPermissions, 0700}}).isNull());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(modeOf(deep), mode_t(0700));
    // An existing folder is fine with intermediates, an error without.
    EXPECT_TRUE(makeFolder(deep, true).isNull());
    EXPECT_TRUE(isPosix(makeFolder(deep, false), EEXIST));
    // An application folder may be made below its existing parent, but the
    // parents between the home and the folder are left to the user.
    ASSERT_TRUE(QDir(root.preferencesFolder()).removeRecursively());
    // Only the last folder is missing here, so it can be made again without intermediates.
    EXPECT_TRUE(makeFolder(root.preferencesFolder(), false).isNull());
    // Intermediates are made only within an application folder. While the folder above it is
    // missing, the answer is ENOENT even with the flag set; once mkpath has made that parent, the
    // same request succeeds.
    EXPECT_TRUE(isPosix(makeFolder(root.schemaCacheFolder() + QStringLiteral("/x"), true), ENOENT));
    ASSERT_TRUE(QDir().mkpath(root.home() + QStringLiteral("/.cache/") + HelperService::applicationIdentifier));
    EXPECT_TRUE(makeFolder(root.schemaCacheFolder() + QStringLiteral("/x"), true).isNull());
}

TEST_F(HelperFixture, setsPermissionsAndDatesButRefusesOwnersAndSetUid)
{
    const QString file = root.supportFolder() + QStringLiteral("/f.txt");
    ASSERT_TRUE(writeText(file, "f"));
    // A fixed time well in the past, so the check cannot pass by accident on the time at which the
    // file was written.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1600000000);
    // Both attributes travel in one request and both must take effect. 0604 is a mode that no
    // usual umask gives a new file.
    EXPECT_TRUE(setAttributes({{FileAttributeKeys::posixPermissions, 0604}, {FileAttributeKeys::modificationDate, when}},
                              file)
                    .isNull());
    EXPECT_EQ(modeOf(file), mode_t(0604));
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), 1600000000);
    // The application folder itself may be changed, not only the items inside it.
    EXPECT_TRUE(setAttributes({{FileAttributeKeys::posixPermissions, 0750}}, root.supportFolder()).isNull());
    EXPECT_EQ(modeOf(root.supportFolder()), mode_t(0750));

    // One refused attribute with a label, which the failure messages print to tell which case went
    // wrong.
    struct Case {
        const char* name;
        QVariantMap attributes;
    };
    const Case refused[] = {
        {"owner id", {{FileAttributeKeys::ownerAccountID, 0}}},
        {"owner name", {{FileAttributeKeys::ownerAccountName, QStringLiteral("root")}}},
        {"group", {{FileAttributeKeys::groupOwnerAccountID, 0}}},
        {"set-uid", {{FileAttributeKeys::posixPermissions, 04755}}},
        {"set-gid", {{FileAttributeKeys::posixPermissions, 02755}}},
        {"writable by everyone", {{FileAttributeKeys::posixPermissions, 0777}}},
    };
    // After each refusal the mode must still be 0604 from the accepted request above, so a change
    // made before the refusal would be noticed. 04755 is 0755 plus the set-uid bit 04000, 02755
    // adds the set-gid bit 02000, and 0777 has the write bit for others, 0002.
    for (const Case& c : refused) {
        const HelperError error = setAttributes(c.attributes, file);
        EXPECT_EQ(error.domain, HelperError::helperDomain) << c.name;
        EXPECT_EQ(error.code, HelperError::AttributeNotAllowed) << c.name;
        EXPECT_EQ(modeOf(file), mode_t(0604)) << c.name;
    }
    // A date no time_t holds is refused, not converted.
    for (const double seconds : {1e300, -1e300, 1e16}) {
        // The date is given here as a double of seconds instead of a QDateTime; 1e300 is far
        // outside the range of a 64-bit integer. The earlier date must survive each attempt.
        EXPECT_TRUE(isPosix(setAttributes({{FileAttributeKeys::modificationDate, seconds}}, file), EINVAL)) << seconds;
        EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), 1600000000) << seconds;
    }
    // A refused attribute must also stop the creation: the folder may not stay behind without the
    // mode it was asked for.
    EXPECT_EQ(makeFolder(root.supportFolder() + QStringLiteral("/suid"), false,
                         {{FileAttributeKeys::posixPermissions, 04755}})
                  .code,
              HelperError::AttributeNotAllowed);
    EXPECT_FALSE(QFileInfo::exists(root.supportFolder() + QStringLiteral("/suid")));
}

// An error whose code is not an int (a float, NaN, a larger number, text, no
// code) reads as a malformed error of the helper, never as a made-up code.
TEST(HelperWire, errorsWithoutAnIntCodeReadAsMalformed)
{
    // A well-formed error is read first, so the failures below come from the code value and not
    // from the shape of the map.
    const QCborMap good{{Key::domain, HelperError::posixDomain}, {Key::code, EACCES}};
    const HelperError read = HelperWire::decodeError(good);
    EXPECT_EQ(read.domain, HelperError::posixDomain);
    EXPECT_EQ(read.code, EACCES);

    // These values would turn into plausible codes if they were simply converted: 13.5 cut to an
    // int is 13, which is EACCES on Linux, and the low 32 bits of 1 << 40 are 0. The shift is done
    // on a qint64 because it would overflow an int.
    const QCborValue badCodes[] = {QCborValue(std::nan("")), QCborValue(13.5), QCborValue(1e30),
                                   QCborValue(qint64(1) << 40), QCborValue(QStringLiteral("13")), QCborValue()};
    for (const QCborValue& code : badCodes) {
        QCborMap map{{Key::domain, HelperError::posixDomain}};
        // The undefined value stands for a missing code, so the key is left out of the map
        // altogether.
        if (!code.isUndefined())
            map.insert(Key::code, code);
        const HelperError error = HelperWire::decodeError(map);
        EXPECT_EQ(error.domain, HelperError::helperDomain) << code.toDiagnosticNotation().toStdString();
        EXPECT_EQ(error.code, HelperError::MalformedRequest) << code.toDiagnosticNotation().toStdString();
    }
}

TEST_F(HelperFixture, refusesPathsOutsideTheApplicationsFolders)
{
    // Lies in the root's outside folder, so any change to it shows that a request got out of the
    // application's folders.
    const QString victim = root.outside() + QStringLiteral("/victim.txt");
    ASSERT_TRUE(writeText(victim, "victim"));
    // A link inside an allowed folder that leads out, and an allowed folder
    // that is itself a link.
    ASSERT_TRUE(QFile::link(root.outside(), root.supportFolder() + QStringLiteral("/escape")));
    ASSERT_TRUE(QDir(root.mediaFolder()).removeRecursively());
    ASSERT_TRUE(QFile::link(root.outside(), root.mediaFolder()));
    const QString support = root.supportFolder();

    // Tessmoorx begins with Tessmoor, so a plain prefix comparison would let it through. Paths
    // with . or .. components are refused as they stand, even /./a, which would lead to a place
    // inside the support folder. The escape and media paths look allowed as text and lead out only
    // through a link.
    const QString paths[] = {
        victim,
        QStringLiteral("/etc/passwd"),
        root.home() + QStringLiteral("/.bashrc"),
        root.home() + QStringLiteral("/.local/share/Tessmoorx/file"),
        support + QStringLiteral("/../../../../outside/victim.txt"),
        support + QStringLiteral("/./a"),
        support + QStringLiteral("/escape/victim.txt"),
        root.mediaFolder() + QStringLiteral("/victim.txt"),
        QStringLiteral("relative/path"),
    };
    // Each path is tried as the target of a removal, of an attribute change, as the source of a
    // copy and as the destination of a move. The other side of the copy and the move lies directly
    // in the support folder, so the refusal has to come from the listed path.
    for (const QString& path : paths) {
        EXPECT_TRUE(isRefusal(remove(path))) << qPrintable(path);
        EXPECT_TRUE(isRefusal(setAttributes({{FileAttributeKeys::posixPermissions, 0755}}, path))) << qPrintable(path);
        EXPECT_TRUE(isRefusal(copy(path, support + QStringLiteral("/stolen")))) << qPrintable(path);
        EXPECT_TRUE(isRefusal(move(support + QStringLiteral("/escape"), path))) << qPrintable(path);
    }
    // Asking for intermediates must not make the helper follow the link and create the folder on
    // its other side.
    EXPECT_TRUE(isRefusal(makeFolder(support + QStringLiteral("/escape/new"), true)));
    EXPECT_EQ(readText(victim), QByteArray("victim"));
    // 0755 is the mode the loop asked for, so finding it here would mean that a request had
    // reached the file through a link.
    EXPECT_NE(modeOf(victim), mode_t(0755));
    EXPECT_FALSE(QFileInfo::exists(support + QStringLiteral("/stolen")));
    EXPECT_FALSE(QFileInfo::exists(root.outside() + QStringLiteral("/new")));

    // A link as the item itself is removed as a link; its target stays.
    EXPECT_TRUE(isRefusal(setAttributes({{FileAttributeKeys::posixPermissions, 0755}}, support + QStringLiteral("/escape"))));
    // Removal acts on the last component itself, so the link may go, while a mode change on the
    // same path was refused just above.
    EXPECT_TRUE(remove(support + QStringLiteral("/escape")).isNull());
    EXPECT_EQ(readText(victim), QByteArray("victim"));
}

TEST_F(HelperFixture, refusesItemsOfOtherUsersAndForeignHardLinks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const QString file = root.supportFolder() + QStringLiteral("/theirs.txt");
    ASSERT_TRUE(writeText(file, "theirs"));
    // The file keeps its place in an allowed folder and only its owner changes, so the path alone
    // gives no ground for the refusals that follow.
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    EXPECT_TRUE(isRefusal(remove(file)));
    EXPECT_TRUE(isRefusal(copy(file, root.supportFolder() + QStringLiteral("/mine.txt"))));
    EXPECT_TRUE(isRefusal(setAttributes({{FileAttributeKeys::posixPermissions, 0644}}, file)));
    EXPECT_TRUE(QFileInfo::exists(file));

    // A second name of another user's file is refused as well.
    const QString linked = root.supportFolder() + QStringLiteral("/linked.txt");
    // Both names share one inode and therefore one owner, although the new name was made by the
    // test itself.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(linked).constData()), 0);
    EXPECT_TRUE(isRefusal(setAttributes({{FileAttributeKeys::posixPermissions, 0640}}, linked)));
}

// The verdict depends on who could change the program file: the owner's write bit is accepted, one
// for the group or for others is not.
TEST(PrivilegedHelperPeerCheck, trustsOnlyProgramsNobodyElseCanChange)
{
    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/program");
    ASSERT_TRUE(writeText(program, "#!/bin/sh\n"));
    struct Case {
        const char* name;
        mode_t mode;
        bool trusted;
    };
    const Case cases[] = {{"private", 0755, true}, {"group-writable", 0775, false}, {"world-writable", 0757, false}};
    for (const Case& c : cases) {
        ::chmod(QFile::encodeName(program).constData(), c.mode);
        QString reason;
        EXPECT_EQ(HelperPeerCheck::programIsTrusted(program, &reason), c.trusted) << c.name << qPrintable(reason);
    }
    QString reason;
    // A folder and a missing path must both come back as false instead of passing for lack of a
    // bad mode bit.
    EXPECT_FALSE(HelperPeerCheck::programIsTrusted(dir.path(), &reason));
    EXPECT_FALSE(HelperPeerCheck::programIsTrusted(dir.path() + QStringLiteral("/missing"), &reason));
    // The mode goes back to 0755, the accepted case, so that the foreign owner is the only
    // remaining difference. Giving a file away needs root.
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(program).constData(), 0755);
        ASSERT_EQ(::chown(QFile::encodeName(program).constData(), 65534, 65534), 0);
        EXPECT_FALSE(HelperPeerCheck::programIsTrusted(program, &reason));
    }
}

TEST(PrivilegedHelperPeerCheck, aPeerRunningAnotherProgramGetsNoAnswer)
{
    TestRoot root;
    HelperProcess helper;
    // The helper is told to accept /bin/sh, so this test program is the wrong peer.
    ASSERT_TRUE(helper.start(root, QStringLiteral("/bin/sh")));
    // Connecting still works, because the system completes the connection before the helper looks
    // at who is on the other end.
    const int fd = connectTo(root.socketPath());
    ASSERT_GE(fd, 0);
    // The request itself is valid and aims at a real folder, so the folder's survival shows that
    // the request was not carried out.
    HelperWire::writeMessage(fd, request(1, Call::removeItem, {{Key::path, pathValue(root.supportFolder())}}));
    EXPECT_TRUE(closedWithoutAnswer(fd));
    ::close(fd);
    EXPECT_TRUE(QFileInfo(root.supportFolder()).isDir());
    // A refused peer does not end the tool.
    EXPECT_TRUE(helper.isRunning());
}

TEST_F(HelperFixture, malformedMessagesCloseOnlyTheirConnection)
{
    // Each case gets its own connection, so the fixture's connection is left to show that the
    // helper goes on serving others.
    auto sendRaw = [&](const QByteArray& bytes) {
        const int other = connectTo(root.socketPath());
        // EXPECT and not ASSERT, because the lambda returns a value.
        EXPECT_GE(other, 0);
        // After the bytes, the sending side is shut down. The helper then sees the end of the
        // input in the truncated cases and need not wait for more until a deadline.
        HelperWire::writeAll(other, bytes);
        ::shutdown(other, SHUT_WR);
        const bool closed = closedWithoutAnswer(other);
        ::close(other);
        return closed;
    };
    // Builds the prefix of a message, its size as four bytes in big-endian order: 100 becomes 00
    // 00 00 64.
    auto lengthOf = [](quint32 size) {
        QByteArray header(4, '\0');
        qToBigEndian<quint32>(size, header.data());
        return header;
    };
    // The second length is 1048577, one byte more than 1 MiB. The truncated message promises 100
    // bytes and sends 10, and the last case stops after two of the four length bytes. The byte
    // arrays with escapes are given their size explicitly, since a zero byte would otherwise end
    // the string.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"oversized length", lengthOf(0xffffffffu) + QByteArray(64, 'x')},
        {"just over the limit", lengthOf((1u << 20) + 1)},
        {"not CBOR", lengthOf(5) + QByteArray("\xff\xff\xff\xff\xff", 5)},
        {"not a map", lengthOf(1) + QByteArray("\x01", 1)},
        {"map without an id", HelperWire::frame({{Key::call, Call::getVersion}})},
        {"truncated message", lengthOf(100) + QByteArray(10, 'a')},
        {"half a length", QByteArray("\x00\x00", 2)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sendRaw(c.bytes)) << c.name;

    // Requests with an id but the wrong shape get an error answer.
    const QCborMap wrongShapes[] = {
        request(1, QStringLiteral("formatDisk")),
        request(2, Call::removeItem, {{Key::path, 42}}),
        request(3, Call::copyItem, {{Key::source, pathValue(root.supportFolder())}}),
        request(4, Call::createDirectory, {{Key::path, pathValue(root.supportFolder() + QStringLiteral("/x"))}}),
        request(5, Call::setAttributes, {{Key::path, pathValue(root.supportFolder())}, {Key::attributes, 1}}),
    };
    // An unknown call, a number as a path, a copy without a destination, a folder request without
    // its flag and attributes, and a number as attributes. Their ids give the answer something to
    // refer to, so the connection stays open and all five run over the same one.
    for (const QCborMap& message : wrongShapes) {
        const HelperError error = errorOf(exchange(fd, message));
        EXPECT_EQ(error.domain, HelperError::helperDomain);
        EXPECT_EQ(error.code, HelperError::MalformedRequest);
    }
    // The tool still serves.
    EXPECT_EQ(exchange(fd, request(9, Call::getVersion)).value(Key::version).toString(), QStringLiteral("1.0"));
    EXPECT_TRUE(helper.isRunning());
}

TEST(PrivilegedHelperLifecycle, endsSoonAfterItsLastConnectionCloses)
{
    TestRoot root;
    HelperProcess helper;
    ASSERT_TRUE(helper.start(root));
    // Two connections are needed to tell the closing of one from the closing of the last.
    const int first = connectTo(root.socketPath());
    const int second = connectTo(root.socketPath());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_FALSE(exchange(first, request(1, Call::getVersion)).isEmpty());
    EXPECT_FALSE(exchange(second, request(1, Call::getVersion)).isEmpty());
    ::close(first);
    // Here -1 means that the helper was still running after 1200 ms. The exchange after it shows
    // that it also still answers.
    EXPECT_EQ(helper.waitForExit(1200), -1) << "ended with a connection still open";
    EXPECT_FALSE(exchange(second, request(2, Call::getVersion)).isEmpty());
    ::close(second);
    // With no connection left, the helper has 2500 ms to exit with code 0, and it must take its
    // socket file with it.
    EXPECT_EQ(helper.waitForExit(2500), 0);
    EXPECT_FALSE(QFileInfo::exists(root.socketPath()));
}

// Connections that send a length and stop are closed at their request's
// deadline; the tool's threads stay within its cap the whole time, and a
// normal request meanwhile is answered.
TEST(PrivilegedHelperLimits, stalledRequestsAreClosedAtTheirDeadlineWithinTheThreadCap)
{
    TestRoot root;
    HelperProcess helper;
    ASSERT_TRUE(helper.start(root));
    const int fd = connectTo(root.socketPath());
    ASSERT_GE(fd, 0);
    // Reads the thread count from the helper's /proc status file; mid(8) skips the eight
    // characters of "Threads:". It gives 0 when the file cannot be opened or has no such line.
    auto threads = [&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(helper.pid()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Threads:"))
                return line.mid(8).trimmed().toInt();
        return 0;
    };
    // One thread besides those that serve requests.
    const int cap = 1 + HelperService::maximumServedRequests;
    QByteArray length(4, '\0');
    // Announces 100 bytes that are never sent, so each of the 1000 clients leaves a request
    // unfinished.
    qToBigEndian<quint32>(100, length.data());
    TSTestSupport::StalledClients stalled(QFile::encodeName(root.socketPath()).toStdString(), 1000, length.toStdString());
    int most = 0;
    int answered = 0;
    qint64 longestAnswer = 0;
    // While the stalled clients are being set up, this loop keeps sampling the thread count and
    // timing normal requests on its own connection. The highest values are kept, so one slow
    // answer or one short peak is enough to fail the checks below.
    while (!stalled.finished()) {
        most = std::max(most, threads());
        QElapsedTimer answer;
        answer.start();
        if (exchange(fd, request(++answered, Call::getVersion)).value(Key::version).toString() != QStringLiteral("1.0"))
            break;
        longestAnswer = std::max(longestAnswer, answer.elapsed());
    }
    stalled.join();
    EXPECT_EQ(stalled.connected(), 1000);
    EXPECT_GT(answered, 0);
    // Each answer came before a stalled request's deadline could free a worker.
    EXPECT_LT(longestAnswer, HelperService::requestTimeoutMs) << "the normal requests waited for the stalled ones";
    // The last stalled connection was made just now; its deadline is a
    // request timeout from here. The bound beyond it only limits a failing run.
    QElapsedTimer sinceLast;
    sinceLast.start();
    // Ends as soon as every stalled connection has been closed, so the long limit costs nothing in
    // a passing run. Thread counts are still sampled, because the helper is working off the
    // stalled requests in this time.
    while (sinceLast.elapsed() < HelperService::requestTimeoutMs + 60000 && stalled.closedByServer() < stalled.connected()) {
        most = std::max(most, threads());
        QThread::msleep(50);
    }
    EXPECT_EQ(stalled.closedByServer(), stalled.connected());
    EXPECT_LE(most, cap);
    // Without this, the cap check would also pass if threads() had only ever returned 0.
    EXPECT_GT(most, 0);
    // The idle connection has no deadline between requests: still served.
    EXPECT_EQ(exchange(fd, request(++answered, Call::getVersion)).value(Key::version).toString(), QStringLiteral("1.0"));
    ::close(fd);
}

TEST(PrivilegedHelperLifecycle, servesASocketHandedOverBySystemd)
{
    const QString activate = QStandardPaths::findExecutable(QStringLiteral("systemd-socket-activate"));
    if (activate.isEmpty())
        GTEST_SKIP() << "systemd-socket-activate is not installed";
    TestRoot root;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // systemd-socket-activate listens on the root's socket and starts the helper when a client
    // connects. The helper is also given another socket path, and the later check that unused.sock
    // does not exist shows that it used the socket handed to it.
    process.start(activate, {QStringLiteral("-l"), root.socketPath(), QStringLiteral(HELPER_EXECUTABLE),
                             QStringLiteral("--allowed-program"), thisProgram(), QStringLiteral("--root"), root.path(),
                             QStringLiteral("--socket"), root.path() + QStringLiteral("/unused.sock")});
    ASSERT_TRUE(process.waitForStarted());
    int fd = -1;
    // The listener needs a moment to create its socket, so connecting is tried up to 300 times
    // with 10 ms between, about three seconds in all.
    for (int i = 0; i < 300 && fd < 0; ++i) {
        fd = connectTo(root.socketPath());
        if (fd < 0)
            QThread::msleep(10);
    }
    ASSERT_GE(fd, 0);
    EXPECT_EQ(exchange(fd, request(1, Call::getVersion)).value(Key::version).toString(), QStringLiteral("1.0"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/unused.sock")));
    ::close(fd);
    // The helper ends with its last connection, and systemd-socket-activate with it.
    EXPECT_TRUE(process.waitForFinished(3000));
    // Reached when the wait above timed out; the process is ended here so that it does not outlive
    // the test.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace
