/*
 * Checks a path class that treats its content as text, so the paths used here need not exist and
 * ".." is left in place instead of being resolved. Tables of input and expected result cover
 * separators, parents, relative forms and name parts. Methods that return a char* give the caller
 * a new array, which Text takes over and frees, while GetString only lends the text held by the
 * object.
 */
#include "core/system/CFilePath.h"
#include "core/system/AppFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Morvo::System::CFilePath;

namespace
{
std::string Text(char* owned)
{
    const std::unique_ptr<char[]> text(owned);
    return text ? text.get() : "(null)";
}

std::string Normalized(const char* path)
{
    CFilePath p(path);
    p.NormalizeSeparators();
    return p.GetString();
}

std::string Parent(const char* path)
{
    CFilePath p(path);
    p.ToParent();
    return p.GetString();
}
} // namespace

TEST(CFilePathTest, AbsolutePathsStartWithTheSeparator)
{
    EXPECT_TRUE(CFilePath("/x").IsAbsolute());
    EXPECT_TRUE(CFilePath("/").IsAbsolute());
    EXPECT_FALSE(CFilePath("x/y").IsAbsolute());
    EXPECT_FALSE(CFilePath("./x").IsAbsolute());
    EXPECT_FALSE(CFilePath("").IsAbsolute());
    EXPECT_FALSE(CFilePath(static_cast<const char*>(nullptr)).IsAbsolute());
    // Only a leading separator counts, so a drive letter does not make a path absolute.
    EXPECT_FALSE(CFilePath("C:\\x").IsAbsolute());
}

TEST(CFilePathTest, NormalizeSeparatorsTable)
{
    // Backslashes become slashes and each run shrinks to one, except that two separators are kept
    // at the very start: "//srv//share" gives "//srv/share", and "///a" gives "//a".
    const char* cases[][2] = {
        {"a/b\\\\c", "a/b/c"},
        {"abc", "abc"},
        {"//srv//share", "//srv/share"},
        {"\\\\server\\\\share", "//server/share"},
        {"/a/b", "/a/b"},
        {"a//b///", "a/b/"},
        {"/a\\/b", "/a/b"},
        {"", ""},
        {"///a", "//a"},
        {"\\a", "/a"},
        {"//", "//"},
        {"/\\x", "//x"},
        {"a/b/", "a/b/"},
        {"a\\", "a/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Normalized(c[0]), c[1]) << c[0];
}

TEST(CFilePathTest, ToParentTable)
{
    // The last component is cut off if another precedes it. Otherwise, or when the path ends in
    // "..", a further ".." is appended: "/a" gives "/a/.." and "x/.." gives "x/../..". A trailing
    // separator survives the cut, as in "/a/b/" to "/a/", and a final "." goes together with the
    // component before it.
    const char* cases[][2] = {
        {"/a/b", "/a"},      {"/a/b/", "/a/"},    {"/a", "/a/.."},  {"/", "/.."},
        {"x/..", "x/../.."}, {"name", "name/.."}, {"", ".."},       {"/a/b/.", "/a"},
        {".", ".."},         {"a\\b\\c", "a/b"},  {"a//b//", "a/"}, {"x/../", "x/../.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parent(c[0]), c[1]) << c[0];
}

TEST(CFilePathTest, MakeAbsoluteAndRelative)
{
    CFilePath path("../x");
    // The base gets its separators normalized and is put in front with one separator between. An
    // absolute path, as below, is refused and stays unchanged.
    EXPECT_TRUE(path.MakeAbsolute("/a\\b"));
    EXPECT_STREQ(path.GetString(), "/a/b/../x");
    CFilePath absolute("/y");
    EXPECT_FALSE(absolute.MakeAbsolute("/a"));
    EXPECT_STREQ(absolute.GetString(), "/y");
    CFilePath stored("images\\knob.png"); // its own separators stay as they are
    EXPECT_TRUE(stored.MakeAbsolute("/skins/"));
    EXPECT_STREQ(stored.GetString(), "/skins/images\\knob.png");

    struct Case
    {
        const char* path;
        const char* base;
        bool ok;
        const char* result;
    };
    // The base has to match up to a separator, so "/Dat" is no base of "/Data/Skins". A path equal
    // to its base fails as well, but "/Data/" succeeds and leaves an empty text.
    const Case cases[] = {
        {"/Data/Skins/x.xml", "/Data", true, "Skins/x.xml"},
        {"/Data/Skins/x.xml", "/Data/", true, "Skins/x.xml"},
        {"/Data/Skins/x.xml", "/data", false, "/Data/Skins/x.xml"}, // exact comparison
        {"/Data/Skins/x.xml", "/Dat", false, "/Data/Skins/x.xml"},
        {"\\Data\\\\Skins\\x.xml", "/Data", true, "Skins/x.xml"},
        {"/Data", "/Data", false, "/Data"},
        {"/Data/", "/Data", true, ""},
        {"/Data/x", "/", true, "Data/x"},
        {"/Data//x", "//Data", false, "/Data/x"}, // the path is normalized even on failure
    };
    for (const Case& c : cases)
    {
        CFilePath p(c.path);
        EXPECT_EQ(p.MakeRelative(c.base), c.ok) << c.path << " from " << c.base;
        EXPECT_STREQ(p.GetString(), c.result) << c.path << " from " << c.base;
    }
}

TEST(CFilePathTest, NamePartsTable)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* extension;
        const char* name;
        const char* nameWithoutExtension;
        const char* pathWithoutExtension;
    };
    // GetExtension and GetPathWithoutExtension go by the last dot of the whole path, so
    // "/ver.2/file" gives ".2/file" and "/ver". The name functions look at the last component
    // only. For "/a/b/" that is "b", although GetFolder returns the whole path.
    const Case cases[] = {
        {"/x/lib.so", "/x/", ".so", "lib.so", "lib", "/x/lib"},
        {"/a/b/", "/a/b/", "", "b", "b", "/a/b/"},
        {"file", "", "", "file", "file", "file"},
        {"/ver.2/file", "/ver.2/", ".2/file", "file", "file", "/ver"},
        {"/x/a.b.so", "/x/", ".so", "a.b.so", "a.b", "/x/a.b"},
        {"dir\\f.txt", "dir\\", ".txt", "f.txt", "f", "dir\\f"},
        {"/", "/", "", "", "", "/"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const CFilePath p(c.path);
        EXPECT_EQ(Text(p.GetFolder()), c.folder) << c.path;
        EXPECT_EQ(Text(p.GetExtension()), c.extension) << c.path;
        EXPECT_EQ(Text(p.GetName()), c.name) << c.path;
        EXPECT_EQ(Text(p.GetNameWithoutExtension()), c.nameWithoutExtension) << c.path;
        EXPECT_EQ(Text(p.GetPathWithoutExtension()), c.pathWithoutExtension) << c.path;
    }
}

TEST(CFilePathTest, EditingOperations)
{
    CFilePath path("/a");
    path.AppendComponent("b");
    path.AppendComponent("c.txt");
    EXPECT_STREQ(path.GetString(), "/a/b/c.txt");
    path.InsertBeforeExtension("_1");
    EXPECT_STREQ(path.GetString(), "/a/b/c_1.txt");

    // Without an extension there is no place to insert, and the path stays as it was.
    CFilePath noExtension("/a/b");
    noExtension.InsertBeforeExtension("_1");
    EXPECT_STREQ(noExtension.GetString(), "/a/b");

    CFilePath empty;
    // No separator goes in front of the first component; it would make the path absolute.
    empty.AppendComponent("x");
    EXPECT_STREQ(empty.GetString(), "x");
    empty.AddTrailingSeparator();
    // The second call adds nothing, as the separator is already there.
    empty.AddTrailingSeparator();
    EXPECT_STREQ(empty.GetString(), "x/");

    CFilePath trailing("a\\b//\\");
    // Strips the mixed separators at the end but leaves the inner backslash for ToForwardSlashes.
    trailing.RemoveTrailingSeparators();
    EXPECT_STREQ(trailing.GetString(), "a\\b");
    trailing.ToForwardSlashes();
    EXPECT_STREQ(trailing.GetString(), "a/b");

    // Detach hands the array to the caller and leaves the path empty. Attach takes it over, so it
    // is not deleted here.
    char* detached = trailing.Detach();
    EXPECT_STREQ(trailing.GetString(), "");
    CFilePath attached;
    attached.Attach(detached);
    EXPECT_STREQ(attached.GetString(), "a/b");
}

TEST(CFilePathTest, DataFolderIsBesideTheFile)
{
    const auto dataFolder = [](const char* file)
    {
        char* out = nullptr;
        Morvo::System::GetDataFolderPathOf(file, &out);
        return Text(out);
    };
    // The last extension is replaced by " data", so "a.b.so" gives "a.b data"; without a file the
    // result is null.
    EXPECT_EQ(dataFolder("/x/lib.so"), "/x/lib data");
    EXPECT_EQ(dataFolder("/x/a.b.so"), "/x/a.b data");
    EXPECT_EQ(dataFolder("/Plug-Ins/OM Vandrel.so"), "/Plug-Ins/OM Vandrel data");
    EXPECT_EQ(dataFolder("lib.so"), "lib data");
    EXPECT_EQ(dataFolder(""), "(null)");
    EXPECT_EQ(dataFolder(nullptr), "(null)");
}
