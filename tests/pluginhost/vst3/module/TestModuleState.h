#pragma once

#include "TestModuleHooks.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Morvo::Audio::VST3Host::TestModule
{

class TestController;
class TestView;

struct ParameterSetup
{
    TestParameter parameter;
    std::u16string title;
    std::u16string units;
};

// The module's one configuration and record, shared by its objects.
struct TestModuleState
{
    std::vector<ParameterSetup> parameters;
    std::optional<int> parameterCount;
    bool echoPerformEdit = false;
    ABI::ViewRect viewRect{};
    bool getSizeFails = false;
    std::vector<std::string> calls;
    TestController* lastController = nullptr;
    TestView* lastView = nullptr;
    std::atomic<int> liveObjects{0};
    ComponentSetup component;
    ComponentRecord record;
    std::mutex logLock;

    void Log(const char* operation)
    {
        std::lock_guard<std::mutex> lock(logLock);
        calls.emplace_back(operation);
    }
};

TestModuleState& State();

// Counts the module's live objects.
struct LiveObject
{
    LiveObject() { ++State().liveObjects; }
    LiveObject(const LiveObject&) = delete;
    ~LiveObject() { --State().liveObjects; }
};

} // namespace Morvo::Audio::VST3Host::TestModule
