/*
 * Checks that the path and handle of a loaded module are found without an argument, from a handle
 * or from an address inside the module. The link /proc/self/exe supplies the expected path of the
 * program.
 */
#include "core/system/CModuleFile.h"
#include "core/system/AppFolders.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

using Morvo::System::CModuleFile;
using Morvo::System::ModuleHandle;

TEST(CModuleFileTest, MainExecutableAndThisLibrary)
{
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    const CModuleFile host;
    EXPECT_EQ(std::string(host.GetPath()), executable);
    EXPECT_NE(host.GetHandle(), nullptr);
    EXPECT_STREQ(host.GetFileName(), "core_tests");

    // The framework is linked into the test program, so "this library" is it.
    const CModuleFile library(static_cast<const void*>(nullptr));
    EXPECT_EQ(std::string(library.GetPath()), executable);
    EXPECT_EQ(library.GetHandle(), host.GetHandle());

    // The cast picks the constructor, since a bare nullptr would fit the one for an address as
    // well.
    const CModuleFile byNullHandle(static_cast<ModuleHandle>(nullptr));
    EXPECT_EQ(std::string(byNullHandle.GetPath()), executable);
}

TEST(CModuleFileTest, ModuleOfAnAddressInASharedObject)
{
    const CModuleFile libc(reinterpret_cast<const void*>(&std::terminate));
    EXPECT_EQ(libc.GetPath()[0], '/');
    // Only the start is compared, because a version number may follow the name.
    EXPECT_EQ(std::string(libc.GetFileName()).rfind("libstdc++.so", 0), 0u) << libc.GetPath();

    const CModuleFile byHandle(libc.GetHandle());
    EXPECT_STREQ(byHandle.GetPath(), libc.GetPath());
    const CModuleFile copy(libc);
    EXPECT_STREQ(copy.GetPath(), libc.GetPath());
    EXPECT_NE(copy.GetPath(), libc.GetPath()); // a copy of its own

    // An address on the stack belongs to no module; both texts are then empty and not null.
    int onTheStack = 0;
    const CModuleFile none(static_cast<const void*>(&onTheStack));
    EXPECT_STREQ(none.GetPath(), "");
    EXPECT_STREQ(none.GetFileName(), "");
}

TEST(CModuleFileTest, HostDataFolderIsBesideTheExecutable)
{
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    char* out = nullptr;
    Morvo::System::GetHostDataFolderPath(&out);
    const std::unique_ptr<char[]> owned(out);
    // The program has no extension, so " data" is simply added to its full name.
    EXPECT_EQ(std::string(out), (executable.parent_path() / "core_tests data").string());
}
