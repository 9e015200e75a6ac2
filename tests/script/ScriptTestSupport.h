/*
 * Gives script tests an engine whose base API is registered and whose messages go to a log the
 * test can search. A test runs script through m_engine, then checks m_log by error count or by
 * text. The folder fixture builds on this: it redirects the home environment to a temporary tree
 * before the engine is set up, and puts the environment back in TearDown.
 */
#pragma once

#include "core/log/CMemMessageLog.h"
#include "script/CASEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// A set-up engine with its own log.
class ScriptEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is attached first, so that errors from registering the API can reach it too.
        m_engine.SetMessageLog(&m_log);
        ASSERT_TRUE(m_engine.RegisterBaseAPI(nullptr));
    }

    int Errors() const { return m_log.GetMessagesCount(Morvo::Core::IMessageLog::kError); }

    // True when an entry of the type holds the text.
    static bool Logged(const Morvo::CoreUtilities::CMemMessageLog& log, int type, const std::string& text)
    {
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).type == type && std::string(log.GetEntry(i).text.GetString()).find(text) != std::string::npos)
                return true;
        return false;
    }
    bool LoggedError(const std::string& text) const { return Logged(m_log, Morvo::Core::IMessageLog::kError, text); }

    std::string AllMessages() const
    {
        std::string all;
        for (int i = 0; i < m_log.GetEntryCount(); ++i)
            all += std::string(m_log.GetEntry(i).text.GetString()) + "\n";
        return all;
    }

    // Declared ahead of the engine and so destroyed after it: the engine is given a pointer to
    // this log.
    Morvo::CoreUtilities::CMemMessageLog m_log;
    Morvo::AngelScriptEngine::CASEngine m_engine;
};

// A fresh folder as the user's home (with a documents folder "Docs" named in
// the XDG user directories), removed afterwards; the environment is put back.
class ScriptFolderTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "morvo-script-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Links in the temporary path are resolved here, so that PathOf gives the same text as a
        // resolved path.
        m_root = std::filesystem::canonical(pattern).string();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
        {
            const char* value = std::getenv(name);
            // The value is copied, since a later setenv may invalidate the pointer; nullopt
            // records a variable that was not set, which TearDown unsets again.
            m_savedEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::filesystem::create_directories(PathOf("home/.config"));
        std::filesystem::create_directories(PathOf("home/Docs"));
        std::filesystem::create_directories(PathOf("skin"));
        std::filesystem::create_directories(PathOf("outside"));
        setenv("HOME", PathOf("home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        SetDocumentsFolder("$HOME/Docs");
        // Comes last, so that the API is registered with the redirected home already in place.
        ScriptEngineTest::SetUp();
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_savedEnvironment)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    void SetDocumentsFolder(const std::string& folder) const
    {
        std::ofstream(PathOf("home/.config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"" << folder << "\"\n";
    }

    std::string PathOf(const std::string& name) const { return m_root + "/" + name; }

    void WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << content;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream file(PathOf(name), std::ios::binary);
        // A file that can't be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};
