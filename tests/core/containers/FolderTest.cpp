/*
 * Builds a small folder tree, copies it, changes the copy and checks that the original is
 * untouched. Trees are built through Folder and read back through the const IFolder interface.
 */
#include "core/containers/Folder.h"

#include <gtest/gtest.h>

using namespace Morvo::Containers;

TEST(FolderTest, CopyIsADeepCopyOfTheTree)
{
    Folder<int, int> root("Factory Presets");
    root.AddItem(0);
    Folder<int, int>& drums = root.AddFolder("Drums");
    drums.AddItem(1);
    drums.AddItem(2);
    root.AddFolder("Bass").AddItem(3);

    Folder<int, int> copy(root);
    // Drums in the copy grows from 2 items to 3. If subfolders were shared, the original would
    // show 3 as well.
    copy.GetSubFolders().GetItem(0).AddItem(9);
    copy.SetName("Copy");

    const IFolder<int>& original = root;
    EXPECT_STREQ(original.GetName(), "Factory Presets");
    ASSERT_EQ(original.GetFolders().GetCount(), 2);
    const IFolder<int>& originalDrums = original.GetFolders().Get(0);
    EXPECT_STREQ(originalDrums.GetName(), "Drums");
    EXPECT_EQ(originalDrums.GetItems().GetCount(), 2);
    EXPECT_EQ(originalDrums.GetItems().Get(1), 2);
    EXPECT_EQ(original.GetFolders().Get(1).GetItems().Get(0), 3);

    const IFolder<int>& copied = copy;
    EXPECT_EQ(copied.GetFolders().Get(0).GetItems().GetCount(), 3);
}

TEST(FolderTest, DefaultFolderIsUnnamedAndEmpty)
{
    const Folder<int, int> folder;
    EXPECT_STREQ(folder.GetName(), "");
    EXPECT_EQ(folder.GetFolders().GetCount(), 0);
    EXPECT_EQ(folder.GetItems().GetCount(), 0);
}
