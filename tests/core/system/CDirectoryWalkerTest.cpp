/*
 * Checks a directory iterator that has to be started with First and then gives one entry at a
 * time, the dot entries included. A new, reset or copied walker stands at its end.
 */
#include "core/system/CDirectoryWalker.h"

#include "TempFolder.h"

#include <map>
#include <set>
#include <string>
#include <unistd.h>

using Morvo::System::CDirectoryWalker;

using CDirectoryWalkerTest = TempFolderTest;

TEST_F(CDirectoryWalkerTest, EmptyFolderYieldsTheDotEntriesThenEnds)
{
    CDirectoryWalker walker(m_root.c_str());
    EXPECT_TRUE(walker.IsEnd());
    // A set, because the system lists entries in no fixed order.
    std::set<std::string> names;
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        names.insert(walker.GetValue());
        EXPECT_TRUE(walker.IsDirectory());
    }
    EXPECT_EQ(names, (std::set<std::string>{".", ".."}));
    EXPECT_STREQ(walker.GetValue(), "");
    walker.Next(); // nothing happens at the end
    EXPECT_TRUE(walker.IsEnd());
}

TEST_F(CDirectoryWalkerTest, MissingFolderIsAtItsEndAfterFirst)
{
    CDirectoryWalker walker(PathOf("missing").c_str());
    walker.First();
    // Not even the dot entries appear, which sets a missing folder apart from an empty one. A null
    // path behaves the same way.
    EXPECT_TRUE(walker.IsEnd());
    CDirectoryWalker nothing(nullptr);
    nothing.First();
    EXPECT_TRUE(nothing.IsEnd());
}

TEST_F(CDirectoryWalkerTest, ReportsFoldersButNotLinksToThem)
{
    WriteFile("file.txt", "x");
    std::filesystem::create_directory(PathOf("sub"));
    ASSERT_EQ(symlink(PathOf("sub").c_str(), PathOf("link").c_str()), 0);

    // Backslashes of a stored path are separators.
    const std::string folder = m_root + "\\";
    CDirectoryWalker walker(folder.c_str());
    std::map<std::string, bool> entries;
    for (walker.First(); !walker.IsEnd(); walker.Next())
        entries[walker.GetValue()] = walker.IsDirectory();
    // The link leads to a folder yet is reported as false, so a caller that descends into folders
    // does not follow it and cannot run in circles.
    EXPECT_EQ(entries, (std::map<std::string, bool>{
                           {".", true}, {"..", true}, {"file.txt", false}, {"sub", true}, {"link", false}}));

    walker.First();
    CDirectoryWalker copy(walker); // only the path is copied
    EXPECT_TRUE(copy.IsEnd());
    copy.First();
    EXPECT_FALSE(copy.IsEnd());
    walker.Reset();
    EXPECT_TRUE(walker.IsEnd());
}
