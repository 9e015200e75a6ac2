/*
 * Supplies a skin model read from text, fake hosted plug-ins and a hand-pumped invoker, so that
 * the load action can run without a GUI or a real module. A test calls Make to build and connect
 * an action, puts a plug-in into the slot with Load and links controls with SetTable. Hosted
 * parameters notify on the thread that moves them; what the action posts in answer waits in
 * CPumpedInvoker until Pump. The model, the connect object and the factory all refer to other
 * fixture members, so the declaration order of those members matters.
 */
#pragma once

#include "../../core/threads/TimerFakes.h"

#include "core/containers/CNamedAttributes.h"
#include "core/containers/RefCountItem.h"
#include "core/events/CCapture.h"
#include "core/log/CMemMessageLog.h"
#include "core/threads/CMTEventProvider.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/CAudioPluginPropertyValue.h"
#include "pluginhost/common/CParamsMappingTable.h"
#include "pluginhost/ui/CLoadAudioPluginAction.h"
#include "pluginhost/ui/CLoadAudioPluginActionFactory.h"
#include "skin/model/CSkinModel.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelFactory.h"
#include "skin/reader/IAppModelConnect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace PluginHostUiTests
{

using Morvo::Audio::PluginHost::CLoadAudioPluginAction;
using Morvo::Audio::PluginHost::CParamsMappingTable;
using Morvo::DataModel::ICaptureParam;
using Morvo::DataModel::ICaptureString;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The model thread's invoker: commands posted from any thread wait until the
// test pumps them on the thread that built it.
class CPumpedInvoker : public Morvo::System::IThreadInvoker
{
public:
    // Runs the command at once on the calling thread, even when that is not the model thread.
    bool Send(Morvo::Core::ICommand* command, bool owned) override
    {
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    // Ownership travels with the command: an owned one is deleted after its run or by the
    // destructor, while one that is not owned must stay alive until it has been pumped.
    bool Post(Morvo::Core::ICommand* command, bool owned) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(command, owned);
        return true;
    }
    bool IsOnThread() const override { return std::this_thread::get_id() == m_thread; }

    // Runs what is queued, then what those runs post, until nothing is
    // left; a thread that keeps posting ends it after a bounded number of
    // rounds instead of holding the test here for ever.
    int Pump()
    {
        int runs = 0;
        // A round takes the whole queue, so a command that posts one successor costs one more
        // round. Whatever is posted during the last round stays queued.
        for (int round = 0; round < 1000; ++round)
        {
            std::deque<std::pair<Morvo::Core::ICommand*, bool>> batch;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    break;
                // The batch is taken under the lock but run outside it, because a command may call
                // Post, which locks the same non-recursive mutex and would deadlock.
                batch.swap(m_queue);
            }
            for (auto& [command, owned] : batch)
            {
                command->Execute();
                if (owned)
                    delete command;
                ++runs;
            }
        }
        // Counts commands and not rounds; 0 means that nothing was waiting.
        return runs;
    }
    int Queued()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_queue.size());
    }

    // Commands left over are deleted without being run. No lock is taken, so other threads must
    // have stopped posting by now.
    ~CPumpedInvoker() override
    {
        for (auto& [command, owned] : m_queue)
            if (owned)
                delete command;
    }

private:
    // The thread that builds the invoker counts as the model thread, so the fixture has to be
    // constructed on it.
    std::thread::id m_thread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::deque<std::pair<Morvo::Core::ICommand*, bool>> m_queue;
};

// A hosted parameter that fires from whatever thread moves it, like a
// hosted plug-in's own.
class CHostedParam : public virtual ICaptureParam
{
public:
    CHostedParam(const char* name, double min, double max)
    {
        m_info.SetName(name);
        m_info.SetMin(min);
        m_info.SetMax(max);
        // Starts at the minimum without notifying; no listener can exist yet.
        m_value = min;
    }
    double GetValue() const override { return m_value.load(); }
    // Stores before it notifies, so a listener that reads GetValue does not see the older value.
    // Nothing is clamped to the range, and setting an equal value notifies again.
    void SetValue(double value) override
    {
        m_value = value;
        m_valueChanged.Notify();
    }
    const Morvo::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    Morvo::Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_begun; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &m_ended; }
    bool IsCapturing() const override { return m_capturing.load(); }
    // The flag changes before the event, so listeners to the begin event find IsCapturing true and
    // those to the end event find it false. Captures are not counted: one EndCapture ends several
    // begins.
    void BeginCapture() override
    {
        m_capturing = true;
        m_begun.Notify();
    }
    void EndCapture() override
    {
        m_capturing = false;
        m_ended.Notify();
    }
    // One listener on any of the three events is enough, so false proves that an action has let go
    // of the parameter completely.
    bool HasListeners() const
    {
        return m_valueChanged.HasListeners() || m_begun.HasListeners() || m_ended.HasListeners();
    }

private:
    Morvo::DataModel::Objects::CParamInfo m_info;
    // Atomic because a test thread writes while the model thread may read.
    std::atomic<double> m_value{0.0};
    std::atomic<bool> m_capturing{false};
    // The multithreaded provider is needed as listeners come and go on the model thread while
    // another thread notifies. Mutable, since the const getters hand out non-const pointers.
    mutable Morvo::System::CMTEventProvider m_valueChanged;
    mutable Morvo::System::CMTEventProvider m_begun;
    mutable Morvo::System::CMTEventProvider m_ended;
};

// A processor with `count` parameters "P0"... ranging 0..10 and a bypass
// switch of its own.
class CHostedProcessor : public Morvo::Audio::Plugin::IAudioProcessor
{
public:
    explicit CHostedProcessor(int count)
    {
        for (int i = 0; i < count; ++i)
            m_params.items.push_back(
                std::make_unique<CHostedParam>(("P" + std::to_string(i)).c_str(), 0.0, 10.0));
    }
    // One object answers for both the process info and the input and output configuration.
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const Morvo::Audio::DSP::IIOConfiguration& GetIOConfiguration() const override { return m_processInfo; }
    int GetTailLength() const override { return -1; }
    int GetLatency() const override { return 0; }
    void Initialize(double, const Morvo::Audio::DSP::CProcessSettings&) override {}
    bool Start() override { return true; }
    void Process(const Morvo::Audio::DSP::CProcessBlock&) override {}
    void Reset() override {}
    bool Stop() override { return true; }
    // Counts the calls as well as keeping the state, so a repeated call with the same value can be
    // told from no call.
    bool SetBypass(bool bypassed) override
    {
        ++bypassCalls;
        this->bypassed = bypassed;
        return true;
    }
    bool IsBypassed() const override { return bypassed; }
    Params& GetParams() override { return m_params; }
    const ConstParams& GetConstParams() const override { return m_params; }
    // Does nothing; a parameter here moves only through its own SetValue.
    void SetParamValue(int, double) override {}

    // Gives the concrete type, which the interface hides, so that tests can fire it and ask for
    // its listeners. The index is not checked and must lie in 0..count-1.
    CHostedParam& Param(int index) { return *m_params.items[static_cast<size_t>(index)]; }

    bool bypassed = false;
    int bypassCalls = 0;

private:
    struct CParams : Params
    {
        int GetCount() const override { return static_cast<int>(items.size()); }
        const ICaptureParam& Get(int index) const override { return *items[static_cast<size_t>(index)]; }
        ICaptureParam& Get(int index) override { return *items[static_cast<size_t>(index)]; }
        // Held by pointer because the atomics make a parameter neither copyable nor movable, and
        // so that its address stays fixed while listeners and threads use it.
        std::vector<std::unique_ptr<CHostedParam>> items;
    };

    Morvo::Audio::DSP::CProcessInfo m_processInfo{2, 2};
    CParams m_params;
};

class CHostedPlugin : public Morvo::Audio::Plugin::IAudioPlugin
{
public:
    CHostedPlugin(const char* name, int params) : m_processor(params), m_info("Maker", name) {}

    const Morvo::Audio::DSP::IConstFilterProductInfo& GetInfo() const override { return m_info; }
    Morvo::Audio::Plugin::IAudioProcessor* GetProcessor() override { return &m_processor; }
    // No editor, so showing this plug-in takes the path for plug-ins that lack one.
    Morvo::Audio::Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    const Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IPreset>& GetPresets() override
    {
        return m_presets;
    }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

    // Not part of the interface: tests use it to reach the parameters without a cast.
    CHostedProcessor& Processor() { return m_processor; }

private:
    // With a count of 0 there is no valid index, so callers must check GetCount before Get.
    struct CNoPresets : Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IPreset>
    {
        int GetCount() const override { return 0; }
        const Morvo::Audio::Plugin::IPreset& Get(int) const override { return *null; }
        Morvo::Audio::Plugin::IPreset* null = nullptr;
    };

    CHostedProcessor m_processor;
    Morvo::Audio::DSP::CFilterProductInfo m_info;
    CNoPresets m_presets;
};

// A hosted-plug-in value over a fake plug-in (shared by its copies), or a
// named plug-in that is missing.
class CFakePluginValue : public Morvo::Audio::PluginHost::CAudioPluginPropertyValue
{
public:
    // Holds no plug-in; setting it into the slot is how a test removes the one before.
    CFakePluginValue() = default;
    // Takes `plugin` over; null stands for a missing one.
    explicit CFakePluginValue(Morvo::Audio::Plugin::IAudioPlugin* plugin)
    {
        // Null must not be adopted: without the call the value simply has no plug-in, which is the
        // missing case.
        if (plugin)
            AdoptPlugin(
                new Morvo::Core::MTRefCountItem<Morvo::Audio::Plugin::IAudioPlugin*,
                                                Morvo::Core::OwnedPtr<Morvo::Audio::Plugin::IAudioPlugin>>(
                    plugin));
    }
    CFakePluginValue(const CFakePluginValue&) = default;

    const char* GetTypeId() const override { return "{6C1B2F4E-0D3A-4E57-9C61-5A0B7E2D9F10}"; }
    IDynamicPropertyValue* Clone() const override { return new CFakePluginValue(*this); }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }
    // The same for every plug-in, and so distinct from the product name, which comes from the
    // plug-in's own GetInfo.
    Morvo::Core::CCharString GetPluginName() const override { return "Fake"; }
    void ConnectPreferences(Morvo::Runtime::IDynamicObject*) override {}
    void DisconnectPreferences() override {}
};

// The IAppModelConnect of a model read from a text, with the pumped invoker.
class CTestConnect : public Morvo::AppEngine::IAppModelConnect
{
public:
    // Keeps a reference to the model and a bare pointer to the invoker; both must outlive this
    // object.
    CTestConnect(Morvo::AppEngine::CSkinModel& model, Morvo::System::IThreadInvoker* invoker)
        : m_model(model), m_invoker(invoker)
    {
    }
    Morvo::Runtime::IDynamicObject* GetObject(const char* id) override
    {
        // Hidden ids are checked first, so a test can make an object seem absent without changing
        // the model's text.
        return hidden.count(id) ? nullptr : m_model.GetObjects().GetObject(id);
    }
    Morvo::System::IThreadInvoker* GetThreadInvoker() override { return m_invoker; }
    // Null, so an action connected here gets no timers from its host.
    Morvo::System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    // Ids that seem absent.
    std::set<std::string> hidden;

private:
    Morvo::AppEngine::CSkinModel& m_model;
    Morvo::System::IThreadInvoker* m_invoker;
};

// Counts its runs; `capture` says whether each ran inside the skin's
// capture.
class CCountingCommand : public Morvo::Core::ICommand
{
public:
    void Execute() override
    {
        ++runs;
        // Asked during the run, so the count tells which runs fell between the begin and the end
        // of the capture.
        if (capture && capture->IsCapturing())
            ++runsInCapture;
    }
    // Not owned. While it is null, runs are counted but runsInCapture stays 0.
    const Morvo::Core::IConstCapture* capture = nullptr;
    int runs = 0;
    int runsInCapture = 0;
};

// A skin model with every object the action names: the plug-in slot
// "dsp.input_property3", the mapping property, three controls "c0".."c2"
// (0..1) with name strings and enabled flags, and the strings and flags
// of the slot.
class LoadPluginActionFixture : public ::testing::Test
{
protected:
    LoadPluginActionFixture()
        : m_model(&m_timers, &m_invoker, &m_lookupLog), m_parser(m_readerLog),
          m_reader(m_readerLog, m_parser, m_model, nullptr)
    {
        m_model.GetReferencedObjects()->AddExposedPath("*");
        const char* text =
            "<MODEL id=\"m\">"
            "<PROPERTY id=\"dsp.input_property3\"/><PROPERTY id=\"map\"/>"
            "<PARAM id=\"dsp.sample_rate\" max=\"192000\" default=\"44100\"/>"
            "<PARAM id=\"dsp.max_block_size\" max=\"65536\" default=\"512\"/>"
            "<PARAM id=\"rate2\" max=\"192000\" default=\"48000\"/>"
            "<PARAM id=\"dsp.connected_inputs_count\" max=\"8\" default=\"2\"/>"
            "<PARAM id=\"dsp.connected_outputs_count\" max=\"8\" default=\"2\"/>"
            "<PARAM id=\"dsp.input_busses_count\" max=\"8\" default=\"1\"/>"
            "<PARAM id=\"dsp.output_busses_count\" max=\"8\" default=\"1\"/>"
            "<PARAM id=\"error\" max=\"1\"/><PARAM id=\"loaded\" max=\"1\"/>"
            "<PARAM id=\"bypass\" max=\"1\"/><PARAM id=\"undo\" max=\"1\" default=\"0\"/>"
            "<PARAM id=\"c0\" name=\"Knob 0\" max=\"1\"/><PARAM id=\"c1\" max=\"1\"/><PARAM id=\"c2\" "
            "max=\"1\"/>"
            "<PARAM id=\"e0\" max=\"1\"/><PARAM id=\"e1\" max=\"1\"/><PARAM id=\"e2\" max=\"1\"/>"
            "<STRING id=\"n0\" default=\"Free 0\"/><STRING id=\"n1\" default=\"Free 1\"/>"
            "<STRING id=\"n2\" default=\"Free 2\"/>"
            "<STRING id=\"name\"/><STRING id=\"custom\"/><STRING id=\"message\"/>"
            "</MODEL>";
        // An EXPECT, as googletest's fatal assertions return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(m_reader.ParseMemory(text, false));
        // Entries of type 0 and 1 fail the test with their text; higher types are let pass.
        for (int i = 0; i < m_readerLog.GetEntryCount(); ++i)
            if (m_readerLog.GetEntry(i).type < 2)
                ADD_FAILURE() << m_readerLog.GetEntry(i).text.GetString();
        // The text above declares no such parameter, so it has to come from the model itself.
        Param("alive")->SetValue(1.0);
    }

    ~LoadPluginActionFixture() override
    {
        // All actions disconnect before the first is destroyed. The pump then runs what they had
        // posted while the model and the other members still exist, since members are destroyed
        // after this body.
        for (auto& action : m_actions)
            action->Disconnect();
        m_actions.clear();
        m_invoker.Pump();
    }

    static Attributes FullAttributes()
    {
        // The three lists at the end run in parallel: position 0 stands for c0, n0 and e0,
        // position 1 for c1, n1 and e1.
        return {{"plugin_property_id", "dsp.input_property3"},
                {"plugin_name_string_id", "name"},
                {"plugin_custom_name_string_id", "custom"},
                {"plugin_error_param_id", "error"},
                {"plugin_loaded_param_id", "loaded"},
                {"plugin_bypass_param_id", "bypass"},
                {"track_plugin_undo_param_id", "undo"},
                {"message_string_id", "message"},
                {"param_mapping_property_id", "map"},
                {"mapping_parameters_ids", "c0;c1;c2"},
                {"mapping_parameters_names_strings_ids", "n0;n1;n2"},
                {"mapping_enabled_param_ids", "e0;e1;e2"}};
    }

    // Made by the factory from `attributes`, connected to the model.
    CLoadAudioPluginAction& Make(const Attributes& attributes, bool* connected = nullptr)
    {
        Morvo::Containers::CNamedAttributes map;
        for (const auto& [name, value] : attributes)
            map.SetValue(name.c_str(), value.c_str());
        std::unique_ptr<Morvo::AppEngine::ICustomAction> made(m_factory.Create(map));
        auto* action = dynamic_cast<CLoadAudioPluginAction*>(made.get());
        EXPECT_NE(action, nullptr);
        // The vector becomes the owner under the concrete type, so the first pointer must let go
        // or the action would be deleted twice.
        made.release();
        m_actions.emplace_back(action);
        // Set before Connect, so that messages logged while connecting also land where Errors
        // looks.
        action->SetMessageLog(&m_log);
        const bool result = action->Connect(m_connect);
        // Without the out parameter a failed Connect passes unnoticed here; tests that care must
        // ask for it.
        if (connected)
            *connected = result;
        return *action;
    }

    ICaptureParam* Param(const char* id) { return m_model.GetObjects().GetParam(id, false); }
    ICaptureString* String(const char* id) { return m_model.GetObjects().GetString(id, false); }
    Morvo::DataModel::ICaptureCustomProperty& Property(const char* id)
    {
        // The cast holds only because the id asked for and the type cast to name the same
        // interface; change them together.
        auto* property = reinterpret_cast<Morvo::DataModel::ICaptureCustomProperty*>(
            m_model.GetObjects().GetObject(id)->GetInterface(
                Morvo::Runtime::TTypeTexts<Morvo::DataModel::ICaptureCustomProperty>::Id));
        EXPECT_NE(property, nullptr);
        return *property;
    }
    // A null string reads as empty, so an unset string and an empty one look alike to a test.
    std::string Text(const char* id) { return String(id)->GetValue() ? String(id)->GetValue() : ""; }

    // Puts a new fake plug-in into the slot; it stays the property's.
    CHostedPlugin& Load(const char* name, int params)
    {
        // The returned reference lasts only while some value still holds the plug-in, so after
        // another Load it may be dangling unless the test kept a value of its own.
        auto* plugin = new CHostedPlugin(name, params);
        Property("dsp.input_property3").SetValue(CFakePluginValue(plugin));
        return *plugin;
    }
    void SetTable(std::initializer_list<std::pair<int, int>> entries)
    {
        // An entry's position is the control's and its pair is slot and parameter: {{3, 1}} links
        // c0 to parameter 1 of slot 3. An empty list clears all links.
        CParamsMappingTable table(static_cast<int>(entries.size()));
        int i = 0;
        for (const auto& [plugin, param] : entries)
            table[i++] = CParamsMappingTable::PluginParamIndex(plugin, param);
        Property("map").SetValue(table);
    }
    std::vector<std::pair<int, int>> Table()
    {
        std::vector<std::pair<int, int>> entries;
        const auto* table = dynamic_cast<const CParamsMappingTable*>(
            Property("map").GetValue().GetInterface(CParamsMappingTable::ClassId));
        // Without a table in the property the loop ends at once, so an empty result means either
        // no table or one with no entries.
        for (int i = 0; table && i < table->GetCount(); ++i)
            entries.emplace_back((*table)[i].pluginPropIndex, (*table)[i].paramIndex);
        return entries;
    }
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        // Calling rfind with position 0 can match only at the very start, so this drops errors
        // that begin with the widget prefix and keeps those that merely contain it.
        for (int i = 0; i < m_log.GetEntryCount(); ++i)
            // No widget in a model without a GUI.
            if (m_log.GetEntry(i).type == Morvo::Core::IMessageLog::kError &&
                std::string(m_log.GetEntry(i).text.GetString()).rfind("morvoUI.widget", 0) != 0)
                texts.emplace_back(m_log.GetEntry(i).text.GetString());
        return texts;
    }

    // Separate logs keep reader and lookup messages out of Errors, which reads m_log alone. The
    // model below is built from the timers, the invoker and the lookup log, so these must stay
    // declared above it.
    Morvo::CoreUtilities::CMemMessageLog m_readerLog;
    Morvo::CoreUtilities::CMemMessageLog m_lookupLog;
    Morvo::CoreUtilities::CMemMessageLog m_log;
    ThreadTest::FakeTimerProvider m_timers;
    CPumpedInvoker m_invoker;
    Morvo::AppEngine::CSkinModel m_model;
    Morvo::AppEngine::CSkinParser m_parser;
    Morvo::AppEngine::CSkinModelFactory m_reader;
    CTestConnect m_connect{m_model, &m_invoker};
    // The factory gets this capture and the counting command by reference. Tests that count runs
    // within a capture also point m_modelChanged.capture here.
    Morvo::Core::CCapture m_skinCapture;
    CCountingCommand m_modelChanged;
    Morvo::Audio::PluginHost::CLoadAudioPluginActionFactory m_factory{m_skinCapture, m_modelChanged, nullptr};
    std::vector<std::unique_ptr<CLoadAudioPluginAction>> m_actions;
};

} // namespace PluginHostUiTests
