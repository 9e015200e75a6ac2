/*
 * Runs skin text or a skin file through the real parser and element handler, and lets a test add
 * elements of its own as plain functions. Define stores these functions in maps, and each parse
 * registers all handlers afresh: first the SKIN root, then the handler's own elements, then the
 * test's. A main pass opens the model root when SKIN opens and builds when it closes, while a
 * pre-parse does neither. What happened is read back from the log, through Messages and
 * HasMessage.
 */
#pragma once

#include "../core/threads/TimerFakes.h"
#include "../support/TempFolder.h"

#include "elements/CSkinUIElementsHandler.h"

#include "core/events/TCommand.h"
#include "core/log/CMemMessageLog.h"
#include "gui/resources/CResourcesManager.h"
#include "gui/skin/CGUISkinData.h"
#include "skin/parser/CSkinParser.h"

#include "ws/test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ElementsTest
{

using Morvo::AppEngine::CGUISkinData;
using Morvo::AppEngine::CSkinParser;
using Morvo::AppEngine::CSkinUIElementsHandler;
using Morvo::Containers::IConstNamedAttributes;
using Morvo::CoreUtilities::CMemMessageLog;
using Texts = std::vector<std::string>;
using OpenFunction = std::function<bool(const IConstNamedAttributes&)>;
using CloseFunction = std::function<bool()>;

// An element handler made of a function, for the elements a test defines.
class FunctionOpen : public Morvo::Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
{
public:
    explicit FunctionOpen(OpenFunction function) : m_function(std::move(function)) {}
    bool Execute(const IConstNamedAttributes& attributes) override { return m_function(attributes); }

private:
    OpenFunction m_function;
};

class FunctionClose : public Morvo::Core::TIReturnCommand<bool>
{
public:
    explicit FunctionClose(CloseFunction function) : m_function(std::move(function)) {}
    // The function's result is the handler's result, so a test can make an element fail by
    // returning false.
    bool Execute() override { return m_function(); }

private:
    CloseFunction m_function;
};

// Runs, and logs itself as information when run; counts its deletion.
class LoggedCommand : public Morvo::Core::ICommand
{
public:
    // The log is kept by reference and the counter by pointer, so both must outlive the command.
    // The counter may be null when deletion is of no interest.
    LoggedCommand(Morvo::Core::IMessageLog& log, std::string text, int* deletions = nullptr)
        : m_log(log), m_text(std::move(text)), m_deletions(deletions)
    {
    }
    ~LoggedCommand() override
    {
        if (m_deletions)
            ++*m_deletions;
    }
    void Execute() override { m_log.Log(2, m_text.c_str(), 0); }

private:
    Morvo::Core::IMessageLog& m_log;
    std::string m_text;
    int* m_deletions;
};

// One skin: its data object, parser and handler, with a root element SKIN
// whose close builds it.
class SkinHarness
{
public:
    explicit SkinHarness(Morvo::AppEngine::ISkinUI* parentData = nullptr)
        : data(&timers, &invoker, &lookupLog), parser(log),
          handler(std::make_unique<CSkinUIElementsHandler>(log, parser, data, resources, parentData))
    {
    }

    // Test elements are registered after the handler's own, in the pass
    // asked for; SKIN opens the model root (with the no-open flag) and its
    // close builds.
    bool Parse(const std::string& text, bool preParse = false) { return Run(text, preParse, false); }
    bool ParseFile(const std::string& path) { return Run(path, false, true); }

    void Define(const std::string& name, OpenFunction open, CloseFunction close = nullptr)
    {
        // A second definition under the same name replaces the first. The open function is
        // required: an empty one is stored too, and throws std::bad_function_call when its element
        // is met. An empty close is left out, and leaves any earlier close for that name in place.
        opens[name] = std::move(open);
        if (close)
            closes[name] = std::move(close);
    }
    // An element whose close is one of the handler's close handlers.
    void DefineWithClose(const std::string& name, OpenFunction open, bool (CSkinUIElementsHandler::*close)())
    {
        // The handler's address is taken now, so the handler must not be replaced between this
        // call and the parse.
        CSkinUIElementsHandler* target = handler.get();
        Define(name, std::move(open), [target, close] { return (target->*close)(); });
    }

    Texts Messages(int type) const
    {
        Texts texts;
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).type == type)
                texts.emplace_back(log.GetEntry(i).text.GetString());
        return texts;
    }
    bool HasMessage(int type, const std::string& text) const
    {
        // The whole text has to match, not just a part of it.
        const Texts texts = Messages(type);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Members are built in this order and destroyed in reverse. The logs, timers and invoker come
    // first because data, parser and handler are constructed with them, and the handler goes
    // before the objects it was given.
    CMemMessageLog log;
    CMemMessageLog lookupLog;
    ThreadTest::FakeTimerProvider timers;
    ThreadTest::FakeInvoker invoker;
    CGUISkinData data;
    CSkinParser parser;
    Morvo::GUI::CResourcesManager resources;
    std::unique_ptr<CSkinUIElementsHandler> handler;
    // Read at the start of each run, so it has to be set before Parse or ParseFile is called.
    bool noOpen = false;
    std::map<std::string, OpenFunction> opens;
    std::map<std::string, CloseFunction> closes;

private:
    bool Run(const std::string& source, bool preParse, bool fromFile)
    {
        // Handlers of an earlier run are dropped first, so a main pass does not meet those of the
        // pre-parse before it.
        parser.ResetElementHandlers();
        parser.SetRootElement("SKIN");
        CSkinUIElementsHandler* target = handler.get();
        // In a pre-parse both SKIN handlers answer true at once, without calling OpenModelRoot or
        // Build.
        const bool skipRoot = preParse;
        const bool rootNoOpen = noOpen;
        parser.RegisterBeginElementHandler(
            "SKIN", new FunctionOpen([target, skipRoot, rootNoOpen](const IConstNamedAttributes& attributes)
                                     { return skipRoot || target->OpenModelRoot(attributes, rootNoOpen); }));
        parser.RegisterEndElementHandler(
            "SKIN", new FunctionClose([target, skipRoot] { return skipRoot || target->Build(); }));
        if (preParse)
            handler->RegisterPreParseHandlers();
        else
            handler->RegisterElementHandlers();
        // Each command gets a copy of its function, so the maps stay filled and one definition
        // serves both passes.
        for (const auto& [name, open] : opens)
            parser.RegisterBeginElementHandler(name.c_str(), new FunctionOpen(open));
        for (const auto& [name, close] : closes)
            parser.RegisterEndElementHandler(name.c_str(), new FunctionClose(close));
        return fromFile ? parser.ParseFile(source.c_str()) : parser.ParseMemory(source.c_str());
    }
};

// Every test runs in a window-system session (fonts, images).
struct ElementsFixture : testing::Test
{
    // As a member of the base fixture, the session starts before any member of a derived fixture
    // and ends after the last of them is destroyed.
    ws::test::Session session;
};

// Skin files with their images.
struct TempFolder : TestSupport::TempFolder
{
    TempFolder() : TestSupport::TempFolder("morvo-elements") {}
};

} // namespace ElementsTest
