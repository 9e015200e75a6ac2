/*
 * Runs the file helpers on real files, folders, links and pipes inside the fixture's folder. The
 * tests for copying and removing build a small tree, act on it, and then look both at the result
 * and at the things outside that must stay untouched. Symbolic links get the most attention: a
 * tree is copied or removed with its links as links, not with what they lead to. Failure is
 * reported by false or -1, and a null path is one of the failures tested.
 */
#include "core/system/FileOperations.h"

#include "TempFolder.h"

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Morvo::System;
namespace fs = std::filesystem;

namespace
{
std::string LinkTarget(const std::string& path)
{
    // With an error code, a missing entry or one that is no link gives an empty text, so the
    // comparison fails instead of an exception ending the test.
    std::error_code error;
    return fs::read_symlink(path, error).string();
}
} // namespace

using FileOperationsTest = TempFolderTest;

TEST_F(FileOperationsTest, ExistenceAndFolderTests)
{
    WriteFile("file", "x");
    EXPECT_TRUE(FileExists(PathOf("file").c_str()));
    // A folder counts as existing too; IsFolder tells the two apart.
    EXPECT_TRUE(FileExists(m_root.c_str()));
    EXPECT_FALSE(FileExists(PathOf("missing").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_TRUE(IsFolder(m_root.c_str()));
    EXPECT_FALSE(IsFolder(PathOf("file").c_str()));
    EXPECT_FALSE(IsFolder(nullptr));
    // A backslash from a stored path is a separator.
    EXPECT_TRUE(FileExists((m_root + "\\file").c_str()));
}

TEST_F(FileOperationsTest, CreateAndEnsureFolders)
{
    EXPECT_TRUE(CreateFolderTree(PathOf("a/b/c").c_str()));
    EXPECT_TRUE(IsFolder(PathOf("a/b/c").c_str()));
    EXPECT_TRUE(CreateFolderTree(PathOf("a/b").c_str())); // already there
    WriteFile("file", "keep");
    // True does not promise a folder here, so a caller that needs one has to ask IsFolder.
    EXPECT_TRUE(CreateFolderTree(PathOf("file").c_str())); // something exists there
    EXPECT_FALSE(CreateFolderTree("relative/folder"));
    EXPECT_FALSE(CreateFolderTree(nullptr));

    EXPECT_TRUE(EnsureFolderExists(PathOf("file").c_str()));
    EXPECT_EQ(ReadFile("file"), "keep");
    // Both kinds of separator are accepted, and the missing levels x, y and z are made in one
    // call.
    EXPECT_TRUE(EnsureFolderExists(PathOf("x\\y/z/").c_str()));
    EXPECT_TRUE(IsFolder(PathOf("x/y/z").c_str()));

    // A file in the way: the climb ends without creating anything.
    EXPECT_FALSE(EnsureFolderExists(PathOf("file/sub/deeper").c_str()));
    EXPECT_FALSE(EnsureFolderExists(""));
    EXPECT_FALSE(EnsureFolderExists(nullptr));
    // Relative paths are never created (the climb ends when ".." is added).
    const fs::path previous = fs::current_path();
    // Anything created from a relative path would now land in the test's folder, where the check
    // below finds it.
    fs::current_path(m_root);
    EXPECT_FALSE(EnsureFolderExists("made/here"));
    EXPECT_FALSE(FileExists(PathOf("made").c_str()));
    fs::current_path(previous);
}

TEST_F(FileOperationsTest, CopyFileReplacesContentButNotThroughLinks)
{
    WriteFile("source", "new content");
    // Longer than the new content, so a copy that did not shorten the file would leave the old
    // tail behind.
    WriteFile("target", "old content that is longer");
    EXPECT_TRUE(CopyFileTo(PathOf("source").c_str(), PathOf("target").c_str()));
    EXPECT_EQ(ReadFile("target"), "new content");

    // Has to be refused, as emptying the target for writing would empty the source as well.
    EXPECT_FALSE(CopyFileTo(PathOf("source").c_str(), PathOf("source").c_str()));
    EXPECT_EQ(ReadFile("source"), "new content");
    EXPECT_FALSE(CopyFileTo(PathOf("missing").c_str(), PathOf("other").c_str()));
    EXPECT_FALSE(CopyFileTo(m_root.c_str(), PathOf("other").c_str()));
    // Opening a pipe for reading normally waits until a writer appears, which would hang a copy
    // that did not guard against it.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(CopyFileTo(PathOf("fifo").c_str(), PathOf("other").c_str())); // and does not hang

    WriteFile("outside", "untouched");
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("link").c_str()), 0);
    // The link itself is replaced by a regular file; writing through it would have changed
    // "outside".
    EXPECT_TRUE(CopyFileTo(PathOf("source").c_str(), PathOf("link").c_str()));
    EXPECT_EQ(ReadFile("outside"), "untouched");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf("link"))));
    EXPECT_EQ(ReadFile("link"), "new content");
}

TEST_F(FileOperationsTest, CopyFolderCopiesTheTreeAndLinksAsLinks)
{
    fs::create_directories(PathOf("outside"));
    WriteFile("outside/secret", "s");
    fs::create_directories(PathOf("src/sub/deep"));
    WriteFile("src/a.txt", "a");
    WriteFile("src/sub/b.txt", "b");
    WriteFile("src/sub/deep/c.txt", "c");
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("src/out").c_str()), 0);
    // Leads back to the parent folder, so a copy that followed links would descend again and
    // again.
    ASSERT_EQ(symlink("..", PathOf("src/sub/loop").c_str()), 0);

    // The levels "copy" and "of" do not exist yet and are made on the way.
    EXPECT_TRUE(CopyFolder(PathOf("src").c_str(), PathOf("copy/of/src").c_str()));
    EXPECT_EQ(ReadFile("copy/of/src/a.txt"), "a");
    EXPECT_EQ(ReadFile("copy/of/src/sub/b.txt"), "b");
    EXPECT_EQ(ReadFile("copy/of/src/sub/deep/c.txt"), "c");
    EXPECT_EQ(LinkTarget(PathOf("copy/of/src/out")), PathOf("outside"));
    EXPECT_EQ(LinkTarget(PathOf("copy/of/src/sub/loop")), "..");

    // Copying again overwrites; a link at the target is not written through.
    WriteFile("src/a.txt", "A");
    EXPECT_TRUE(CopyFolder(PathOf("src").c_str(), PathOf("copy/of/src").c_str()));
    EXPECT_EQ(ReadFile("copy/of/src/a.txt"), "A");
    // Still just the file "secret": a second run that wrote through the copied link "out" would
    // have added to this folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(PathOf("outside")), fs::directory_iterator()), 1);

    EXPECT_FALSE(CopyFolder(PathOf("missing").c_str(), PathOf("copy2").c_str()));
    EXPECT_FALSE(CopyFolder(PathOf("src").c_str(), PathOf("src").c_str()));
}

TEST_F(FileOperationsTest, CopyFolderIntoItselfEnds)
{
    fs::create_directories(PathOf("src"));
    WriteFile("src/a.txt", "a");
    // The target lies inside the source, so the walk can meet the folder it is filling. The call
    // reports failure but has copied a.txt by then, and the missing inner/inner shows that the new
    // folder was not copied into itself.
    EXPECT_FALSE(CopyFolder(PathOf("src").c_str(), PathOf("src/inner").c_str()));
    EXPECT_EQ(ReadFile("src/inner/a.txt"), "a");
    EXPECT_FALSE(fs::exists(PathOf("src/inner/inner")));
}

TEST_F(FileOperationsTest, RemoveFolderTreeNeverFollowsLinks)
{
    fs::create_directories(PathOf("outside"));
    WriteFile("outside/keep", "k");
    fs::create_directories(PathOf("tree/sub/deep"));
    WriteFile("tree/a", "a");
    WriteFile("tree/sub/b", "b");
    WriteFile("tree/sub/deep/c", "c");
    // The links cover a folder outside, a file outside, the parent folder and, with root-link, the
    // starting point itself. Following one of the first two would endanger "keep".
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("tree/out").c_str()), 0);
    ASSERT_EQ(symlink(PathOf("outside/keep").c_str(), PathOf("tree/sub/file-link").c_str()), 0);
    ASSERT_EQ(symlink("..", PathOf("tree/sub/loop").c_str()), 0);
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("root-link").c_str()), 0);

    // A link to a folder is not a folder tree to remove.
    EXPECT_FALSE(RemoveFolderTree(PathOf("root-link").c_str()));
    // symlink_status looks at the link itself, where status would go on to the folder behind it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(PathOf("root-link"))));

    EXPECT_TRUE(RemoveFolderTree(PathOf("tree").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf("tree"))));
    EXPECT_EQ(ReadFile("outside/keep"), "k");

    // The tree is gone by now, and removing what does not exist counts as a failure.
    EXPECT_FALSE(RemoveFolderTree(PathOf("tree").c_str()));
    WriteFile("file", "f");
    EXPECT_FALSE(RemoveFolderTree(PathOf("file").c_str()));
    EXPECT_TRUE(FileExists(PathOf("file").c_str()));
}

TEST_F(FileOperationsTest, RemoveSingleEntries)
{
    WriteFile("file", "f");
    fs::create_directories(PathOf("full/sub"));
    // RemoveFile refuses a folder, and RemoveEmptyFolder refuses one with content. "full" still
    // holds "sub" here, so the order of these calls matters.
    EXPECT_FALSE(RemoveFile(PathOf("full").c_str()));
    EXPECT_FALSE(RemoveEmptyFolder(PathOf("full").c_str()));
    EXPECT_TRUE(RemoveEmptyFolder(PathOf("full/sub").c_str()));
    EXPECT_TRUE(RemoveFile(PathOf("file").c_str()));
    EXPECT_FALSE(FileExists(PathOf("file").c_str()));
    EXPECT_FALSE(RemoveFile(nullptr));
}

TEST_F(FileOperationsTest, TemporaryFiles)
{
    // TMPDIR decides the folder. The result ends in a separator, so a file name can be appended
    // directly.
    ASSERT_EQ(setenv("TMPDIR", m_root.c_str(), 1), 0);
    char* folder = nullptr;
    GetTempFolder(&folder);
    const std::unique_ptr<char[]> ownedFolder(folder);
    EXPECT_EQ(std::string(folder), m_root + "/");

    char* first = nullptr;
    char* second = nullptr;
    // The call also creates the empty file, which reserves the name: the second call has to find
    // another one.
    ASSERT_TRUE(CreateTempFileName("vdl", &first));
    ASSERT_TRUE(CreateTempFileName("vdl", &second));
    const std::unique_ptr<char[]> ownedFirst(first);
    const std::unique_ptr<char[]> ownedSecond(second);
    EXPECT_NE(std::string(first), std::string(second));
    EXPECT_EQ(std::string(first).rfind(m_root + "/vdl", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_EQ(fs::file_size(first), 0u);

    ASSERT_EQ(setenv("TMPDIR", PathOf("missing").c_str(), 1), 0);
    // Starts non-null to prove that a failure sets the pointer to null and does not leave an old
    // value behind.
    char* failed = reinterpret_cast<char*>(1);
    EXPECT_FALSE(CreateTempFileName("vdl", &failed));
    EXPECT_EQ(failed, nullptr);
    // The variable holds for the whole process; later tests would otherwise be sent to the missing
    // folder.
    unsetenv("TMPDIR");
}

TEST_F(FileOperationsTest, OpenRegularFileRefusesAnythingElseWithoutWaiting)
{
    WriteFile("plain", "text");
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    const int descriptor = OpenRegularFile(PathOf("plain").c_str());
    // Stops the test here on failure, so that nothing is read from an invalid descriptor. A valid
    // one belongs to the caller, who has to close it.
    ASSERT_GE(descriptor, 0);
    char read[8] = {};
    EXPECT_EQ(::read(descriptor, read, sizeof read), 4);
    close(descriptor);
    // A folder or a device can be opened for reading on Linux, so a successful open is not enough
    // and the type has to be checked too. /dev/zero would never reach an end when read.
    for (const std::string& path : {PathOf("fifo"), PathOf("missing"), m_root, std::string("/dev/zero")})
        EXPECT_EQ(OpenRegularFile(path.c_str()), -1) << path;
    EXPECT_EQ(OpenRegularFile(nullptr), -1);
    EXPECT_EQ(OpenRegularFile(""), -1);
}
