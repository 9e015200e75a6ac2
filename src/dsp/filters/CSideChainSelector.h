#pragma once

#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"

namespace Morvo::Audio::DSP::Filters
{

// Chooses what travels on the side-chain bus. Two buses a side, "Main" and
// "Aux", of N channels each: the main input always reaches the main output;
// the aux output carries the aux input when "Side Chain" is above 0.5, else a
// copy of the main input. The selection changes only at block boundaries.
class CSideChainSelector : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
    };

    CSideChainSelector();
    explicit CSideChainSelector(const CSettings& settings);
    CSideChainSelector(const CSideChainSelector& other);

    IFilter* Clone() const override { return new CSideChainSelector(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The base's, kept so that a bypass manager may pass a switched-off one
    // its silence cheaply.
    bool ProcessSilence(const CProcessBlock& block) final
    {
        return CBaseCoreDSPFilter::ProcessSilence(block);
    }

    // True: the aux input feeds the aux output.
    bool IsAuxSelected() const { return m_auxSelected; }

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void OnInitialize(const CProcessSettings& settings) override;
    void DoProcess(const CProcessBlock& block) override;

private:
    // Channels a bus in the chosen configuration: it changes only at
    // Initialize, and asking the configuration showed at small blocks.
    int BusChannels() const;

    CProcessInfo m_processInfo;
    int m_busChannels = 0;
    bool m_auxSelected = false;
};

} // namespace Morvo::Audio::DSP::Filters
