#pragma once

#include "../../core/threads/TimerFakes.h"

#include "core/log/CMemMessageLog.h"
#include "script/CASEngine.h"
#include "script/model/CASAppScriptEngine.h"
#include "skin/model/CSkinModel.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AppScriptTest
{

using Strings = std::vector<std::string>;

// A skin model read by the model reader, which gives it the default script
// engine, with a log for the reader and one for the lookups.
class AppScriptFixture : public ::testing::Test
{
protected:
    AppScriptFixture() : m_model(&m_timers, &m_invoker, &m_lookupLog), m_parser(m_log)
    {
        m_reader = std::make_unique<Morvo::AppEngine::CSkinModelFactory>(m_log, m_parser, m_model, nullptr);
    }

    // Reads a MODEL holding `body` in both passes and builds it.
    bool Read(const std::string& body)
    {
        const std::string text = "<MODEL id=\"m\">" + body + "</MODEL>";
        // The engine exists before the build even without any script.
        EXPECT_NE(m_model.GetScriptEngine(), nullptr);
        return m_reader->ParseMemory(text.c_str(), true);
    }

    Morvo::AppEngineAngelScript::CASAppScriptEngine* Engine() const
    {
        return dynamic_cast<Morvo::AppEngineAngelScript::CASAppScriptEngine*>(
            m_model.GetScriptEngineIfCreated());
    }

    // Runs code in the engine's module with a log of its own; the texts of
    // its script exceptions and compile errors end up in m_runLog.
    bool Run(const std::string& code)
    {
        return Engine() && Engine()->GetEngine().ExecuteString(code.c_str(), &m_runLog);
    }

    // The value an expression gives as a double.
    double Evaluate(const std::string& expression)
    {
        double value = -12345.0;
        if (Engine())
            Engine()->GetEngine().EvaluateString(expression.c_str(), &value, AngelScript::asTYPEID_DOUBLE,
                                                 &m_runLog);
        return value;
    }

    static Strings Texts(const Morvo::CoreUtilities::CMemMessageLog& log, int type)
    {
        Strings texts;
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).type == type)
                texts.emplace_back(log.GetEntry(i).text.GetString());
        return texts;
    }
    bool RunLogHolds(const std::string& text) const
    {
        for (int i = 0; i < m_runLog.GetEntryCount(); ++i)
            if (std::string(m_runLog.GetEntry(i).text.GetString()).find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string RunLog() const
    {
        std::string all;
        for (int i = 0; i < m_runLog.GetEntryCount(); ++i)
            all += std::string(m_runLog.GetEntry(i).text.GetString()) + "\n";
        return all;
    }
    double ParamValue(const char* id) { return m_model.GetObjects().GetParam(id, false)->GetValue(); }

    Morvo::CoreUtilities::CMemMessageLog m_log;
    Morvo::CoreUtilities::CMemMessageLog m_lookupLog;
    Morvo::CoreUtilities::CMemMessageLog m_runLog;
    ThreadTest::FakeTimerProvider m_timers;
    ThreadTest::FakeInvoker m_invoker;
    Morvo::AppEngine::CSkinModel m_model;
    Morvo::AppEngine::CSkinParser m_parser;
    std::unique_ptr<Morvo::AppEngine::CSkinModelFactory> m_reader;
};

} // namespace AppScriptTest
