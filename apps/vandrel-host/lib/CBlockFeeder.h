#pragma once

#include "CTransportModel.h"

#include <rtaskit/RTKABI.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VandrelHost
{

class CPluginInstance;
class IAudioSource;

// Feeds a signal through an instance a few blocks at a time on an audio
// thread of its own, which lives as long as this object, so a host can
// render between pumps of its main thread as a real host's audio runs
// beside its user interface. Silence follows the end of the signal. The
// instance's main channels must be the signal's; buffers are made here,
// before the audio thread starts. One calling thread.
class CBlockFeeder
{
public:
    // Everything on the calling thread when `singleThread`.
    CBlockFeeder(CPluginInstance& instance, IAudioSource& signal, int blockSize, bool singleThread = false);
    ~CBlockFeeder();
    CBlockFeeder(const CBlockFeeder&) = delete;
    CBlockFeeder& operator=(const CBlockFeeder&) = delete;

    // Renders `blocks` more blocks and returns once they are done. False
    // with a one-line reason when the plug-in refuses a block (none is
    // rendered after that) or the audio thread cannot start.
    bool Render(int64_t blocks, std::string& error);

    int64_t FramesRendered() const { return m_position; }

private:
    void AudioThread();
    // The pending blocks; false at the first refusal.
    bool RenderPending(int64_t blocks);
    bool RenderBlock();

    CPluginInstance& m_instance;
    IAudioSource& m_signal;
    const bool m_singleThread;
    int m_channels = 0;
    int m_block = 0;
    int m_inputBuffers = 0;
    int m_outputBuffers = 0;
    CTransportModel m_transport;
    std::vector<float> m_interleaved;
    std::vector<std::vector<float>> m_in;
    std::vector<std::vector<float>> m_out;
    std::vector<const float*> m_inPointers;
    std::vector<float*> m_outPointers;
    std::vector<RTKMIDIPacket> m_midiOut;
    std::vector<RTKControlEvent> m_events;
    int64_t m_position = 0;
    bool m_signalEnded = false;
    int32_t m_refusal = RTK_OK;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    int64_t m_pending = 0;
    bool m_stop = false;
};

} // namespace VandrelHost
