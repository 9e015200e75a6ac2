/*
 * Supplies the fake effect, the product hooks that create it and an in-process host for the
 * adapter tests. A product scope stores its setup in this file's globals and installs the hooks,
 * which read those globals whenever they are called. The host talks to the plug-in through its C
 * interface, whose process group is given a factory that remembers the newest process. All of this
 * is unsynchronised global state, so scopes must not overlap.
 */
#include "RTASFakes.h"

#include "dsp/descriptions/CParamInfo.h"
#include "dsp/io/CBusInfo.h"
#include "hosts/rtas/CRTASProcessGroup.h"
#include "rtaskit/CProcessGroup.h"

#include <gtest/gtest.h>

namespace RTASTests
{

namespace
{

// Not owned. It is null when the newest process has another type, and it is valid only as long as
// the instance behind it lives.
MorvoExt::RTASPlugin::CRTASEffectProcess* g_lastProcess = nullptr;
SFakeEffectSetup g_setup;
bool g_typeIdsAsIndices = false;

RTASKit::CEffectProcess* NewRecordedProcess()
{
    RTASKit::CEffectProcess* process = MorvoExt::RTASPlugin::NewRTASEffectProcess();
    g_lastProcess = dynamic_cast<MorvoExt::RTASPlugin::CRTASEffectProcess*>(process);
    return process;
}

Morvo::Audio::DSP::IFilter* NewFakeEffect()
{
    return new CFakeRTASEffect(g_setup);
}

const Morvo::Audio::DSP::IConstFilterProductInfo* FakeProductInfo()
{
    // One static object is refilled on each call, so the returned pointer stays the same while its
    // content follows the current setup.
    static Morvo::Audio::DSP::CFilterProductInfo info;
    info = Morvo::Audio::DSP::CFilterProductInfo("Fake Maker", g_setup.productName.c_str(), "1.0", "", "", 5,
                                                 "Fake");
    return &info;
}

Morvo::Audio::Plugin::CAudioPluginOptions FakeOptions()
{
    Morvo::Audio::Plugin::CAudioPluginOptions options;
    options.adapterOption3 = g_typeIdsAsIndices;
    options.saveState = g_setup.saveState;
    return options;
}

const MorvoExt::RTASPlugin::SRTASProductHooks kFakeHooks = {
    &NewFakeEffect,
    &FakeProductInfo,
    &FakeOptions,
    []() -> Morvo::Audio::Plugin::IPluginGUI* { return nullptr; },
    []() -> uint32_t { return RTASKit::MakeFourCC('f', 'a', 'k', 'e'); },
    []() -> uint32_t { return RTASKit::MakeFourCC('o', 'm', 'v', 'r'); },
    []() { return false; },
    []() { return 50.0; },
};

} // namespace

// Static because the tests do not hold the effects themselves: the counts add up over all fakes,
// clones included.
int CFakeRTASEffect::processed = 0;
int CFakeRTASEffect::silentBlocks = 0;
std::function<void(const Morvo::Audio::DSP::CProcessBlock&)> CFakeRTASEffect::onBlock;
int CFakeRTASEffect::initializations = 0;
Morvo::Audio::DSP::CProcessSettings CFakeRTASEffect::lastSettings;
double CFakeRTASEffect::lastRate = 0.0;

// A given process info is shared by pointer among all effects of the setup; without one, each
// effect makes its own 2-in, 2-out info. The setup itself is copied, so a later scope does not
// alter effects that already exist.
CFakeRTASEffect::CFakeRTASEffect(const SFakeEffectSetup& setup)
    : m_setup(setup), m_processInfo(setup.processInfo ? setup.processInfo
                                                   : std::make_shared<Morvo::Audio::DSP::CProcessInfo>(2, 2)),
      m_product("Fake Maker", setup.productName.c_str())
{
    using Morvo::DataModel::Objects::CParamInfo;
    m_paramsInfo.SetCount(setup.inputParams);
    // The last number cycles from 1.0 to 5.0, which sets neighbouring parameters apart: "Param 5"
    // gets 5.0 and "Param 6" gets 1.0 again.
    for (int i = 0; i < setup.inputParams; ++i)
        m_paramsInfo.GetItem(i).Copy(CParamInfo(Morvo::DataModel::Objects::kParamReal, 0.0, 10.0, 1.0 + i % 5,
                                                ("Param " + std::to_string(i + 1)).c_str()));
    m_outputParamsInfo.SetCount(setup.outputParams);
    for (int j = 0; j < setup.outputParams; ++j)
        m_outputParamsInfo.GetItem(j).Copy(CParamInfo(Morvo::DataModel::Objects::kParamReal, -60.0, 0.0, -60.0,
                                                      ("Meter " + std::to_string(j + 1)).c_str()));
}

// The clone is built afresh from the setup, so parameter values changed on this effect are not
// carried over.
Morvo::Audio::DSP::IFilter* CFakeRTASEffect::Clone() const
{
    return new CFakeRTASEffect(m_setup);
}

// The callback runs before the base class handles the block, so it sees the buffers as they
// arrived.
void CFakeRTASEffect::Process(const Morvo::Audio::DSP::CProcessBlock& block)
{
    ++processed;
    if (onBlock)
        onBlock(block);
    CBaseCoreDSPFilter::Process(block);
}

bool CFakeRTASEffect::ProcessSilence(const Morvo::Audio::DSP::CProcessBlock& block)
{
    ++silentBlocks;
    if (onBlock)
        onBlock(block);
    return CBaseCoreDSPFilter::ProcessSilence(block);
}

void CFakeRTASEffect::OnInitialize(const Morvo::Audio::DSP::CProcessSettings& settings)
{
    ++initializations;
    lastSettings = settings;
    lastRate = GetSampleRate();
}

// The setup and counters are in place before the hooks are installed, so a hook can never see the
// previous scope's setup. The last settings and rate are not reset here; they keep their values
// until the next initialisation.
CFakeProductScope::CFakeProductScope(SFakeEffectSetup setup, bool typeIdsAsIndices)
{
    g_setup = std::move(setup);
    g_typeIdsAsIndices = typeIdsAsIndices;
    CFakeRTASEffect::initializations = 0;
    CFakeRTASEffect::processed = 0;
    CFakeRTASEffect::silentBlocks = 0;
    CFakeRTASEffect::onBlock = nullptr;
    MorvoExt::RTASPlugin::SetRTASProductHooks(&kFakeHooks);
}

CFakeProductScope::~CFakeProductScope()
{
    // The callback may capture locals of the test, so it must not outlive the scope.
    CFakeRTASEffect::onBlock = nullptr;
    MorvoExt::RTASPlugin::SetRTASProductHooks(nullptr);
}

Morvo::Audio::DSP::CIOConfiguration Channels(int inputs, int outputs)
{
    return Morvo::Audio::DSP::CIOConfiguration(inputs, outputs);
}

// The first bus on each side gets the main name and the later ones the other: inputs {2, 1} give
// "Input" with 2 channels and "Side" with 1.
Morvo::Audio::DSP::CIOConfiguration Buses(std::vector<int> inputs, std::vector<int> outputs)
{
    std::vector<Morvo::Audio::DSP::CBusInfo> in;
    std::vector<Morvo::Audio::DSP::CBusInfo> out;
    for (const int channels : inputs)
        in.emplace_back(channels, in.empty() ? "Input" : "Side");
    for (const int channels : outputs)
        out.emplace_back(channels, out.empty() ? "Output" : "Aux");
    return Morvo::Audio::DSP::CIOConfiguration(int(in.size()), int(out.size()), in.data(), out.data(), "");
}

std::shared_ptr<Morvo::Audio::DSP::CProcessInfo> MakeProcessInfo(
    const std::vector<Morvo::Audio::DSP::CIOConfiguration>& configurations, int defaultIndex)
{
    return std::make_shared<Morvo::Audio::DSP::CProcessInfo>(int(configurations.size()), configurations.data(),
                                                             defaultIndex);
}

MorvoExt::RTASPlugin::CRTASEffectProcess* LastProcess()
{
    return g_lastProcess;
}

CKitHost::CKitHost() : api(NewPlugIn(RTK_ABI_VERSION))
{
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_EQ(api->moduleOpen(nullptr), RTK_OK);
}

CKitHost::~CKitHost()
{
    // Instances are destroyed before the module closes. A test must not destroy an instance made
    // by Create itself, or it would be destroyed a second time here.
    for (RTKInstance* instance : m_instances)
        api->destroy(instance);
    api->moduleClose();
    g_lastProcess = nullptr;
}

RTKInstanceConfig CKitHost::Config()
{
    // The braces zero the remaining fields, so side chain and MIDI stay off unless a test sets
    // them.
    RTKInstanceConfig config{};
    config.size = sizeof config;
    config.hostReference = 1;
    config.sampleRate = 44100.0;
    config.maxBlockSize = 512;
    config.hostInputs = -1;
    config.hostOutputs = -1;
    return config;
}

int CKitHost::TypeOfStem(int32_t inStem) const
{
    for (int i = 0; i < api->typeCount(); ++i) {
        RTKTypeInfo info{};
        if (api->typeInfo(i, &info) == RTK_OK && info.inStem == inStem)
            return i;
    }
    return -1;
}

RTKInstance* CKitHost::Create(int32_t inStem, const RTKInstanceConfig& config)
{
    // A stem that no type has passes -1 on as the type index; only an instance that was really
    // made is recorded for the destructor.
    RTKInstance* instance = api->create(TypeOfStem(inStem), &config);
    if (instance)
        m_instances.push_back(instance);
    return instance;
}

} // namespace RTASTests

// The definition hook of the test programs: the product's group, whose
// factory records the processes it makes.
RTASKit::CProcessGroup* RTASKit::CreateProcessGroup()
{
    return MorvoExt::RTASPlugin::CreateRTASProcessGroup(&RTASTests::NewRecordedProcess);
}
