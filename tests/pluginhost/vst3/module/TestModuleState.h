#pragma once

#include "TestModuleHooks.h"
#include "pluginhost/vst3/abi/IBStream.h"
#include "pluginhost/vst3/abi/IHostApplication.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Morvo::Audio::VST3Host::TestModule
{

class TestComponent;
class TestController;
class TestView;

struct ParameterSetup
{
    TestParameter parameter;
    std::u16string title;
    std::u16string units;
};

// The default factory: a controller class, then a component class naming it.
FactorySetup DefaultFactorySetup();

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
    TestComponent* lastComponent = nullptr;
    FactorySetup factory = DefaultFactorySetup();
    ModuleCounters counters;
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

// Everything left in a stream, read in small pieces.
std::string ReadAllBytes(ABI::IBStream* stream);
bool WriteAllBytes(ABI::IBStream* stream, const std::string& bytes);

// Names a connection peer for the record.
const char* PeerName(const void* self, ABI::IConnectionPoint* other);

// Counts the module's live objects.
struct LiveObject
{
    LiveObject() { ++State().liveObjects; }
    LiveObject(const LiveObject&) = delete;
    ~LiveObject() { --State().liveObjects; }
};

} // namespace Morvo::Audio::VST3Host::TestModule
