#pragma once

#include <QString>

// A real full file system for a test: the test runs again in a child process
// of its own mount namespace (`unshare -m`), where a small tmpfs is mounted
// on a new folder and filled. Needs root; the host's mounts are never touched.
//
//     TEST(Suite, Name)
//     {
//         if (TSFullDisk::isInPrivateNamespace()) {
//             const QString mount = TSFullDisk::mountPoint(); // a tmpfs of its own
//             ...
//             return;
//         }
//         TSFULLDISK_RUN_IN_PRIVATE_NAMESPACE(2048);
//     }
namespace TSFullDisk {

// True in the child, once its tmpfs is mounted.
bool isInPrivateNamespace();
// The tmpfs of the child; empty elsewhere.
QString mountPoint();

// Why no private full file system can be had here (not root, no unshare,
// namespaces refused), or empty.
QString unavailableReason();

enum class Outcome { Passed, Failed, Skipped };
// Runs the current test again in a child in a private mount namespace, with
// a tmpfs of sizeKiB mounted at a new folder; XDG_DATA_HOME of the child is
// "<tmpfs>/data" and its other XDG folders are new ones. output gets the
// child's output.
Outcome runCurrentTest(int sizeKiB, QString* output);

// Writes to a file in folder until the file system refuses even one byte;
// the number of bytes written.
qint64 fill(const QString& folder);

} // namespace TSFullDisk

// Skips with the reason where no full file system can be had, else runs the
// test in the child and fails with its output when it failed there.
#define TSFULLDISK_RUN_IN_PRIVATE_NAMESPACE(sizeKiB)                                            \
    do {                                                                                       \
        const QString tsFullDiskWhy = TSFullDisk::unavailableReason();                         \
        if (!tsFullDiskWhy.isEmpty())                                                          \
            GTEST_SKIP() << tsFullDiskWhy.toStdString();                                       \
        QString tsFullDiskOutput;                                                              \
        const TSFullDisk::Outcome tsFullDiskOutcome = TSFullDisk::runCurrentTest((sizeKiB), &tsFullDiskOutput); \
        if (tsFullDiskOutcome == TSFullDisk::Outcome::Skipped)                                 \
            GTEST_SKIP() << "skipped in the private mount namespace:\n" << tsFullDiskOutput.toStdString(); \
        EXPECT_EQ(tsFullDiskOutcome, TSFullDisk::Outcome::Passed) << tsFullDiskOutput.toStdString(); \
    } while (false)
