/*
 * Checks which paths scripts may write and read, using real files, links and pipes because the
 * answer depends on what a path leads to. Two roots are allowed, the skin folder and a data folder
 * derived from the user data folder and the skin's name, plus single paths that were picked. Tests
 * set the roots first, then open paths through the policy and look at the disk afterwards. An
 * opened descriptor belongs to the caller, who has to close it.
 */
#include "ScriptTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Morvo::AngelScriptEngine::CScriptWritePolicy;

namespace
{
class CScriptWritePolicyTest : public ScriptFolderTest
{
protected:
    // Writes "x" through the policy; true when it was allowed.
    bool Write(const std::string& path, bool append = false) const
    {
        const int descriptor = m_policy.OpenForWriting(path.c_str(), append);
        if (descriptor < 0)
            return false;
        EXPECT_EQ(write(descriptor, "x", 1), 1);
        close(descriptor);
        return true;
    }

    // A policy separate from the engine's. The test framework builds a new fixture for each test,
    // so no root or pick carries over.
    CScriptWritePolicy m_policy;
};
} // namespace

TEST_F(CScriptWritePolicyTest, WritesStayBelowTheRoots)
{
    m_policy.SetSkinFolder(PathOf("skin").c_str());
    m_policy.SetUserDataFolder(PathOf("home/.config/Maker/Product").c_str());
    const std::string skinData = PathOf("home/.config/Maker/Product/Skin Data/skin");
    ASSERT_EQ(m_policy.GetSkinDataFolder(), skinData);
    // Created by the test because opening a file makes no missing folders, as the missing-folder
    // case below shows.
    std::filesystem::create_directories(skinData + "/deeper");
    WriteFile("outside/target.txt", "kept");
    std::filesystem::create_symlink(PathOf("outside/target.txt"), PathOf("skin/link.txt"));
    std::filesystem::create_directory_symlink(PathOf("outside"), PathOf("skin/linked-folder"));

    struct SCase
    {
        std::string path;
        bool allowed;
    };
    // A backslash counts as a separator, so the second case lands in skin/back.txt. Paths are
    // judged by where they lead: dots and links that leave a root are refused, and so are the root
    // itself and the neighbours of the data folder.
    for (const SCase& test : {
             SCase{"out.txt", true},
             SCase{PathOf("skin\\back.txt"), true},
             SCase{skinData + "/state.txt", true},
             SCase{skinData + "/deeper/more.txt", true},
             SCase{PathOf("home/Docs/doc.txt"), false},
             SCase{PathOf("home/.config/Maker/Product/global.pref"), false},
             SCase{PathOf("home/.config/Maker/Product/Skin Data/other.txt"), false},
             SCase{"/tmp/../etc/x", false},
             SCase{"../outside/up.txt", false},
             SCase{PathOf("skin/../outside/up.txt"), false},
             SCase{"link.txt", false},
             SCase{"linked-folder/through.txt", false},
             SCase{PathOf("outside/plain.txt"), false},
             SCase{PathOf("home/at-home.txt"), false},
             SCase{PathOf("skin"), false},
             SCase{PathOf("skin/"), false},
             SCase{"", false},
             SCase{"missing-folder/new.txt", false},
         })
        EXPECT_EQ(Write(test.path), test.allowed) << test.path;

    EXPECT_EQ(ReadFile("skin/out.txt"), "x");
    EXPECT_EQ(ReadFile("skin/back.txt"), "x");
    EXPECT_EQ(ReadFile("outside/target.txt"), "kept");
    // A refused path must leave nothing behind, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(PathOf("home/Docs/doc.txt")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("outside/through.txt")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("outside/up.txt")));
}

TEST_F(CScriptWritePolicyTest, WithoutSkinFolderRelativePathsAreNeverWritten)
{
    m_policy.SetUserDataFolder(PathOf("home/.config/Maker/Product").c_str());
    EXPECT_EQ(m_policy.GetSkinDataFolder(), "");
    EXPECT_FALSE(Write("relative.txt"));
    EXPECT_EQ(m_policy.ResolvePath("relative.txt"), "relative.txt");
    // Picking a relative name does not help either. With no skin folder there is nothing to
    // resolve it against, and the working directory of the process must not take that place.
    m_policy.AllowPickedPath("relative.txt");
    EXPECT_FALSE(Write("relative.txt"));
}

TEST_F(CScriptWritePolicyTest, DocumentsAreWrittenOnlyWhereTheUserPicked)
{
    m_policy.SetSkinFolder(PathOf("skin").c_str());
    WriteFile("home/Docs/letter.txt", "mine");
    WriteFile("home/Docs/picked.txt", "old");
    std::filesystem::create_directory(PathOf("home/Docs/folder"));
    std::filesystem::create_symlink(PathOf("home/Docs/letter.txt"), PathOf("home/Docs/picked-link.txt"));
    m_policy.AllowPickedPath(PathOf("home/Docs/picked.txt").c_str());
    m_policy.AllowPickedPath(PathOf("home/Docs/new.txt").c_str());
    m_policy.AllowPickedPath(PathOf("home/Docs/folder").c_str());
    m_policy.AllowPickedPath(PathOf("home/Docs/picked-link.txt").c_str());
    m_policy.AllowPickedPath(PathOf("missing/gone.txt").c_str());

    struct SCase
    {
        std::string path;
        bool allowed;
    };
    // A pick covers exactly one file, which need not exist yet. Another spelling of the same
    // location is accepted, but a picked folder does not open its contents, and a picked link does
    // not open its target letter.txt. A pick in a folder that does not exist cannot be written.
    for (const SCase& test : {
             SCase{PathOf("home/Docs/picked.txt"), true},
             SCase{PathOf("home/Docs/new.txt"), true},
             SCase{PathOf("home/Docs/../Docs/picked.txt"), true},
             SCase{PathOf("home/Docs/letter.txt"), false},
             SCase{PathOf("home/Docs/folder/inside.txt"), false},
             SCase{PathOf("home/Docs/folder"), false},
             SCase{PathOf("home/Docs/picked-link.txt"), false},
             SCase{PathOf("missing/gone.txt"), false},
         })
        EXPECT_EQ(Write(test.path), test.allowed) << test.path;
    EXPECT_EQ(ReadFile("home/Docs/letter.txt"), "mine");
    // Two of the cases write this file, and each open empties it first, so one x remains instead
    // of "oldxx".
    EXPECT_EQ(ReadFile("home/Docs/picked.txt"), "x");

    m_policy.ForgetPickedPaths();
    EXPECT_FALSE(Write(PathOf("home/Docs/picked.txt")));
}

TEST_F(CScriptWritePolicyTest, WriteEmptiesAndAppendKeeps)
{
    m_policy.SetSkinFolder(PathOf("skin").c_str());
    WriteFile("skin/log.txt", "abc");
    EXPECT_TRUE(Write("log.txt", true));
    EXPECT_EQ(ReadFile("skin/log.txt"), "abcx");
    EXPECT_TRUE(Write("log.txt", false));
    EXPECT_EQ(ReadFile("skin/log.txt"), "x");
}

TEST_F(CScriptWritePolicyTest, OnlyRegularFilesAreWritten)
{
    m_policy.SetSkinFolder(PathOf("skin").c_str());
    // The pipe and the folder both lie inside the skin folder, so their refusal comes from the
    // kind of file and not from its place.
    ASSERT_EQ(mkfifo(PathOf("skin/pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("skin/folder"));
    EXPECT_FALSE(Write("pipe")); // and does not wait for a reader
    EXPECT_FALSE(Write("folder"));
}

TEST_F(CScriptWritePolicyTest, ReadsStayBelowTheRootsOnceASkinFolderIsSet)
{
    WriteFile("skin/own.txt", "own");
    WriteFile("outside/secret.txt", "secret");
    WriteFile("outside/picked.txt", "picked");
    std::filesystem::create_symlink(PathOf("outside/secret.txt"), PathOf("skin/link.txt"));
    std::filesystem::create_symlink(PathOf("skin/own.txt"), PathOf("skin/inward.txt"));
    ASSERT_EQ(mkfifo(PathOf("skin/pipe").c_str(), 0600), 0);
    // No skin folder: no skin's scripts, nothing refused.
    EXPECT_EQ(m_policy.CheckReadable(PathOf("outside/secret.txt").c_str()), "");

    m_policy.SetSkinFolder(PathOf("skin").c_str());
    m_policy.AllowPickedPath(PathOf("outside/picked.txt").c_str());
    // An empty refusal means readable. A link is judged by its target, so inward.txt passes and
    // link.txt does not. A missing file inside the skin folder is reported as not regular, the
    // same as a pipe.
    const struct
    {
        std::string path;
        std::string refusal;
    } cases[] = {
        {"own.txt", ""},
        {"inward.txt", ""},
        {PathOf("outside/picked.txt"), ""},
        {PathOf("outside/secret.txt"), CScriptWritePolicy::kOutside},
        {"../outside/secret.txt", CScriptWritePolicy::kOutside},
        {"link.txt", CScriptWritePolicy::kOutside},
        {"/etc/hostname", CScriptWritePolicy::kOutside},
        {"pipe", CScriptWritePolicy::kNotRegular},
        {"missing.txt", CScriptWritePolicy::kNotRegular},
        {"", CScriptWritePolicy::kNotRegular},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Not every system has this file, and where it is missing the reason for the refusal could
        // differ.
        if (c.path == "/etc/hostname" && !std::filesystem::is_regular_file(c.path))
            continue;
        EXPECT_EQ(m_policy.CheckReadable(c.path.c_str()), c.refusal);
        // The check and the actual open have to agree, or a caller that asks first would be told
        // something wrong.
        const int descriptor = m_policy.OpenForReading(c.path.c_str());
        EXPECT_EQ(descriptor >= 0, c.refusal.empty());
        if (descriptor >= 0)
            close(descriptor);
    }
}
