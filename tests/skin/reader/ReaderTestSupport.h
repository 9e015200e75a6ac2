/*
 * Test doubles and a fixture for reading MODEL text or files with the real parser, reader and
 * model. The fixture wires these to fake timers, a fake invoker and memory logs. A derived fixture
 * may hand the engine factory to the model. Engines from one factory write into its single record,
 * which tests inspect after a read. Commands declared through an engine add to a run counter in
 * that same record, so a test can tell that a script would have run without any script language.
 */
#pragma once

#include "../../core/threads/TimerFakes.h"

#include "core/containers/CNamedAttributes.h"
#include "core/log/CMemMessageLog.h"
#include "skin/model/CSkinModel.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ReaderTest
{

using Morvo::AppEngine::CSkinModel;
using Morvo::AppEngine::CSkinModelFactory;
using Morvo::AppEngine::CSkinParser;
using Morvo::Containers::CNamedAttributes;
using Morvo::CoreUtilities::CMemMessageLog;
using Strings = std::vector<std::string>;

// Counts its runs and its deletion.
class CountingCommand : public Morvo::Core::ICommand
{
public:
    // The counters are borrowed and must outlive the command. Passing no deletion counter means
    // that only runs are counted.
    CountingCommand(int& runs, int* deletions = nullptr)
        : m_runs(runs), m_deletions(deletions)
    {
    }
    ~CountingCommand() override
    {
        // Null here means the creator did not ask for deletions, as with the commands that
        // DeclareFunction makes.
        if (m_deletions)
            ++*m_deletions;
    }
    void Execute() override { ++m_runs; }

private:
    int& m_runs;
    int* m_deletions;
};

// A return command for the reader's lists.
class CountingReturnCommand : public Morvo::Core::TIReturnCommand<bool>
{
public:
    // Unlike CountingCommand, this needs both counters, so its destructor can count without a null
    // check.
    CountingReturnCommand(int& runs, int& deletions)
        : m_runs(runs), m_deletions(deletions)
    {
    }
    ~CountingReturnCommand() override { ++m_deletions; }
    bool Execute() override
    {
        ++m_runs;
        return true;
    }

private:
    int& m_runs;
    int& m_deletions;
};

// What the fake engine saw, kept by its factory so it outlives the engine.
struct EngineRecord
{
    // One string per call in order of arrival: a verb, then a space and the details if there are
    // any, such as "compile" or "library x". Tests pick out calls by these prefixes, so changing a
    // verb breaks their filters.
    std::vector<std::string> calls;
    std::vector<std::string> preCompiledIds;
    // Runs of every declared fragment's command.
    int fragmentRuns = 0;
};

// An engine that is also a loader and writes down every call.
class FakeScriptEngine : public Morvo::AppEngine::IAppScriptEngine,
                         public Morvo::AppEngine::IScriptLoader
{
public:
    // Holds only a reference to the record, so the factory that owns it must outlive every engine
    // it created.
    explicit FakeScriptEngine(EngineRecord& record) : m_record(record) {}

    void Disconnect() override { m_record.calls.push_back("disconnect"); }
    bool PreCompileScriptModel(
        const Morvo::AppEngine::IConstSkinDynamicObjectsDictionary& objects)
        override
    {
        m_record.calls.push_back("pre-compile");
        // The iterator is created for the caller, so the unique_ptr deletes it once the ids are
        // read.
        std::unique_ptr<Morvo::Containers::IConstValueIterator<const char*>>
            ids(objects.CreateIdIterator());
        for (ids->First(); !ids->IsEnd(); ids->Next())
            m_record.preCompiledIds.emplace_back(ids->GetValue());
        // Each step of this engine that returns a bool reports success and leaves the message log
        // alone, so a failed read in a test does not stem from the engine.
        return true;
    }
    bool BuildScriptModel(
        const Morvo::AppEngine::IConstSkinDynamicObjectsDictionary&) override
    {
        m_record.calls.push_back("build");
        return true;
    }
    bool AddScriptFile(const char* fileName, Morvo::Core::IMessageLog*) override
    {
        m_record.calls.push_back(std::string("file ") + fileName);
        return true;
    }
    bool AddScriptCode(const char* sectionName, const char*,
                       Morvo::Core::IMessageLog*) override
    {
        // Only the section name is kept. The code itself is dropped, so tests can check which
        // sections were added but not their text.
        m_record.calls.push_back(std::string("code ") + sectionName);
        return true;
    }
    bool RequestLibrary(const char* libraryName) override
    {
        m_record.calls.push_back(std::string("library ") + libraryName);
        return true;
    }
    Morvo::Core::ICommand* DeclareFunction(const char* code,
                                           const char* thisName,
                                           const char* sectionName,
                                           int lineOffset) override
    {
        // The four parts are joined by '|': code "run();" with an empty this-name, section "s" and
        // offset 3 gives "declare run();||s|3". An empty part still leaves its bar, which lets a
        // test match on "||".
        m_record.calls.push_back(std::string("declare ") + code + "|" +
                                 thisName + "|" + sectionName + "|" +
                                 std::to_string(lineOffset));
        // Every declared fragment shares this one counter, so the total does not say which
        // fragment ran. The engine keeps no pointer to the command, so its deletion is up to the
        // caller.
        return new CountingCommand(m_record.fragmentRuns);
    }
    bool Compile(Morvo::Core::IMessageLog*) override
    {
        m_record.calls.push_back("compile");
        return true;
    }
    void SetSkinFolder(const char* folder) override
    {
        m_record.calls.push_back(std::string("folder ") + folder);
    }

private:
    EngineRecord& m_record;
};

// Counts the engines it makes and gives them all the same record, so the calls of several engines
// end up in one list in the order they were made.
class FakeScriptEngineFactory : public Morvo::AppEngine::IAppScriptEngineFactory
{
public:
    Morvo::AppEngine::IAppScriptEngine* Create() override
    {
        ++created;
        return new FakeScriptEngine(record);
    }
    int created = 0;
    EngineRecord record;
};

// A reader over its own model, a memory log for the reader and one for the
// model's lookups.
class ReaderFixture : public ::testing::Test
{
protected:
    // The model gets a log of its own, so Errors(), Warnings() and Infos() show what went to the
    // reader's and parser's log and leave failed lookups to m_lookupLog.
    ReaderFixture()
        : m_model(&m_timers, &m_invoker, &m_lookupLog), m_parser(m_log),
          m_reader(m_log, m_parser, m_model, nullptr)
    {
    }

    // The messages of one type, in order.
    static std::vector<std::string> Texts(const CMemMessageLog& log, int type)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).type == type)
                texts.emplace_back(log.GetEntry(i).text.GetString());
        return texts;
    }
    std::vector<std::string> Errors() const { return Texts(m_log, 0); }
    std::vector<std::string> Warnings() const { return Texts(m_log, 1); }
    std::vector<std::string> Infos() const { return Texts(m_log, 2); }

    // A MODEL holding `body`, read in both passes or the main one only.
    bool Read(const std::string& body, bool preParse = false)
    {
        // The text lives until ParseMemory returns. A body of "<TIMER/>" becomes "<MODEL
        // id="m"><TIMER/></MODEL>".
        const std::string text = "<MODEL id=\"m\">" + body + "</MODEL>";
        return m_reader.ParseMemory(text.c_str(), preParse);
    }

    Morvo::DataModel::ICaptureParam* Param(const char* id)
    {
        return m_model.GetObjects().GetParam(id, false);
    }
    bool Has(const char* id) const
    {
        return m_model.GetObjects().GetObject(id) != nullptr;
    }

    // A new temporary folder (with a trailing '/') holding one file.
    std::string WriteTempFile(const std::string& name,
                              const std::string& content)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvo-reader-XXXXXX")
                .string();
        // mkdtemp replaces the six X characters in place and creates the folder, so pattern holds
        // the real name afterwards.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern + "/";
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(m_folder + name, std::ios::binary) << content;
        return m_folder + name;
    }

    void TearDown() override
    {
        // Tests that read from memory never set a folder, so there is nothing to remove. The
        // error_code overload keeps a failed removal from throwing out of the tear-down.
        if (!m_folder.empty())
        {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
        }
    }

    // Declaration order matters: the logs, fakes and engine factory come before the model, parser
    // and reader that point to them. They are therefore built first and destroyed last, and the
    // engine record is still there while the model is taken down.
    CMemMessageLog m_log;
    CMemMessageLog m_lookupLog;
    ThreadTest::FakeTimerProvider m_timers;
    ThreadTest::FakeInvoker m_invoker;
    FakeScriptEngineFactory m_engines;
    CSkinModel m_model;
    CSkinParser m_parser;
    CSkinModelFactory m_reader;
    std::string m_folder;
};

} // namespace ReaderTest
