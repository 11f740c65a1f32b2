/*
 * Checks that file operations are first tried with the user's own rights and reach the helper only
 * after a permission error. The fixture pairs a writable folder with a read-only one, and a
 * recording manager stands where the helper client would be, so a test can see both the outcome
 * and the requests passed on. Because root ignores folder modes, tests that need a refusal drop
 * those capabilities from their thread first. The last test uses a real helper process and needs
 * root.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <linux/capability.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "AuthenticatedFileOperations.h"
#include "FileAttributeKeys.h"
#include "HelperManager.h"
#include "HelperTestSupport.h"
#include "TSPaths.h"
#include "TSTestPaths.h"

using namespace HelperTestSupport;

namespace {

// Takes the file-permission override from root on the calling thread, so that
// a folder's mode stops it as it stops any user; a no-op for other users.
class WithoutPermissionOverride {
public:
    // Saves the thread's capability sets and then clears four effective bits. The permitted set is
    // left as it was, which is what allows the destructor to raise the bits again.
    WithoutPermissionOverride()
    {
        if (::geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        // A pid of 0 means the calling thread, so other threads and an already running helper
        // process keep their capabilities.
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // The four capabilities are numbered 0 to 3, which gives the mask 0xF. All lie below 32,
        // so the first of the two 32-bit blocks of version 3 is the one to change.
        const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) | (1u << CAP_CHOWN);
        reduced[0].effective &= ~mask;
        // m_active is true only when the reduction took effect. After a failed capget or capset
        // the destructor must not write m_saved back.
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_active = false;
};

// A manager that records the requests that reach it and answers them with
// a set outcome, without any helper.
class RecordingManager : public HelperManager {
public:
    // No server is expected at this socket path, and the tool and installer paths are empty: the
    // overridden requests below never use the configuration.
    RecordingManager() : HelperManager(Configuration{QStringLiteral("/nonexistent.sock"), {}, {}, 100}) {}

    QStringList calls;
    TSError answer;

    bool removeItemAt(const QUrl&, TSError* error) override { return record(QStringLiteral("remove"), error); }
    bool copyItemAt(const QUrl&, const QUrl&, TSError* error) override { return record(QStringLiteral("copy"), error); }
    bool moveItemAt(const QUrl&, const QUrl&, TSError* error) override { return record(QStringLiteral("move"), error); }
    bool createDirectoryAt(const QUrl&, bool, const QVariantMap&, TSError* error) override
    {
        return record(QStringLiteral("createDirectory"), error);
    }
    bool setAttributes(const QVariantMap&, const QUrl&, TSError* error) override
    {
        return record(QStringLiteral("setAttributes"), error);
    }
    // The completion forms of remove and createDirectory are the ones the tests reach through this
    // manager; the other completion forms remain those of HelperManager.
    void removeItemAt(const QUrl&, Completion completion) override { recordAsync(QStringLiteral("remove"), completion); }
    void createDirectoryAt(const QUrl&, bool, const QVariantMap&, Completion completion) override
    {
        recordAsync(QStringLiteral("createDirectory"), completion);
    }

private:
    // Mimics the blocking form: a null answer means success and leaves *error untouched, while any
    // other answer is copied out and gives false. The name is recorded in both cases.
    bool record(const QString& name, TSError* error)
    {
        calls.append(name);
        if (answer.isNull())
            return true;
        if (error)
            *error = answer;
        return false;
    }
    void recordAsync(const QString& name, const Completion& completion)
    {
        calls.append(name);
        // The handler runs before this returns, so tests can check its effect without waiting.
        completion(answer);
    }
};

class AuthenticatedFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        free = dir.path() + QStringLiteral("/free");
        locked = dir.path() + QStringLiteral("/locked");
        ASSERT_TRUE(writeText(free + QStringLiteral("/a.txt"), "a"));
        ASSERT_TRUE(writeText(free + QStringLiteral("/existing.txt"), "existing"));
        // The file has to be written before the folder's mode becomes 0555, which forbids adding
        // or removing entries.
        ASSERT_TRUE(writeText(locked + QStringLiteral("/f.txt"), "f"));
        ::chmod(QFile::encodeName(locked).constData(), 0555);
    }
    // Write permission comes back so that QTemporaryDir can delete the folder's contents when the
    // fixture is destroyed.
    void TearDown() override { ::chmod(QFile::encodeName(locked).constData(), 0755); }

    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

    QTemporaryDir dir;
    QString free;
    QString locked;
    // Declared before operations, which receives its address; it is therefore constructed first
    // and destroyed last.
    RecordingManager manager;
    AuthenticatedFileOperations operations{&manager};
};

// Runs a table of operations, some stopped by the read-only folder and some failing for another
// reason. Where a helper call is named, exactly that one request must arrive and the result must
// be true. In the other rows no request may arrive and the error must be the POSIX one of the
// plain attempt.
TEST_F(AuthenticatedFixture, onlyAPermissionErrorGoesToTheHelper)
{
    struct Row {
        const char* name;
        std::function<bool(TSError*)> run;
        const char* helperCall; // nullptr: the helper is not asked
        int plainError;         // the error when the helper is not asked
    };
    // The recording manager changes nothing on disk, so locked/f.txt is still there for the move
    // row although the first row "removed" it. The last row uses a URL that is not a local file,
    // which must end as EINVAL without a request.
    const Row rows[] = {
        {"remove in a locked folder", [&](TSError* e) { return operations.authenticatedRemoveItemAt(url(locked + "/f.txt"), e); }, "remove", 0},
        {"remove a missing item", [&](TSError* e) { return operations.authenticatedRemoveItemAt(url(free + "/none"), e); }, nullptr, ENOENT},
        {"copy into a locked folder", [&](TSError* e) { return operations.authenticatedCopyItemAt(url(free + "/a.txt"), url(locked + "/a.txt"), e); }, "copy", 0},
        {"copy onto an existing file", [&](TSError* e) { return operations.authenticatedCopyItemAt(url(free + "/a.txt"), url(free + "/existing.txt"), e); }, nullptr, EEXIST},
        {"move out of a locked folder", [&](TSError* e) { return operations.authenticatedMoveItemAt(url(locked + "/f.txt"), url(free + "/f.txt"), e); }, "move", 0},
        {"move a missing item", [&](TSError* e) { return operations.authenticatedMoveItemAt(url(free + "/none"), url(free + "/b"), e); }, nullptr, ENOENT},
        {"folder in a locked folder", [&](TSError* e) { return operations.authenticatedCreateDirectoryAt(url(locked + "/new"), false, {}, e); }, "createDirectory", 0},
        {"folder without its parents", [&](TSError* e) { return operations.authenticatedCreateDirectoryAt(url(free + "/x/y"), false, {}, e); }, nullptr, ENOENT},
        {"attributes of a missing item", [&](TSError* e) { return operations.authenticatedSetAttributes({{FileAttributeKeys::posixPermissions, 0644}}, url(free + "/none"), e); }, nullptr, ENOENT},
        {"a file URL it is not", [&](TSError* e) { return operations.authenticatedRemoveItemAt(QUrl(QStringLiteral("https://example.invalid/x")), e); }, nullptr, EINVAL},
    };
    // Without this a run as root would succeed in the locked folder, and the rows that expect a
    // helper call would record none.
    WithoutPermissionOverride asAUser;
    for (const Row& row : rows) {
        // Cleared for each row, so that the list compared below holds the requests of this row
        // alone.
        manager.calls.clear();
        TSError error;
        const bool ok = row.run(&error);
        if (row.helperCall) {
            EXPECT_TRUE(ok) << row.name;
            EXPECT_EQ(manager.calls, QStringList({QString::fromUtf8(row.helperCall)})) << row.name;
        } else {
            EXPECT_FALSE(ok) << row.name;
            EXPECT_TRUE(manager.calls.isEmpty()) << row.name;
            EXPECT_EQ(error.domain(), HelperError::posixDomain) << row.name;
            EXPECT_EQ(error.code(), row.plainError) << row.name;
        }
    }
    // The refused copy must have left the destination's content alone.
    EXPECT_EQ(readText(free + QStringLiteral("/existing.txt")), QByteArray("existing"));
}

// Chains operations in the writable folder, each using what the one before it made: folder p/q
// with its parent, a copy into p, a mode change, a rename, and the removal of p with everything in
// it. The call list at the end must still be empty.
TEST_F(AuthenticatedFixture, aPlainSuccessNeverAsksTheHelper)
{
    TSError error;
    EXPECT_TRUE(operations.authenticatedCreateDirectoryAt(url(free + QStringLiteral("/p/q")), true,
                                                          {{FileAttributeKeys::posixPermissions, 0700}}, &error));
    EXPECT_TRUE(operations.authenticatedCopyItemAt(url(free + QStringLiteral("/a.txt")), url(free + QStringLiteral("/p/a.txt")), &error));
    EXPECT_TRUE(operations.authenticatedSetAttributes({{FileAttributeKeys::posixPermissions, 0600}}, url(free + QStringLiteral("/p/a.txt")), &error));
    EXPECT_TRUE(operations.authenticatedMoveItemAt(url(free + QStringLiteral("/p/a.txt")), url(free + QStringLiteral("/p/b.txt")), &error));
    EXPECT_TRUE(operations.authenticatedRemoveItemAt(url(free + QStringLiteral("/p")), &error));
    EXPECT_FALSE(QFileInfo::exists(free + QStringLiteral("/p")));
    EXPECT_TRUE(manager.calls.isEmpty());
}

// The plain attempt fails on the locked folder, and the helper then refuses too. The caller must
// see the helper's refusal, with its own domain and code, and not the permission error that led to
// the request.
TEST_F(AuthenticatedFixture, theHelpersErrorIsTheAnswer)
{
    manager.answer = HelperManagerError::fromHelperError(HelperError::helper(HelperError::PathNotAllowed, QStringLiteral("outside")));
    WithoutPermissionOverride asAUser;
    TSError error;
    EXPECT_FALSE(operations.authenticatedRemoveItemAt(url(locked + QStringLiteral("/f.txt")), &error));
    EXPECT_EQ(error.domain(), HelperError::helperDomain);
    EXPECT_EQ(error.code(), HelperError::PathNotAllowed);
    // Without an error pointer only the outcome comes back.
    EXPECT_FALSE(operations.authenticatedRemoveItemAt(url(locked + QStringLiteral("/f.txt"))));
}

// Follows one handler through three requests. The locked removal goes to the manager and ends with
// its null answer, the missing item ends with ENOENT from the plain attempt, and the new folder
// succeeds directly. The manager's list therefore stays at one entry.
TEST_F(AuthenticatedFixture, completionFormsEscalateOnlyOnPermissionErrors)
{
    WithoutPermissionOverride asAUser;
    int calls = 0;
    // Starts as a failure, so that a null value later proves that the handler wrote it.
    TSError last(HelperError::posixDomain, EIO);
    auto handler = [&](const TSError& error) {
        ++calls;
        last = error;
    };
    operations.authenticatedRemoveItemAt(url(locked + QStringLiteral("/f.txt")), handler);
    // The count is read straight after the call: these requests must have called the handler by
    // the time they return.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(manager.calls, QStringList({QStringLiteral("remove")}));

    operations.authenticatedRemoveItemAt(url(free + QStringLiteral("/none")), handler);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(last.code(), ENOENT);
    operations.authenticatedCreateDirectoryAt(url(free + QStringLiteral("/c")), false, {}, handler);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(manager.calls.size(), 1);
}

// Follows existing.txt through the blocking and the completion form. Its content goes from
// "existing" to "new", stays "new" when the source is missing, becomes "again", and stays so
// through a second failure. A move into m/n must also create both folders.
TEST_F(AuthenticatedFixture, aSafeMoveReplacesMakesParentsAndKeepsTheOldItemOnFailure)
{
    TSError error;
    ASSERT_TRUE(writeText(free + QStringLiteral("/new.txt"), "new"));
    EXPECT_TRUE(operations.safeAuthenticatedMoveItemAt(url(free + QStringLiteral("/new.txt")),
                                                       url(free + QStringLiteral("/existing.txt")), &error));
    EXPECT_EQ(readText(free + QStringLiteral("/existing.txt")), QByteArray("new"));

    ASSERT_TRUE(writeText(free + QStringLiteral("/deep.txt"), "deep"));
    EXPECT_TRUE(operations.safeAuthenticatedMoveItemAt(url(free + QStringLiteral("/deep.txt")),
                                                       url(free + QStringLiteral("/m/n/deep.txt")), &error));
    EXPECT_EQ(readText(free + QStringLiteral("/m/n/deep.txt")), QByteArray("deep"));

    // The move fails: what was at the destination is still there.
    EXPECT_FALSE(operations.safeAuthenticatedMoveItemAt(url(free + QStringLiteral("/gone.txt")),
                                                        url(free + QStringLiteral("/existing.txt")), &error));
    EXPECT_EQ(error.code(), ENOENT);
    EXPECT_EQ(readText(free + QStringLiteral("/existing.txt")), QByteArray("new"));
    // Hidden entries are listed as well, so a backup or temporary file left by any of the three
    // moves would show up here. The moved sources new.txt and deep.txt must be gone.
    EXPECT_EQ(QDir(free).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("existing.txt"), QStringLiteral("m")}));

    int calls = 0;
    ASSERT_TRUE(writeText(free + QStringLiteral("/again.txt"), "again"));
    operations.safeAuthenticatedMoveItemAt(url(free + QStringLiteral("/again.txt")), url(free + QStringLiteral("/existing.txt")),
                                           [&](const TSError& e) {
                                               ++calls;
                                               error = e;
                                           });
    EXPECT_EQ(calls, 1);
    // error still held ENOENT from the failed move, so a null value shows that the handler
    // replaced it.
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(readText(free + QStringLiteral("/existing.txt")), QByteArray("again"));
    operations.safeAuthenticatedMoveItemAt(url(free + QStringLiteral("/gone.txt")), url(free + QStringLiteral("/existing.txt")),
                                           [&](const TSError& e) {
                                               ++calls;
                                               error = e;
                                           });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(error.code(), ENOENT);
    EXPECT_EQ(readText(free + QStringLiteral("/existing.txt")), QByteArray("again"));
    EXPECT_TRUE(manager.calls.isEmpty());
}

TEST(AuthenticatedFileOperationsTest, applicationSupportFolderIsTheMakersFolder)
{
    const QUrl folder = AuthenticatedFileOperations::applicationSupportFolderURL();
    EXPECT_TRUE(folder.isLocalFile());
    // cleanPath removes doubled slashes from the expected path, so the comparison does not depend
    // on how the base folder ends.
    EXPECT_EQ(folder.toLocalFile(), QDir::cleanPath(TSPaths::applicationSupportFolder() + QStringLiteral("/Tessmoor")));
}

// Sets up two read-only folders, one inside the support folder and one outside the root's allowed
// area. The helper must remove the file in the first and refuse the one in the second, which shows
// that a permission error alone does not open other places to the user.
TEST(AuthenticatedFileOperationsTest, aPermissionErrorIsCarriedOutByTheRealHelper)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the helper can only do more than the user when it runs as root";
    TestRoot root;
    HelperProcess helper;
    ASSERT_TRUE(helper.start(root));
    // The configured copy is the same executable as the running helper, so the versions agree and
    // no installation is needed. The installer path does not exist, so an attempt to install could
    // not succeed.
    HelperManager manager(HelperManager::Configuration{root.socketPath(), QStringLiteral(HELPER_EXECUTABLE),
                                                       QStringLiteral("/nonexistent"), 2000});
    AuthenticatedFileOperations operations(&manager);
    const QString locked = root.supportFolder() + QStringLiteral("/locked");
    ASSERT_TRUE(writeText(locked + QStringLiteral("/f.txt"), "f"));
    ASSERT_TRUE(writeText(root.outside() + QStringLiteral("/locked/g.txt"), "g"));
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    ::chmod(QFile::encodeName(root.outside() + QStringLiteral("/locked")).constData(), 0555);

    TSError error;
    {
        // The helper was started before this scope and keeps root's powers; this thread alone
        // loses them. The scope closes before the checks below.
        WithoutPermissionOverride asAUser;
        EXPECT_TRUE(operations.authenticatedRemoveItemAt(QUrl::fromLocalFile(locked + QStringLiteral("/f.txt")), &error))
            << qPrintable(error.localizedDescription());
        // Outside the application's folders the helper refuses.
        EXPECT_FALSE(operations.authenticatedRemoveItemAt(QUrl::fromLocalFile(root.outside() + QStringLiteral("/locked/g.txt")), &error));
    }
    EXPECT_FALSE(QFileInfo::exists(locked + QStringLiteral("/f.txt")));
    // The first removal succeeded, so this error comes from the second one.
    EXPECT_EQ(error.domain(), HelperError::helperDomain);
    EXPECT_EQ(error.code(), HelperError::PathNotAllowed);
    EXPECT_TRUE(QFileInfo::exists(root.outside() + QStringLiteral("/locked/g.txt")));
    // A refused request is no sign of a bad installation, so the state stays installed.
    EXPECT_EQ(manager.state(), HelperState::installed);
}

} // namespace
