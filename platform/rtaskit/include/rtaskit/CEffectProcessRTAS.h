#pragma once

#include "rtaskit/CEffectProcess.h"

#include <vector>

namespace RTASKit
{

// An effect process that renders audio in the host's real-time path.
class CEffectProcessRTAS : public virtual CEffectProcess
{
public:
    // Called on the render thread with at least GetNumInputBuffers() inputs
    // and GetNumOutputBuffers() outputs of n samples. Base: copies the main
    // inputs to the outputs and zeroes the rest.
    //
    // SetSampleRate (and anything else that re-initialises) may run on
    // another thread meanwhile. Render never waits for it: the plug-in
    // re-initialises under a lock that render only tries to take, and a
    // block that finds it taken writes silence and calls
    // CountSilencedBlock().
    virtual void RenderAudio(float** inputs, float** outputs, int32_t n);

    // During render the buffer counts of the current call (side chain and
    // auxiliary channels included); outside it what the host must pass.
    int32_t GetNumInputBuffers() const { return m_inRender ? m_callInputs : RequiredInputBuffers(); }
    int32_t GetNumOutputBuffers() const { return m_inRender ? m_callOutputs : RequiredOutputBuffers(); }
    // index: main inputs + 1 when the host has a side chain and (during
    // render) the call's buffers hold it, else 0. connected: the host
    // plugged it in.
    void GetSideChainInput(int32_t* index, bool* connected) const
    {
        const RTKInstanceConfig& config = GetConfiguration();
        if (connected)
            *connected = config.sideChain == 1;
        if (!index)
            return;
        *index = 0;
        if (config.sideChain == 0)
            return;
        const int32_t side = config.sideChainIndex != 0 ? config.sideChainIndex : GetNumInputs() + 1;
        if (!m_inRender || side <= m_callInputs)
            *index = side;
    }

    int32_t GetOutputStemFormat() const;
    // Appends a stem; the kit numbers its first channel after the main
    // outputs and the stems before it. Only during initialisation.
    void AddAuxOutputStem(const CAOSInfo& info);
    const std::vector<CAOSInfo>& GetAuxOutputStems() const { return m_auxStems; }
    int32_t GetNumAuxChannels() const { return m_auxChannels; }

protected:
    CEffectProcessRTAS();

private:
    friend class detail::CKitInstance;

    int32_t RequiredInputBuffers() const
    {
        return GetNumInputs() + (GetConfiguration().sideChain != 0 ? 1 : 0);
    }
    int32_t RequiredOutputBuffers() const { return GetNumOutputs() + m_auxChannels; }

    std::vector<CAOSInfo> m_auxStems;
    int32_t m_auxChannels = 0;
    bool m_inRender = false;
    int32_t m_callInputs = 0;
    int32_t m_callOutputs = 0;
};

} // namespace RTASKit
