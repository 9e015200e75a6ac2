/*
 * Runs scripts that use the file type on real files and compares what they report with what is on
 * disk. A script joins the results of its calls into one string, so a single comparison covers
 * every call and its order. The fixture makes the skin folder the root for relative names, and
 * both file access and the loading of script files are held to that root.
 */
#include "ScriptTestSupport.h"

#include <sys/stat.h>

using namespace AngelScript;

namespace
{
class CASFileTest : public ScriptFolderTest
{
protected:
    void SetUp() override
    {
        ScriptFolderTest::SetUp();
        m_engine.GetWritePolicy().SetSkinFolder(PathOf("skin").c_str());
    }

    // Runs a function body that returns a string.
    std::string Evaluate(const std::string& code)
    {
        // The marker tells a script that did not run from one that returned an empty string. The
        // string type is registered at run time, so its id has to be looked up in the engine.
        std::string result = "<not run>";
        const int stringType = m_engine.GetScriptEngine()->GetTypeIdByDecl("string");
        EXPECT_TRUE(m_engine.EvaluateString(code.c_str(), &result, stringType, nullptr)) << AllMessages();
        return result;
    }
};
} // namespace

TEST_F(CASFileTest, ValuesWrittenAreReadBack)
{
    const std::string result = Evaluate(R"(
        file f;
        if (f.open("data" + ".bin", "w") != 0) return "no open";
        string sizes = "" + f.writeInt(-2, 2) + f.writeUInt(258, 3) + f.writeFloat(1.5f) + f.writeDouble(-0.25);
        f.mostSignificantByteFirst = true;
        sizes += "" + f.writeInt(-3, 3) + f.writeUInt(0x0102, 2) + f.writeString("one\n" + "two");
        f.close();
        if (f.open("data.bin", "r") != 0) return "no reopen";
        f.mostSignificantByteFirst = false;
        string text = sizes + "|" + f.getSize() + "|" + f.readInt(2) + " " + f.readUInt(3) + " " + f.readFloat() + " "
                    + f.readDouble();
        f.mostSignificantByteFirst = true;
        text += " " + f.readInt(3) + " " + f.readUInt(2) + "|" + f.readLine() + "|" + f.getPos() + "|";
        text += f.readLine() + "|" + (f.isEndOfFile() ? "end" : "more") + "|" + f.readString(5) + "|";
        f.setPos(0);
        text += "" + f.readUInt(1);
        f.movePos(1);
        return text + " " + f.readUInt(1) + " " + f.close();)");
    // The first seven digits are the byte counts of the writes, 2+3+4+8+3+2+7, which add up to the
    // size 29. The first line ends at 22 + 4 = 26. The last reads are of single bytes: -2 stored
    // low byte first starts with 254, and moving one byte on from position 1 reaches the low byte
    // of 258, which is 2.
    EXPECT_EQ(result, "234832" "7|29|-2 258 1.5 -0.25 -3 258|one\n|26|two|end||254 2 0");
}

// A script copied a file beside the skin (and /etc/hostname) into the
// skin's folder: reads follow the rule of writes now.
TEST_F(CASFileTest, ReadsAndWritesStayInsideTheSkinsFolders)
{
    WriteFile("outside/in.txt", "hello\n");
    WriteFile("skin/own.txt", "own\n");
    std::filesystem::create_symlink(PathOf("outside/in.txt"), PathOf("skin/link.txt"));
    const std::string outside = PathOf("outside/in.txt");
    const std::string result = Evaluate(R"(
        file f;
        string text = "" + f.open(")" + outside +
                                        R"(", "r") + f.readLine();
        text += "|" + f.open("../outside/in.txt", "r") + "|" + f.open("link.txt", "r");
        text += "|" + f.open("own.txt", "r") + f.readLine();
        text += "|" + f.open(")" + outside +
                                        R"(", "w") + "|" + f.open(")" + outside + R"(", "a");
        text += "|" + f.open("inside.txt", "x") + "|" + f.open("inside.txt", "a") + "|" + f.writeString("in");
        return text;)");
    // The absolute path, the path with dots and the link out of the folder each fail with -1, and
    // readLine after a failed open adds nothing. The unknown mode x fails as well, while appending
    // creates inside.txt and reports 2 bytes written.
    EXPECT_EQ(result, "-1|-1|-1|0own\n|-1|-1|-1|0|2");
    EXPECT_EQ(ReadFile("outside/in.txt"), "hello\n");
    EXPECT_EQ(ReadFile("skin/inside.txt"), "in");
}

TEST_F(CASFileTest, WithoutAnOpenFileEverythingFailsQuietly)
{
    const std::string result = Evaluate(R"(
        file f;
        return "" + f.close() + f.getSize() + f.getPos() + f.setPos(1) + f.movePos(1) + f.writeString("x")
             + (f.isEndOfFile() ? "end" : "more") + f.readString(3) + f.readLine() + f.readInt(4) + f.readUInt(1)
             + f.readFloat() + f.readDouble() + f.open("missing.txt", "r");)");
    // Six calls give -1, the two text reads give empty strings and the four number reads give 0.
    // The end of the file counts as reached, so a read loop stops at once.
    EXPECT_EQ(result, "-1-1-1-1-1-1end0000-1");
    EXPECT_EQ(Errors(), 0) << AllMessages();
}

TEST_F(CASFileTest, OnlyRegularFilesAreReadAndEachReadIsBounded)
{
    ASSERT_EQ(mkfifo(PathOf("skin/pipe").c_str(), 0600), 0);
    // Neither waits for a writer nor reads without end.
    EXPECT_EQ(Evaluate("file f; return \"\" + f.open(\"pipe\", \"r\") + f.open(\"/dev/zero\", \"r\") + f.open(\".\", \"r\");"),
              "-1-1-1");

    const std::string line(3u << 20, 'a');
    WriteFile("skin/long.txt", line + "\nnext\n");
    // The first line has 3145728 bytes, but one readLine returns at most 1048576, so the line
    // arrives in pieces. The total of 3145734, which includes "\nnext\n", shows that no byte is
    // lost between them.
    EXPECT_EQ(Evaluate("file f; f.open(\"long.txt\", \"r\"); uint total = 0; uint longest = 0;"
                       "while (!f.isEndOfFile()) { string piece = f.readLine(); total += piece.length();"
                       " if (piece.length() > longest) longest = piece.length(); }"
                       "return \"\" + longest + \" \" + total;"),
                  std::to_string(1u << 20) + " " + std::to_string(line.size() + 6));
    EXPECT_EQ(Evaluate("file f; f.open(\"long.txt\", \"r\"); return \"\" + f.readString(4294967295).length() + \" \""
                       "+ f.readString(1).length();"),
              std::to_string(line.size() + 6) + " 0");

    std::ofstream(PathOf("skin/big.bin"), std::ios::binary) << std::string((16u << 20) + 5, 'b');
    // One readString stops at 16 MiB whatever length is asked for, and the next continues from
    // there with the remaining 5 bytes.
    EXPECT_EQ(Evaluate("file f; f.open(\"big.bin\", \"r\"); return \"\" + f.readString(4294967295).length() + \" \""
                       "+ f.readString(4294967295).length();"),
              std::to_string(16u << 20) + " 5");
}

// Script files, and the files they include, come from the skin's folders
// too once the engine has one.
TEST_F(CASFileTest, ScriptFilesOutsideTheSkinsFoldersAreRefused)
{
    WriteFile("outside/other.as", "void other() {}");
    WriteFile("skin/own.as", "void own() {}");
    WriteFile("skin/includes.as", "#include \"../outside/other.as\"\nvoid main() {}");
    const struct
    {
        const char* file;
        const char* refused; // "" when it builds
    } cases[] = {
        {"skin/own.as", ""},
        {"outside/other.as", "outside/other.as: script file refused, outside the skin's folders"},
        {"skin/includes.as", "outside/other.as: script file refused, outside the skin's folders"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        m_log.Clear();
        ASSERT_TRUE(m_engine.StartNewModule(c.file, nullptr));
        // The refusal may come from adding the file or from building, so both count as one result.
        // For includes.as the message has to name the included file, not the one that includes it.
        const bool built =
            m_engine.AddScriptFile(PathOf(c.file).c_str(), nullptr) && m_engine.BuildModule(nullptr);
        EXPECT_EQ(built, !*c.refused) << AllMessages();
        EXPECT_TRUE(!*c.refused || LoggedError(c.refused)) << AllMessages();
    }
}
