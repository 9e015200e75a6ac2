/*
 * Describes the product to the host as a group of effect types. CreateRTASProcessGroup gathers the
 * product's data from the hooks and builds the group, whose constructor sets the maker and
 * composes the names that the group and its types share. CreateEffectTypes then tries every
 * distinct channel configuration in three stem variants and registers a type through AddType for
 * each pair that has stem formats. The extra mono flag has to be set before CreateEffectTypes
 * runs, because it is read there after the regular types are in place.
 */
#include "hosts/rtas/CRTASProcessGroup.h"

#include "core/strings/CCharString.h"
#include "core/strings/ShortenText.h"
#include "core/threads/ModuleWindows.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "hosts/rtas/CRTASEffectProcess.h"
#include "hosts/rtas/HostIOConfiguration.h"
#include "hosts/rtas/RTASProduct.h"
#include "rtaskit/CEffectTypeRTAS.h"
#include "rtaskit/StemFormats.h"

#include <algorithm>
#include <new>

namespace MorvoExt::RTASPlugin
{

namespace
{

using Morvo::Audio::DSP::IIOConfiguration;

constexpr int32_t kTypeValue = 6;
constexpr int32_t kTypeProperties[] = {8, 48, 55, 60};
constexpr int32_t kSideChainProperty = 5;
constexpr int32_t kAuxOutputsProperty = 41;
// Variants run from 0 to 2. Ids built as 10 * k + v stay distinct only while there are at most ten
// of them.
constexpr int kVariants = 3;

std::string Shortened(const Morvo::Core::CCharString& text, int length)
{
    Morvo::Core::CCharString result;
    Morvo::CoreUtilities::ShortenText(result, text.GetString(), length, nullptr, true);
    return result.GetString();
}

// As an index the number itself becomes the id; otherwise MakeFourCharCode turns it into a
// four-character code first.
RTASKit::FourCC TypeID(int number, bool asIndex)
{
    return asIndex ? RTASKit::FourCC(number) : RTASKit::FourCC(Morvo::CoreUtilities::MakeFourCharCode(number));
}

// One bus without a stem format rules the whole side out. A side without buses passes, so a
// configuration with buses on one side only is judged by that side alone.
bool BusesSupported(const Morvo::Containers::IConstVector<Morvo::Audio::DSP::IBusInfo>& buses, int variant)
{
    for (int b = 0; b < buses.GetCount(); ++b)
        if (RTASKit::StemFormatOfChannels(buses.Get(b).GetChannelsCount(), variant) == RTASKit::kStemUnsupported)
            return false;
    return true;
}

} // namespace

std::string MakeRTASProductNames(const char* name, const char* shortName)
{
    Morvo::Core::CCharString full(name ? name : "");
    // The form with the leading space has to go first: replacing "(Stereo)" first would leave a
    // trailing space, and "(Mono)" first would leave two spaces before the M. "Gate (Mono)"
    // becomes "Gate M" here but plain "Gate" in the brief name below.
    full.ReplaceAll(" (Stereo)", "");
    full.ReplaceAll("(Stereo)", "");
    full.ReplaceAll(" (Mono)", " M");
    full.ReplaceAll("(Mono)", " M");
    full.ReplaceAll(" (Dual)", " Dual");
    full.ReplaceAll("(Dual)", " Dual");
    // An empty short name counts as a missing one, so the brief lines then come from the full
    // name.
    Morvo::Core::CCharString brief(shortName && *shortName ? shortName : (name ? name : ""));
    brief.ReplaceAll(" (Stereo)", "");
    brief.ReplaceAll("(Stereo)", "");
    brief.ReplaceAll(" (Mono)", "");
    brief.ReplaceAll("(Mono)", "");
    brief.ReplaceAll(" (Dual)", " Dual");
    brief.ReplaceAll("(Dual)", " Dual");
    // Five lines result: the full name shortened for 31, then the brief name for 16, 12, 8 and 4.
    std::string lines = Shortened(full, 31);
    for (const int length : {16, 12, 8, 4})
        lines += '\n' + Shortened(brief, length);
    return lines;
}

int32_t RTASCategoryValue(int category)
{
    // Several categories share a value: 2 and 4 give 8192, 10 and 11 give 2048. Category 9 has no
    // case and falls to 0.
    switch (category) {
    case 1: return 2;
    case 2: return 8192;
    case 3: return 1;
    case 4: return 8192;
    case 5: return 64;
    case 6: return 16;
    case 7: return 8;
    case 8: return 32;
    case 10: return 2048;
    case 11: return 2048;
    default: return 0;
    }
}

bool IsConfigurationSupportedInVariant(const IIOConfiguration& configuration, int variant)
{
    const auto& inputBuses = configuration.GetInputBuses();
    const auto& outputBuses = configuration.GetOutputBuses();
    // The plain channel counts decide only when neither side has buses.
    if (inputBuses.GetCount() == 0 && outputBuses.GetCount() == 0)
        return RTASKit::StemFormatOfChannels(configuration.GetInputs().GetCount(), variant) !=
                   RTASKit::kStemUnsupported &&
               RTASKit::StemFormatOfChannels(configuration.GetOutputs().GetCount(), variant) !=
                   RTASKit::kStemUnsupported;
    return BusesSupported(inputBuses, variant) && BusesSupported(outputBuses, variant);
}

// m_names is computed from the member copy of the product info, so m_productInfo must stay
// declared before m_names in the class.
CRTASProcessGroup::CRTASProcessGroup(RTASKit::FourCC typeCode, RTASKit::ProcessFactory factory,
                                     const Morvo::Audio::DSP::IConstFilterProductInfo& productInfo,
                                     const Morvo::Audio::DSP::IProcessInfo& processInfo, int32_t namesValue,
                                     const Morvo::Audio::Plugin::CAudioPluginOptions& options)
    : m_factory(factory), m_typeCode(typeCode), m_productInfo(productInfo), m_processInfo(processInfo),
      m_typeIdsAsIndices(options.adapterOption3),
      m_names(MakeRTASProductNames(m_productInfo.GetName(), m_productInfo.GetShortName()))
{
    SetMaker(m_productInfo.GetManufacturer(), GetRTASProductHooks().getMakerCode());
    SetProductNames(m_names.c_str(), namesValue);
}

CRTASProcessGroup::~CRTASProcessGroup()
{
    Morvo::System::ReleaseModuleWindows();
}

void CRTASProcessGroup::AddType(RTASKit::FourCC typeId, int32_t inStem, int32_t outStem,
                                const IIOConfiguration& configuration)
{
    auto* type = new RTASKit::CEffectTypeRTAS(typeId, m_typeCode, RTASCategoryValue(m_productInfo.GetCategory()), 1);
    type->SetProductNames(m_names.c_str());
    type->SetTypeValue(kTypeValue);
    for (const int32_t property : kTypeProperties)
        type->AddProperty(property);
    type->SetProcessFactory(m_factory);
    type->SetStemFormats(inStem, outStem, 0);
    // Bus 0 is the main bus and is already expressed by the stem format; only a second input bus,
    // or a second output bus below, adds a property.
    if (configuration.GetInputBuses().GetCount() > 1)
        type->AddProperty(kSideChainProperty);
    if (configuration.GetOutputBuses().GetCount() > 1)
        type->AddProperty(kAuxOutputsProperty);
    AddEffectType(type);
}

void CRTASProcessGroup::CreateEffectTypes()
{
    const auto distinct = Morvo::Audio::DSP::GetSupportedIOConfigurationIndices(m_processInfo);
    // At least 1, so that v * n still separates the variants when the configuration list is empty.
    const int n = std::max(m_processInfo.GetIOConfigurations().GetCount(), 1);
    // A type id is stored in hosts' saved projects: it names the
    // configuration's own index, whatever comes before it in the list.
    int lastNumber = -1;
    const IIOConfiguration* last = nullptr;
    for (int d = 0; d < distinct.GetCount(); ++d) {
        const int k = distinct[d];
        const IIOConfiguration& configuration = Morvo::Audio::DSP::GetIOConfigurationOrDefault(m_processInfo, k);
        int inputs = 0;
        int outputs = 0;
        GetMainChannelCounts(configuration, inputs, outputs);
        for (int v = 0; v < kVariants; ++v) {
            // A skipped variant leaves a gap in the numbers instead of moving the ids that follow.
            if (!IsConfigurationSupportedInVariant(configuration, v))
                continue;
            // With three configurations, k = 1 and v = 2 give 1 + 2 * 3 = 7 as an index and 10 * 1
            // + 2 = 12 otherwise. The index form depends on the length of the list, the other only
            // on k and v.
            const int number = m_typeIdsAsIndices ? k + v * n : 10 * k + v;
            AddType(TypeID(number, m_typeIdsAsIndices), RTASKit::StemFormatOfChannels(inputs, v),
                    RTASKit::StemFormatOfChannels(outputs, v), configuration);
            lastNumber = number;
            last = &configuration;
        }
    }
    // The extra type needs exactly one distinct configuration and at least one type registered
    // above, since it borrows that type's number and configuration.
    if (distinct.GetCount() != 1 || !m_extraMonoType || !last)
        return;
    int inputs = 0;
    int outputs = 0;
    Morvo::Audio::DSP::GetIOConfigurationChannelCounts(Morvo::Audio::DSP::GetDefaultIOConfiguration(m_processInfo),
                                                       inputs, outputs);
    // A default layout of one input and one output is mono already. Otherwise the new id follows
    // the last one used: after variants 0 to 2 of configuration 0 it is number 3. The
    // configuration passed on only decides the side-chain and auxiliary output properties.
    if (inputs != 1 || outputs != 1)
        AddType(TypeID(lastNumber + 1, m_typeIdsAsIndices), 0, 0, *last);
}

RTASKit::CProcessGroup* CreateRTASProcessGroup(RTASKit::ProcessFactory factory)
{
    const SRTASProductHooks& hooks = GetRTASProductHooks();
    const Morvo::Audio::DSP::IConstFilterProductInfo* productInfo = hooks.getProductInfo();
    const Morvo::Audio::DSP::CProcessInfo* processInfo = GetRTASProductProcessInfo();
    if (!productInfo || !processInfo)
        return nullptr;
    const Morvo::Audio::Plugin::CAudioPluginOptions options = hooks.getOptions();
    auto* group = new (std::nothrow)
        CRTASProcessGroup(hooks.getTypeCode(), factory, *productInfo, *processInfo, 1, options);
    if (!group)
        return nullptr;
    // Both settings go in before the group is handed out, as CreateEffectTypes reads the mono
    // flag.
    group->SetExtraMonoType(hooks.hasExtraMonoType());
    group->SetHostOption(options.adapterOption1);
    return group;
}

RTASKit::CEffectProcess* NewRTASEffectProcess()
{
    return new (std::nothrow) CRTASEffectProcess;
}

} // namespace MorvoExt::RTASPlugin
