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

    CScriptWritePolicy m_policy;
};
} // namespace

TEST_F(CScriptWritePolicyTest, WritesStayBelowTheRoots)
{
    m_policy.SetSkinFolder(PathOf("skin").c_str());
    std::filesystem::create_directories(PathOf("added/deeper"));
    m_policy.AddRoot(PathOf("added").c_str());
    WriteFile("outside/target.txt", "kept");
    std::filesystem::create_symlink(PathOf("outside/target.txt"), PathOf("skin/link.txt"));
    std::filesystem::create_directory_symlink(PathOf("outside"), PathOf("skin/linked-folder"));

    struct SCase
    {
        std::string path;
        bool allowed;
    };
    for (const SCase& test : {
             SCase{"out.txt", true},
             SCase{PathOf("skin\\back.txt"), true},
             SCase{PathOf("home/Docs/doc.txt"), true},
             SCase{PathOf("added/deeper/more.txt"), true},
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
    EXPECT_FALSE(std::filesystem::exists(PathOf("outside/through.txt")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("outside/up.txt")));
}

TEST_F(CScriptWritePolicyTest, WithoutSkinFolderRelativePathsAreNeverWritten)
{
    EXPECT_FALSE(Write("relative.txt"));
    EXPECT_EQ(m_policy.ResolvePath("relative.txt"), "relative.txt");
    EXPECT_TRUE(Write(PathOf("home/Docs/doc.txt")));
}

TEST_F(CScriptWritePolicyTest, ADocumentsFolderAtOrAboveHomeIsNoRoot)
{
    for (const std::string& documents : {std::string("$HOME"), std::string("/"), m_root})
    {
        SetDocumentsFolder(documents);
        EXPECT_FALSE(Write(PathOf("home/at-home.txt"))) << documents;
        EXPECT_FALSE(Write(PathOf("home/Docs/doc.txt"))) << documents;
    }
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
    ASSERT_EQ(mkfifo(PathOf("skin/pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("skin/folder"));
    EXPECT_FALSE(Write("pipe")); // and does not wait for a reader
    EXPECT_FALSE(Write("folder"));
}
