#pragma once

#include "dsp/filters/CButterworthFilter.h"
#include "dsp/filters/CCombFilter.h"
#include "dsp/filters/CGain.h"
#include "dsp/filters/CPeakFilter.h"
#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/CShelfFilter.h"
#include "dsp/filters/CSpectrumAnalyzer.h"
#include "dsp/processing/CFilterChain.h"
#include "math/functions/CFunctionsComposition.h"
#include "math/functions/TFunctionsOperation.h"

#include <array>

namespace PluginsFilters
{

// One equaliser section of the effect (before and after the core): a chain
// of gain, low cut, low shelf, three peaks, high shelf, high cut, comb,
// analyser and meter, and its total magnitude response in dB. The blocks
// are members; the chain refers to them without owning them.
class CVandrelEqSection
{
public:
    static constexpr int ResponseMembersCount = 9;

    explicit CVandrelEqSection(int channels);
    // Copies the blocks; the chain starts empty and the response is built
    // over the copy's own blocks, so Fill must follow as for a new section.
    CVandrelEqSection(const CVandrelEqSection& other);
    CVandrelEqSection& operator=(const CVandrelEqSection&) = delete;

    // Adds the blocks to the chain in processing order and publishes their
    // parameters, meter outputs and curves. Called once.
    void Fill();

    Morvo::Audio::DSP::CFilterChain& GetChain() { return m_chain; }
    Morvo::Audio::DSP::Filters::CPeakMeter& GetMeter() { return m_meter; }
    // "Frequency Response (Gain)" of the nine members, in dB.
    const Morvo::Math::IFunction& GetResponse() const { return m_response; }
    // Takes the members' current gain curves again.
    void RebuildResponse();
    // True when any member's gain curve changed; clears their flags.
    bool TakeResponseChange();

private:
    // The nine members, in the product's order.
    std::array<Morvo::Audio::DSP::IFilter*, ResponseMembersCount> ResponseMembers();

    // Declaration order is construction order, not processing order.
    Morvo::Audio::DSP::CFilterChain m_chain;
    Morvo::Audio::DSP::Filters::CGain m_gain;
    Morvo::Audio::DSP::Filters::CButterworthHighPassFilter m_lowCut;
    Morvo::Audio::DSP::Filters::CLowShelfFilter m_lowShelf;
    Morvo::Audio::DSP::Filters::CPeakFilter m_peak1;
    Morvo::Audio::DSP::Filters::CPeakFilter m_peak2;
    Morvo::Audio::DSP::Filters::CPeakFilter m_peak3;
    Morvo::Audio::DSP::Filters::CHighShelfFilter m_highShelf;
    Morvo::Audio::DSP::Filters::CButterworthLowPassFilter m_highCut;
    Morvo::Audio::DSP::Filters::CCombFilter m_comb;
    Morvo::Audio::DSP::Filters::CSpectrumAnalyzer m_analyzer;
    Morvo::Audio::DSP::Filters::CPeakMeter m_meter;
    Morvo::Math::TFunctionsOperation<&Morvo::Math::FunctionsLibrary::Product> m_product;
    Morvo::Math::CFunctionsComposition m_response;
    int m_channels;
};

} // namespace PluginsFilters
