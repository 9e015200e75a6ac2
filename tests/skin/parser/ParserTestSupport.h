/*
 * Gives the parser tests their shared tools: handlers that turn tags into lines of text or run a
 * function, and fixtures that hold a parser with its log. A test feeds a skin to the parser, which
 * calls the registered handlers; these append to a list of events in document order. The test then
 * compares that list, and the logged messages, with the strings it expects. The second fixture
 * adds a temporary folder for tests that need real files.
 */
#pragma once

#include "skin/parser/CSkinParser.h"

#include "core/containers/CNamedAttributes.h"
#include "core/log/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SkinTest
{

using Morvo::AppEngine::CSkinParser;
using Morvo::Containers::CNamedAttributes;
using Morvo::Containers::IConstNamedAttributes;

// "name a=1 b=2", the attributes sorted by name.
inline std::string Describe(const char* element, const IConstNamedAttributes& attributes)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // The iterators are created for the caller, so the unique_ptr deletes them at the end.
    std::unique_ptr<Morvo::Containers::IConstValueIterator<const char*>> names(
        attributes.CreateNameIterator());
    std::unique_ptr<Morvo::Containers::IConstValueIterator<const char*>> values(
        attributes.CreateValueIterator());
    // Both iterators move in step and only the names are tested for the end, which relies on the
    // two giving the same count and the same order.
    for (names->First(), values->First(); !names->IsEnd(); names->Next(), values->Next())
        pairs.emplace_back(names->GetValue(), values->GetValue());
    // Sorting makes the text independent of the order of storage: b=2 followed by a=1 still gives
    // "name a=1 b=2".
    std::sort(pairs.begin(), pairs.end());
    std::string text = element;
    for (const auto& [name, value] : pairs)
        text += " " + name + "=" + value;
    return text;
}

// Records every begin and end tag it is registered for, as "<name a=1>"
// and "</name>".
class CRecorder
{
public:
    // Counts itself in the recorder's liveHandlers from construction to destruction, so a test can
    // tell whether handlers handed to the parser have been deleted.
    class CBegin : public Morvo::AppEngine::IBeginElementHandler
    {
    public:
        CBegin(CRecorder& owner, std::string name, bool result)
            : m_owner(owner), m_name(std::move(name)), m_result(result)
        {
            ++m_owner.liveHandlers;
        }
        ~CBegin() override { --m_owner.liveHandlers; }
        bool Execute(const IConstNamedAttributes& attributes) override
        {
            // The event is stored before the preset result is returned, so a handler told to fail
            // still leaves its tag in the list.
            m_owner.events.push_back("<" + Describe(m_name.c_str(), attributes) + ">");
            return m_result;
        }

    private:
        CRecorder& m_owner;
        std::string m_name;
        bool m_result;
    };

    // Reports success whatever happens and does not take part in liveHandlers.
    class CEnd : public Morvo::AppEngine::IEndElementHandler
    {
    public:
        CEnd(CRecorder& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
        bool Execute() override
        {
            m_owner.events.push_back("</" + m_name + ">");
            return true;
        }

    private:
        CRecorder& m_owner;
        std::string m_name;
    };

    // Hands the parser two newly allocated handlers and keeps no pointer to them. The result
    // applies to the begin tag only.
    void Register(CSkinParser& parser, const char* name, bool result = true)
    {
        parser.RegisterBeginElementHandler(name, new CBegin(*this, name, result));
        parser.RegisterEndElementHandler(name, new CEnd(*this, name));
    }

    std::vector<std::string> events;
    // Begin handlers now alive; end handlers are not counted.
    int liveHandlers = 0;
};

// A begin handler that runs a function and succeeds.
class CCall : public Morvo::AppEngine::IBeginElementHandler
{
public:
    explicit CCall(std::function<void()> function) : m_function(std::move(function)) {}
    bool Execute(const IConstNamedAttributes&) override
    {
        m_function();
        return true;
    }

private:
    std::function<void()> m_function;
};

// An end handler that runs a function and succeeds.
class CEndCall : public Morvo::AppEngine::IEndElementHandler
{
public:
    explicit CEndCall(std::function<void()> function) : m_function(std::move(function)) {}
    bool Execute() override
    {
        m_function();
        return true;
    }

private:
    std::function<void()> m_function;
};

// Collects what a replay feeds into a dispatch, as CRecorder writes it.
class CEventHandler : public Morvo::AppEngine::IParserElementHandler
{
public:
    bool BeginElement(const char* name, Morvo::Containers::INamedAttributes& attributes) override
    {
        events.push_back("<" + Describe(name, attributes) + ">");
        return true;
    }
    bool EndElement(const char* name) override
    {
        events.push_back("</" + std::string(name) + ">");
        return true;
    }

    std::vector<std::string> events;
};

// A parser over an in-memory log, with a recorder for the usual elements.
class ParserTest : public ::testing::Test
{
protected:
    ParserTest() : m_parser(m_log)
    {
        // An element outside this list leaves no event unless the test registers it too.
        for (const char* name : {"SKIN", "MODEL", "KNOB", "PARAM", "GROUP"})
            m_recorder.Register(m_parser, name);
    }

    // "E: text", "W: text", "I: text" in the order logged.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (int i = 0; i < m_log.GetEntryCount(); ++i)
        {
            const auto& entry = m_log.GetEntry(i);
            // Type 0 becomes "E: ", type 1 "W: " and every other type "I: ".
            const char* type = entry.type == 0 ? "E: " : entry.type == 1 ? "W: " : "I: ";
            messages.push_back(type + std::string(entry.text.GetString()));
        }
        return messages;
    }

    int Count(int type) const { return m_log.GetMessagesCount(type); }

    // Must stay declared before m_parser: members are built in declaration order, and the parser
    // receives the log in its constructor.
    Morvo::CoreUtilities::CMemMessageLog m_log;
    CSkinParser m_parser;
    CRecorder m_recorder;
};

// A parser test with a fresh temporary folder (a trailing '/' on m_root).
class ParserFilesTest : public ParserTest
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string,
        // which afterwards holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "morvo-skin-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern + "/";
    }

    void TearDown() override
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    std::string PathOf(const std::string& name) const { return m_root + name; }

    // Creates the folders in between, so a name such as "sub/a.xml" works. Binary mode keeps line
    // ends as given, and the temporary stream closes at the end of its statement, so the content
    // is on disk when the method returns.
    void WriteFile(const std::string& name, const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
        std::ofstream(PathOf(name), std::ios::binary) << content;
    }

    std::string m_root;
};

} // namespace SkinTest
