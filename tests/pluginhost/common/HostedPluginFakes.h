/*
 * Fakes for running hosting code without a real plug-in. CFakeProcessor logs its initialisations,
 * counts blocks and passes them to a test's callback; CFakePlugin owns such a processor and counts
 * its own destruction through a pointer the test supplies. The remaining interface methods give
 * fixed answers. WriteChild is separate and builds the nested objects that the tables and maps
 * read.
 */
#pragma once

#include "core/serialization/CMemDataObject.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"

#include <functional>
#include <vector>

namespace PluginHostTests
{

// A processor whose layout is a default configuration plus a list; it
// records every Initialize and runs `onProcess` for every block.
class CFakeProcessor : public Morvo::Audio::Plugin::IAudioProcessor
{
public:
    // Holds the settings by value, so a test can look at them after the caller's have gone.
    struct Init
    {
        double sampleRate;
        Morvo::Audio::DSP::CProcessSettings settings;
    };

    explicit CFakeProcessor(int inputs = 2, int outputs = 2) : m_processInfo(inputs, outputs) {}
    CFakeProcessor(const Morvo::Audio::DSP::IIOConfiguration& standard, int count,
                   const Morvo::Audio::DSP::CIOConfiguration* configurations, int defaultIndex)
        : m_processInfo(standard, count, configurations, defaultIndex)
    {
    }

    // One CProcessInfo serves as both process info and I/O configuration, so the two answers
    // cannot disagree.
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const Morvo::Audio::DSP::IIOConfiguration& GetIOConfiguration() const override { return m_processInfo; }
    int GetTailLength() const override { return -1; }
    int GetLatency() const override { return 0; }
    void Initialize(double sampleRate, const Morvo::Audio::DSP::CProcessSettings& settings) override
    {
        inits.push_back({sampleRate, settings});
    }
    bool Start() override { return true; }
    void Process(const Morvo::Audio::DSP::CProcessBlock& block) override
    {
        // Counted before the callback, so onProcess sees a number that includes the current block.
        // A test that only counts can leave onProcess empty; the check is needed because calling
        // an empty std::function throws.
        ++blocks;
        if (onProcess)
            onProcess(block);
    }
    void Reset() override {}
    bool Stop() override { return true; }
    bool SetBypass(bool) override { return false; }
    bool IsBypassed() const override { return false; }
    Params& GetParams() override { return m_params; }
    const ConstParams& GetConstParams() const override { return m_params; }
    void SetParamValue(int, double) override {}

    std::vector<Init> inits;
    int blocks = 0;
    std::function<void(const Morvo::Audio::DSP::CProcessBlock&)> onProcess;

private:
    // A count of zero leaves no valid index for Get, which has no element to return.
    struct CNoParams : Params
    {
        int GetCount() const override { return 0; }
        const Morvo::DataModel::ICaptureParam& Get(int) const override { return *null; }
        Morvo::DataModel::ICaptureParam& Get(int) override { return *null; }
        Morvo::DataModel::ICaptureParam* null = nullptr;
    };

    Morvo::Audio::DSP::CProcessInfo m_processInfo;
    CNoParams m_params;
};

// A plug-in around a fake processor, counting its deletions.
class CFakePlugin : public Morvo::Audio::Plugin::IAudioPlugin
{
public:
    // Takes ownership of `processor`, so it must come from new. The counter stays the caller's and
    // has to outlive the plug-in; null means nobody is counting.
    explicit CFakePlugin(CFakeProcessor* processor, int* deletions = nullptr)
        : m_processor(processor), m_deletions(deletions)
    {
    }
    ~CFakePlugin() override
    {
        // From here on a processor pointer kept by a test dangles, so its records must be read
        // before the plug-in is deleted.
        delete m_processor;
        if (m_deletions)
            ++*m_deletions;
    }

    const Morvo::Audio::DSP::IConstFilterProductInfo& GetInfo() const override { return m_info; }
    Morvo::Audio::Plugin::IAudioProcessor* GetProcessor() override { return m_processor; }
    Morvo::Audio::Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    const Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IPreset>& GetPresets() override
    {
        return m_presets;
    }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

private:
    struct CNoPresets : Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IPreset>
    {
        int GetCount() const override { return 0; }
        const Morvo::Audio::Plugin::IPreset& Get(int) const override { return *null; }
        Morvo::Audio::Plugin::IPreset* null = nullptr;
    };

    CFakeProcessor* m_processor;
    int* m_deletions;
    Morvo::Audio::DSP::CFilterProductInfo m_info{"Maker", "Fake"};
    CNoPresets m_presets;
};

// Stores `child`'s values as the nested object `name` of `parent`.
inline void WriteChild(Morvo::Serialization::CMemDataObject& parent, const char* name,
                       const Morvo::Serialization::CMemDataObject& child)
{
    // The writer is a temporary made from the address of `child`, so `child` must be filled before
    // this call.
    parent.WriteObject(name, Morvo::Serialization::CMemDataObjectWriter(&child));
}

} // namespace PluginHostTests
