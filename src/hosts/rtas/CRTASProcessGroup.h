#pragma once

#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "plugin/object/CAudioPluginOptions.h"
#include "rtaskit/CProcessGroup.h"

#include <string>

namespace MorvoExt::RTASPlugin
{

// The plug-in definition: the product's maker and names, and one effect
// type per channel layout the effect supports, each with the effect-process
// factory. Built once when the host opens the module.
class CRTASProcessGroup : public RTASKit::CEffectGroupMIDI
{
public:
    // Copies the product info and the process info; the options decide how
    // type ids are formed.
    CRTASProcessGroup(RTASKit::FourCC typeCode, RTASKit::ProcessFactory factory,
                      const Morvo::Audio::DSP::IConstFilterProductInfo& productInfo,
                      const Morvo::Audio::DSP::IProcessInfo& processInfo, int32_t namesValue,
                      const Morvo::Audio::Plugin::CAudioPluginOptions& options);
    // The host closes the module: its windows and window classes go too.
    ~CRTASProcessGroup() override;

    // A product with one layout that is not mono also gets a mono type.
    void SetExtraMonoType(bool extraMonoType) { m_extraMonoType = extraMonoType; }

    void CreateEffectTypes() override;

private:
    void AddType(RTASKit::FourCC typeId, int32_t inStem, int32_t outStem,
                 const Morvo::Audio::DSP::IIOConfiguration& configuration);

    RTASKit::ProcessFactory m_factory;
    RTASKit::FourCC m_typeCode;
    Morvo::Audio::DSP::CFilterProductInfo m_productInfo;
    Morvo::Audio::DSP::CProcessInfo m_processInfo;
    bool m_extraMonoType = false;
    bool m_typeIdsAsIndices;
    std::string m_names;
};

// The lines hosts show for the product, longest first, '\n' between them.
std::string MakeRTASProductNames(const char* name, const char* shortName);
// The host's category value for a product category; 0 for unknown ones.
int32_t RTASCategoryValue(int category);
// Whether every bus (or, without buses, each side) of the configuration has
// a stem format in the variant.
bool IsConfigurationSupportedInVariant(const Morvo::Audio::DSP::IIOConfiguration& configuration, int variant);

// The effect-process factory: a new effect process, or null.
RTASKit::CEffectProcess* NewRTASEffectProcess();
// The definition hook's work: a group from the product hooks whose types
// create their processes with `factory`; null when it cannot be made.
RTASKit::CProcessGroup* CreateRTASProcessGroup(RTASKit::ProcessFactory factory = &NewRTASEffectProcess);

} // namespace MorvoExt::RTASPlugin
