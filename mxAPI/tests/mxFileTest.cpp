/*
 * Exercises file access from plain files up to archives and directory listings, each test working
 * in its own temporary directory. Archives are built in memory by makeArchive, written to disk and
 * opened through mxARKMan, which returns an mxFile whether the data comes from an archive entry, a
 * memory copy or a plain file. The tests therefore read every kind through the same readAll
 * helper. The error code is checked beside the returned pointer because the two can disagree on
 * purpose.
 */
#include "mxAFile.h"
#include "mxARKMan.h"
#include "mxAMemFile.h"
#include "mxFile.h"
#include "mxFileFind.h"
#include "mxTempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {
std::vector<unsigned char> bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// Reads from the current position, not from the start, until Read returns zero or a negative
// value. Callers that want the whole file must seek back first.
std::string readAll(mxFile* file)
{
    std::string out;
    char buffer[64];
    for (int n; (n = file->Read(buffer, sizeof(buffer))) > 0;)
        out.append(buffer, size_t(n));
    return out;
}
} // namespace

TEST(mxFile, ReadsWritesAndMeasures)
{
    TempDir dir;
    mxFile file;
    // A file that was never opened reads nothing and has length zero, and the null buffer is not
    // touched.
    EXPECT_EQ(file.Read(nullptr, 4), 0);
    EXPECT_EQ(file.GetLength(), 0);
    ASSERT_EQ(file.Open(dir.file("out.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC), 1);
    EXPECT_EQ(file.Write("hello", 5), 5);
    // Writing left the position at 5, where readAll would return nothing. The length query that
    // follows must not move the position, or the read after it would come up short.
    EXPECT_EQ(file.Seek(0, 0), 0);
    EXPECT_EQ(file.GetLength(), 5);
    EXPECT_EQ(readAll(&file), "hello");
    file.Close();
    struct stat st;
    ASSERT_EQ(stat(dir.file("out.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0002, 0u) << "created files are not world-writable";
    EXPECT_EQ(file.Open(dir.file("missing").c_str(), O_RDONLY), 0);
}

TEST(mxFile, LineModeKeepsWholeLinesAndSkipsBlankOnes)
{
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } rows[] = {
        {"crlf pairs", "ab\r\n\r\ncd", {"ab", "cd"}},
        {"one line with terminator", "abc\r\n", {"abc"}},
        {"leading terminators", "\n\nx\ny", {"x", "y"}},
        {"bare cr", "a\rb\r", {"a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("t.txt", row.text);
        mxFile file;
        ASSERT_EQ(file.Open(dir.file("t.txt").c_str(), O_RDONLY), 1);
        // The return value is the number of lines kept. Runs of CR and LF count as one break, so
        // "ab\r\n\r\ncd" gives 2 lines and not 3 or more.
        ASSERT_EQ(file.EnableLineMode(), int(row.lines.size()));
        for (size_t i = 0; i < row.lines.size(); ++i)
            EXPECT_STREQ(file.GetLine(int(i)), row.lines[i].c_str());
        EXPECT_EQ(file.GetLine(int(row.lines.size())), nullptr);
        EXPECT_EQ(file.GetLine(-1), nullptr);
    }
    TempDir dir;
    dir.write("empty.txt", "");
    mxFile empty;
    empty.Open(dir.file("empty.txt").c_str(), O_RDONLY);
    // An empty file reports -1 rather than a count of 0.
    EXPECT_EQ(empty.EnableLineMode(), -1);
}

TEST(mxFile, PathFromFilename)
{
    char out[64];
    // The result keeps its trailing slash. A path that ends in a slash has no file name and fails,
    // while a bare file name succeeds with an empty path.
    EXPECT_TRUE(mxFile::GetPathFromFilename("a/b/c.txt", out));
    EXPECT_STREQ(out, "a/b/");
    EXPECT_FALSE(mxFile::GetPathFromFilename("a/b/", out));
    EXPECT_TRUE(mxFile::GetPathFromFilename("c.txt", out));
    EXPECT_STREQ(out, "");
}

TEST(mxFile, DeleteDirectoryRemovesItsFiles)
{
    TempDir dir;
    dir.write("sub/a", "1");
    dir.write("sub/b", "2");
    EXPECT_TRUE(mxFile::DirectoryExists("sub", dir.path.c_str()));
    EXPECT_TRUE(mxFile::DeleteDirectory("sub", dir.path.c_str()));
    EXPECT_FALSE(mxFile::DirectoryExists("sub", dir.path.c_str()));
    EXPECT_FALSE(mxFile::DeleteDirectory("sub", dir.path.c_str()));
}

TEST(mxARKMan, FindsEntriesRegardlessOfCaseAndReadsThem)
{
    TempDir dir;
    // The entry under test is second in the archive, so its data does not begin where the
    // archive's data begins. Positions and lengths must still be relative to the entry.
    dir.write("misc.ark", makeArchive({{"Other.bin", bytes("xyz")}, {"GridRects.tga", bytes("0123456789abcdef")}}));
    mxARKMan manager;
    manager.Init(dir.path.c_str(), nullptr);
    std::unique_ptr<mxFile> file(manager.Open("gridrects.TGA", "", "misc.ark", O_RDONLY, 0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(manager.LastError(), 0u);
    EXPECT_FALSE(manager.Failed());
    EXPECT_EQ(file->GetLength(), 16);
    EXPECT_EQ(readAll(file.get()), "0123456789abcdef");

    // Reading near the end returns only what the entry holds.
    EXPECT_EQ(file->Seek(6, 0), 6);
    char buffer[100];
    EXPECT_EQ(file->Read(buffer, 100), 10);
    EXPECT_EQ(file->Tell(), 16);
    EXPECT_EQ(file->Seek(-4, 2), 12);
    EXPECT_EQ(file->Read(buffer, 100), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");

    // Two entry files of one archive interleave correctly.
    std::unique_ptr<mxFile> other(manager.Open("OTHER.BIN", "", "misc.ark", O_RDONLY, 0));
    ASSERT_NE(other, nullptr);
    // Reading the other entry between two short reads must not disturb this one: after "01" the
    // next two bytes are still "23". Both files count as one open archive.
    file->Seek(0, 0);
    EXPECT_EQ(file->Read(buffer, 2), 2);
    EXPECT_EQ(readAll(other.get()), "xyz");
    EXPECT_EQ(file->Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "23");
    EXPECT_EQ(manager.ArchiveCount(), 1u);
}

TEST(mxARKMan, MissingEntriesFallBackToPlainFiles)
{
    TempDir dir;
    dir.write("misc.ark", makeArchive({{"a.txt", bytes("a")}}));
    dir.write("fonts/b.txt", "plain");
    mxARKMan manager;
    manager.Init(dir.path.c_str(), nullptr);
    std::unique_ptr<mxFile> plain(manager.Open("b.txt", "fonts", "misc.ark", O_RDONLY, 0));
    ASSERT_NE(plain, nullptr);
    // The plain file is returned and yet the error is set, because the entry was not in the
    // archive. Callers must judge success by the pointer, not by Failed().
    EXPECT_EQ(manager.LastError(), mxARKMan::ErrorNotInNewArchive);
    EXPECT_TRUE(manager.Failed());
    EXPECT_EQ(readAll(plain.get()), "plain");
    EXPECT_EQ(manager.Open("c.txt", "fonts", "misc.ark", O_RDONLY, 0), nullptr);
    EXPECT_EQ(manager.LastError(), mxARKMan::ErrorNotFound);

    EXPECT_EQ(manager.Open("c.txt", "", "absent.ark", O_RDONLY, 0), nullptr);
    EXPECT_EQ(manager.LastError(), mxARKMan::ErrorCannotOpen);
    // An empty archive name goes straight to the plain file.
    std::unique_ptr<mxFile> raw(manager.Open("b.txt", "fonts", "", O_RDONLY, 0));
    EXPECT_NE(raw, nullptr);
}

TEST(mxARKMan, RefusesForeignAndDamagedArchives)
{
    struct Row {
        const char* name;
        std::vector<unsigned char> archive;
    } rows[] = {
        {"version 257", makeArchive({{"a", bytes("a")}}, 257)},
        {"table beyond the file", [] {
             auto a = makeArchive({{"a", bytes("a")}});
             // Only the entry count changes, so a table of 200 records is claimed in a file that
             // holds one.
             a[8] = 200; // 200 entries
             return a;
         }()},
        {"too short", bytes("\0\0\0")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("x.ark", row.archive);
        // A plain file of the same name exists, yet Open must return null. A bad archive header
        // does not fall back to plain files, unlike an entry that is merely missing.
        dir.write("a", "plain");
        mxARKMan manager;
        manager.Init(dir.path.c_str(), nullptr);
        EXPECT_EQ(manager.Open("a", "", "x.ark", O_RDONLY, 0), nullptr);
        EXPECT_EQ(manager.LastError(), mxARKMan::ErrorBadHeader);
    }
}

TEST(mxARKMan, EntryOutsideTheArchiveIsNeverHandedOut)
{
    TempDir dir;
    auto archive = makeArchive({{"big", bytes("abcd")}});
    archive[12 + 36] = 0xFF; // length far beyond the file
    archive[12 + 37] = 0xFF;
    dir.write("x.ark", archive);
    mxARKMan manager;
    manager.Init(dir.path.c_str(), nullptr);
    EXPECT_EQ(manager.Open("big", "", "x.ark", O_RDONLY, 0), nullptr);
    // The archive itself is still accepted, so the error is that of a missing entry and not
    // ErrorBadHeader. With no plain file named "big" to fall back to, the result is null.
    EXPECT_EQ(manager.LastError(), mxARKMan::ErrorNotInNewArchive);
}

TEST(mxARKMan, InMemoryArchivesReadTheSameEntries)
{
    TempDir dir;
    dir.write("m.ark", makeArchive({{"One", bytes("first")}, {"Two", bytes("second")}}));
    mxARKMan manager(true);
    manager.Init(dir.path.c_str(), nullptr);
    std::unique_ptr<mxFile> two(manager.Open("two", "", "m.ark", O_RDONLY, 0));
    // The true given to the constructor selects memory-backed files; the cast proves that the
    // entry did not come back as a file on disk.
    ASSERT_NE(dynamic_cast<mxAMemFile*>(two.get()), nullptr);
    EXPECT_EQ(readAll(two.get()), "second");
    // Moved through the common interface, as the font reader does.
    EXPECT_EQ(two->Seek(-3, 1), 3);
    EXPECT_EQ(readAll(two.get()), "ond");
}

TEST(mxFileFind, MatchesPatterns)
{
    // Matching is case-sensitive, and the star in "*.tsfx" does not run past the first dot, so
    // "a.b.tsfx" fails. A lone "*" takes anything, "*.*" needs a dot, and an empty pattern matches
    // no name.
    struct Row {
        const char* name;
        const char* pattern;
        bool match;
    } rows[] = {
        {"Blur.tsfx", "*.tsfx", true},     {"x.tsfx.bak", "*.tsfx", false}, {"a.b.tsfx", "*.tsfx", false},
        {"blurH.tsfx", "blur*", true},     {"Blur.tsfx", "blur*", false},   {"anything", "*", true},
        {"exact", "exact", true},          {"exact2", "exact", false},      {"a.b", "*.*", true},
        {"noext", "*.*", false},           {"x", "", false},                {"ab", "abc*", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(mxFileFind::Matches(row.name, row.pattern), row.match) << row.name << " ~ " << row.pattern;
}

TEST(mxFileFind, ListsMatchingFilesOrFolders)
{
    TempDir dir;
    dir.write("Blur.tsfx", "");
    dir.write("x.tsfx.bak", "");
    dir.write(".hidden.tsfx", "");
    dir.write("folder.tsfx/inner", "");
    mxFileFind find;
    // The start value of -1 shows that the call really writes the count.
    int count = -1;
    char** names = nullptr;
    ASSERT_EQ(find.GetMatches(dir.path.c_str(), "*.tsfx", &count, &names, 0), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "Blur.tsfx");
    find.FreeMatches(count, names);
    // The last argument selects the kind: 0 lists files and 16 lists folders. The empty pattern
    // still lists the folder here, although Matches refuses it.
    ASSERT_EQ(find.GetMatches(dir.path.c_str(), "", &count, &names, 16), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "folder.tsfx");
    find.FreeMatches(count, names);
    EXPECT_EQ(find.GetMatches(dir.file("none").c_str(), "*", &count, &names, 0), -1);
    // Count and names still hold values from the previous, freed list, so a failed call has to
    // reset both or the caller could free that list twice.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
}
