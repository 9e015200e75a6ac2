/*
 * Checks how SCRIPT elements reach the script engine when a MODEL file is read in both passes.
 * Each test writes files into a temporary folder, parses the model there and compares the calls
 * noted by the fake engine with the paths it expects. Plain scripts arrive as file names,
 * preprocessed ones as code under a numbered section name. The remaining tests cover sources that
 * cannot be loaded, which are only logged, and refusals, which make the parse fail.
 */
#include "ReaderTestSupport.h"

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace ReaderTest
{
namespace
{

class ScriptElementTest : public ReaderFixture
{
protected:
    // The factory must be on the model before a parse. RefusalsFailTheParse takes it away again to
    // test a model without an engine.
    ScriptElementTest() { m_model.SetScriptEngineFactory(&m_engines); }

    // Reads a MODEL file written into a temporary folder in both passes.
    bool ReadFile(const std::string& body)
    {
        // The path is kept because Folder() derives from it the prefix that script paths are
        // expected to have.
        m_path = WriteTempFile("model.xml", "<MODEL id=\"m\">" + body + "</MODEL>");
        return m_reader.ParseFile(m_path.c_str(), true);
    }
    // Keeps the trailing '/': "/tmp/x/model.xml" gives "/tmp/x/", so a file name can be appended
    // directly.
    std::string Folder() const { return m_path.substr(0, m_path.rfind('/') + 1); }
    // The engine calls that name scripts.
    Strings ScriptCalls() const
    {
        Strings calls;
        // rfind with position 0 can match only at the start, so it is a prefix test. Other calls
        // such as "compile" or "folder ..." are left out.
        for (const std::string& call : m_engines.record.calls)
            if (call.rfind("file ", 0) == 0 || call.rfind("code ", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    std::string m_path;
};

TEST_F(ScriptElementTest, FilesAreAddedBesideTheSkinAndRequiredIdsExposed)
{
    EXPECT_TRUE(ReadFile(R"(<PARAM id="p"/><SCRIPT src="a.as" requires="p;q"/><SCRIPT src="sub\b.as"/>)"));
    // Each script is listed once although the file is read in two passes, and the backslash in
    // "sub\b.as" has become '/'. Neither script exists on disk, so a plain SCRIPT passes on its
    // path without needing the file.
    EXPECT_EQ(ScriptCalls(), (Strings{"file " + Folder() + "a.as", "file " + Folder() + "sub/b.as"}));
    EXPECT_TRUE(m_model.GetExposedObjects()->IsExposed("p"));
    // No element declares q, so an id is exposed whether or not an object of that name exists.
    EXPECT_TRUE(m_model.GetExposedObjects()->IsExposed("q"));
    EXPECT_TRUE(Has("p")) << "a required id is referenced in the pre-parse";
}

TEST_F(ScriptElementTest, PreprocessedCopiesAreNumberedPerParse)
{
    // The model is written empty at first just to learn the folder, then overwritten once the
    // script's full path is known.
    const std::string path = WriteTempFile("model.xml", "");
    const std::string script = path.substr(0, path.rfind('/') + 1) + "s.as";
    std::ofstream(script) << "void f() {}";
    const std::string body =
        R"(<SCRIPT src="s.as" preprocess="true"/><SCRIPT src="s.as" preprocess="true"/>)";
    std::ofstream(path) << "<MODEL>" << body << "</MODEL>";
    EXPECT_TRUE(m_reader.ParseFile(path.c_str(), true));
    EXPECT_TRUE(m_reader.ParseFile(path.c_str(), true));
    // The same file used twice in one parse gets #1 and #2, which keeps the section names
    // distinct. The second parse starts again at #1 instead of going on to #3.
    EXPECT_EQ(ScriptCalls(), (Strings{"code " + script + "#1", "code " + script + "#2",
                                      "code " + script + "#1", "code " + script + "#2"}));
}

TEST_F(ScriptElementTest, AnUnreadablePreprocessedFileIsLoggedAndTheElementSucceeds)
{
    const std::string path = WriteTempFile("model.xml", "");
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // A directory named like a script can be found but not read as a file, which gives the "load"
    // message where the absent none.as gives the "open" one.
    std::filesystem::create_directory(folder + "dir.as");
    std::ofstream(path) << R"(<MODEL><SCRIPT src="none.as" preprocess="true"/>)"
                        << R"(<SCRIPT src="dir.as" preprocess="true"/></MODEL>)";
    EXPECT_TRUE(m_reader.ParseFile(path.c_str(), true));
    EXPECT_EQ(Errors(), (Strings{"Failed to open file '" + folder + "none.as'",
                                 "Failed to load file '" + folder + "dir.as'"}));
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(ScriptElementTest, APreprocessedPipeOrOverlongFileIsRefusedWithoutWaiting)
{
    const std::string path = WriteTempFile("model.xml", "");
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // Opening a pipe for reading waited for a writer that never comes.
    ASSERT_EQ(mkfifo((folder + "pipe.as").c_str(), 0600), 0);
    // 16 << 20 is 16,777,216 bytes, so this file is a single byte over the 16 MiB limit.
    std::ofstream(folder + "long.as") << std::string((std::size_t(16) << 20) + 1, ' ');
    std::ofstream(path) << R"(<MODEL><SCRIPT src="pipe.as" preprocess="true"/>)"
                        << R"(<SCRIPT src="long.as" preprocess="true"/></MODEL>)";
    EXPECT_TRUE(m_reader.ParseFile(path.c_str(), true));
    // The pipe comes first in the model, so the second message also shows that reading went on
    // past it.
    EXPECT_EQ(Errors(), (Strings{"Failed to load file '" + folder + "pipe.as'",
                                 "Failed to load file '" + folder + "long.as': longer than 16 MiB"}));
    EXPECT_TRUE(ScriptCalls().empty());
}

// A script file is read from the skin's folders only, like an INCLUDE.
TEST_F(ScriptElementTest, AScriptOutsideTheSkinsFoldersIsRefused)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-elsewhere-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::ofstream(pattern + "/other.as") << "void other() {}";
    const std::string path = WriteTempFile("model.xml", "");
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // The link lies inside the skin's folder while its target does not, so a check of the link's
    // own path alone would let it through.
    std::filesystem::create_symlink(pattern + "/other.as", folder + "link.as");
    // Both ways of loading are tried, since a plain script goes to the engine as a path and a
    // preprocessed one as code, and the refusal has to come before either.
    for (const char* preprocess : {"false", "true"})
    {
        SCOPED_TRACE(preprocess);
        // The log gathers messages over parses, so without clearing it the second round would find
        // the first round's error at the front.
        m_log.Clear();
        std::ofstream(path) << "<MODEL><SCRIPT src=\"link.as\" preprocess=\"" << preprocess << "\"/></MODEL>";
        EXPECT_FALSE(m_reader.ParseFile(path.c_str(), true));
        ASSERT_FALSE(Errors().empty());
        EXPECT_EQ(Errors().front(), folder + "link.as: SCRIPT refused, outside the skin's folders");
        EXPECT_TRUE(ScriptCalls().empty());
    }
    // The fixture's tear-down knows only the folder from WriteTempFile, so this second one is
    // removed here.
    std::filesystem::remove_all(pattern);
}

TEST_F(ScriptElementTest, RefusalsFailTheParse)
{
    EXPECT_FALSE(ReadFile(R"(<SCRIPT/>)"));
    // Only the first message is compared, because later ones may follow when the parse as a whole
    // fails.
    EXPECT_EQ(Errors().front(), "SCRIPT: missing mandatory src attribute.");

    m_log.Clear();
    // Without a factory the element is reported as a warning, yet the parse still returns false.
    m_model.SetScriptEngineFactory(nullptr);
    EXPECT_FALSE(ReadFile(R"(<SCRIPT src="a.as"/>)"));
    EXPECT_EQ(Warnings(), (Strings{"SCRIPT: current engine does not supports scripts."}));
}

// An item's reader logs into a log of its own, so a refusal shows as a
// failed item that reached the engine and added nothing.
TEST_F(ScriptElementTest, IsRefusedInsideACollectionForEveryItem)
{
    EXPECT_FALSE(ReadFile(R"(<COLLECTION id="c" count="2"><SCRIPT src="a.as"/></COLLECTION>)"));
    int readers = 0;
    for (const std::string& call : m_engines.record.calls)
        readers += call.rfind("folder ", 0) == 0 ? 1 : 0;
    // At least one engine was given a skin folder. Without this check the empty script list below
    // would also pass if no engine had been reached at all.
    EXPECT_GE(readers, 1);
    EXPECT_TRUE(ScriptCalls().empty());
}

} // namespace
} // namespace ReaderTest
