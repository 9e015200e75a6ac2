/*
 * Checks a list of root folders parsed from one semicolon-separated string. Resolve turns a
 * relative path into a full one under a root, and FindContaining does the reverse; both return the
 * root's index or -1 and rewrite the path only on success.
 */
#include "elements/actions/CRootPathList.h"

#include "../ElementsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using Morvo::AppEngine::CRootPathList;
using Morvo::System::CFilePath;

TEST(CRootPathListTest, ParseNormalisesSplitsAndDropsEmptyItems)
{
    CRootPathList roots;
    // The input holds two backslashes, an empty item, a doubled slash and a final semicolon. Two
    // roots remain, and the trailing slash of the second is kept.
    roots.Parse("a\\\\b;;/c//d/;");
    ASSERT_EQ(roots.GetCount(), 2);
    EXPECT_STREQ(roots.GetFolder(0)->GetString(), "a/b");
    EXPECT_STREQ(roots.GetFolder(1)->GetString(), "/c/d/");
    EXPECT_STREQ(roots.GetFolder(7)->GetString(), "a/b") << "out of range is root 0";
    // Parsing null empties the list, and then even root 0 is null.
    roots.Parse(nullptr);
    EXPECT_EQ(roots.GetFolder(0), nullptr);
}

TEST(CRootPathListTest, ResolveTriesThePreferredRootThenEachInOrder)
{
    ElementsTest::TempFolder one;
    ElementsTest::TempFolder two;
    two.Write("f.xml", "x");
    one.Write("g.xml", "y");
    two.Write("g.xml", "y");
    CRootPathList roots;
    roots.Parse((one.path + ";" + two.path).c_str());

    CFilePath path("f.xml");
    // Root 0 is preferred but lacks f.xml, so the search moves on to root 1.
    EXPECT_EQ(roots.Resolve(path, true, 0), 1);
    EXPECT_EQ(std::string(path.GetString()), two.path + "/f.xml");
    path = CFilePath("g.xml");
    // Both roots hold g.xml, so only the preference can make the answer 1.
    EXPECT_EQ(roots.Resolve(path, true, 1), 1);
    path = CFilePath("missing.xml");
    EXPECT_EQ(roots.Resolve(path, true, -1), -1);
    EXPECT_STREQ(path.GetString(), "missing.xml");
    // The path is still "missing.xml" because the failed call left it alone. Without the need to
    // exist, the first root accepts it.
    EXPECT_EQ(roots.Resolve(path, false, 5), 0) << "an invalid preference is none";
    path = CFilePath("/abs/f.xml");
    EXPECT_EQ(roots.Resolve(path, false, 0), -1);
    EXPECT_STREQ(path.GetString(), "/abs/f.xml");
}

TEST(CRootPathListTest, DotDotNeverLeavesARoot)
{
    ElementsTest::TempFolder root;
    std::filesystem::create_directory(root.path + "/sub");
    root.Write("inside.txt", "x");
    const std::string outsideName = std::filesystem::path(root.path).filename().string() + "-outside.txt";
    CRootPathList roots;
    roots.Parse((root.path + "/sub").c_str());

    // Two steps up from sub leave the root, so this fails even though the file need not exist.
    CFilePath escape(("../../" + outsideName).c_str());
    EXPECT_EQ(roots.Resolve(escape, false, 0), -1);
    CFilePath sibling("../inside.txt");
    EXPECT_EQ(roots.Resolve(sibling, true, 0), -1) << "exists, but outside the root";
    // The folder a is never created; "a/.." cancels out in the text of the path.
    CFilePath within("./a/../b.txt");
    EXPECT_EQ(roots.Resolve(within, false, 0), 0);
    EXPECT_EQ(std::string(within.GetString()), root.path + "/sub/b.txt");
}

TEST(CRootPathListTest, FindContainingMakesThePathRelativeToTheFirstHolder)
{
    CRootPathList roots;
    // Both roots contain the path, so the order of the list decides and root 0 wins.
    roots.Parse("/data/presets;/data");
    CFilePath path("/data/presets/a/b.xml");
    EXPECT_EQ(roots.FindContaining(path), 0);
    EXPECT_STREQ(path.GetString(), "a/b.xml");
    path = CFilePath("/Data/x.xml");
    EXPECT_EQ(roots.FindContaining(path), -1) << "exact comparison";
    EXPECT_STREQ(path.GetString(), "/Data/x.xml");
}

} // namespace
