#pragma once

#include "CAutomationLog.h"
#include "COfflineRenderer.h"
#include "CTransportModel.h"

#include <rtaskit/RTKABI.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VandrelHost
{

class CAudioFileWriter;
class CMIDIText;
class CPluginInstance;
class CRenderProgress;
class IAudioSource;

// A control value the host sets while rendering; the block is split there,
// so it applies from that sample on.
struct SAutomationPoint
{
    int64_t sample = 0;
    int control = 0;
    int32_t value = 0;
};

struct SKitRenderJob
{
    // Frames per block, at most the instance's maximum block.
    int blockSize = 512;
    // Everything on the calling thread, for debugging; by default the
    // render runs on an audio thread of its own, as in a real host.
    bool singleThread = false;
    // Drops the first `latency` output frames and feeds as many zero frames
    // at the end, so the output lines up with the input.
    bool compensateLatency = true;
    // Channel 1 feeds the side-chain input, zeros once it ends; at the
    // input's rate. The instance must have a connected side chain.
    IAudioSource* sideChain = nullptr;
    // Scheduled at the input's rate by the renderer.
    CMIDIText* midi = nullptr;
    CTransportModel transport;
    // In sample order.
    std::vector<SAutomationPoint> automation;
    // Published from the audio thread.
    CRenderProgress* progress = nullptr;
    // Called on the calling thread while the audio thread works (about 20
    // times a second) and once at the end.
    std::function<void(int64_t done, int64_t total)> onProgress;
};

// The offline renderer's kit backend: streams a source through a plug-in
// instance into a writer, block by block at the source's rate. Per block
// it sets the due control values, the transport and the MIDI, renders,
// then reads the plug-in's MIDI out and control events, all into buffers
// made before the audio thread starts. The instance's main channels must
// be the source's. The writer is left uncommitted.
class CKitRenderer
{
public:
    enum class EResult
    {
        kOk,
        kPluginFailed, // the plug-in refused a block
        kWriteFailed,
    };

    explicit CKitRenderer(CPluginInstance& instance) : m_instance(instance) {}

    EResult Render(IAudioSource& source, CAudioFileWriter& writer, SKitRenderJob& job, CRenderSummary& summary,
                   std::string& error);

    // The control events the plug-in sent and the MIDI it put out.
    const CAutomationLog& Events() const { return m_events; }
    const std::vector<RTKMIDIPacket>& MIDIOut() const { return m_midiOut; }

private:
    struct SBuffers;
    EResult Run(IAudioSource& source, CAudioFileWriter& writer, SKitRenderJob& job, SBuffers& buffers,
                CRenderSummary& summary);
    bool RenderBlock(SKitRenderJob& job, SBuffers& buffers, int64_t position, int frames);
    void ReadBack(SBuffers& buffers);

    CPluginInstance& m_instance;
    CAutomationLog m_events;
    std::vector<RTKMIDIPacket> m_midiOut;
    int32_t m_refusal = RTK_OK;
};

} // namespace VandrelHost
