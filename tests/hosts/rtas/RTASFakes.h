#pragma once

#include "core/serialization/ISerializable.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/processing/CProcessSettings.h"
#include "hosts/rtas/CRTASEffectProcess.h"
#include "hosts/rtas/RTASProduct.h"
#include "rtaskit/RTKABI.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RTASTests
{

// What the next fake effect looks like.
struct SFakeEffectSetup
{
    // Copied into each effect; stereo 2/2 when null.
    std::shared_ptr<Morvo::Audio::DSP::CProcessInfo> processInfo;
    int inputParams = 2;
    int outputParams = 1;
    // Its state cannot be written.
    bool failWrite = false;
    bool saveState = true;
    std::string productName = "Fake Effect";
};

// A small effect after the setup; counts the initialisations of all fakes.
class CFakeRTASEffect : public Morvo::Audio::DSP::CBaseCoreDSPFilter
{
public:
    explicit CFakeRTASEffect(const SFakeEffectSetup& setup);

    IFilter* Clone() const override;
    const Morvo::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return *m_processInfo; }
    Morvo::Serialization::ISerializable* RequiresProcessingLock() override
    {
        return m_setup.failWrite ? &m_failing : nullptr;
    }
    void Process(const Morvo::Audio::DSP::CProcessBlock& block) override;
    bool ProcessSilence(const Morvo::Audio::DSP::CProcessBlock& block) override;

    // What every fake's blocks went through; onBlock sees each block.
    static int processed;
    static int silentBlocks;
    static std::function<void(const Morvo::Audio::DSP::CProcessBlock&)> onBlock;
    static int initializations;
    static Morvo::Audio::DSP::CProcessSettings lastSettings;
    static double lastRate;

protected:
    void OnInitialize(const Morvo::Audio::DSP::CProcessSettings& settings) override;

private:
    struct CFailingState : Morvo::Serialization::ISerializable
    {
        bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return false; }
        bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }
    };

    SFakeEffectSetup m_setup;
    std::shared_ptr<Morvo::Audio::DSP::CProcessInfo> m_processInfo;
    Morvo::Audio::DSP::CFilterProductInfo m_product;
    CFailingState m_failing;
};

// While it lives, the adapter is built from fakes after the setup instead of
// the product's hooks.
class CFakeProductScope
{
public:
    explicit CFakeProductScope(SFakeEffectSetup setup, bool typeIdsAsIndices = false);
    ~CFakeProductScope();
    CFakeProductScope(const CFakeProductScope&) = delete;
    CFakeProductScope& operator=(const CFakeProductScope&) = delete;
};

// A configuration of channel counts with one bus a side, or of buses.
Morvo::Audio::DSP::CIOConfiguration Channels(int inputs, int outputs);
Morvo::Audio::DSP::CIOConfiguration Buses(std::vector<int> inputs, std::vector<int> outputs);
std::shared_ptr<Morvo::Audio::DSP::CProcessInfo> MakeProcessInfo(
    const std::vector<Morvo::Audio::DSP::CIOConfiguration>& configurations, int defaultIndex = -1);

// The process the last type factory call made (the test's definition hook
// records it).
MorvoExt::RTASPlugin::CRTASEffectProcess* LastProcess();

// The kit's C interface in this process, opened for the test's life.
class CKitHost
{
public:
    CKitHost();
    ~CKitHost();
    CKitHost(const CKitHost&) = delete;
    CKitHost& operator=(const CKitHost&) = delete;

    // A config at 44100 Hz, 512 samples, host counts from the stems.
    static RTKInstanceConfig Config();
    // The type whose input stem is `inStem`; -1 when none.
    int TypeOfStem(int32_t inStem) const;
    // Null when refused.
    RTKInstance* Create(int32_t inStem, const RTKInstanceConfig& config = Config());

    const RTKPlugInAPI* api;

private:
    std::vector<RTKInstance*> m_instances;
};

} // namespace RTASTests
