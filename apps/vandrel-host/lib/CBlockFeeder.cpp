/*
 * Pushes a signal through a plug-in instance block by block. Render either runs the blocks itself
 * or hands their count to a lazily started audio thread and waits for it to fall back to zero.
 * Because the caller is blocked meanwhile, the buffers, position and refusal code need no lock
 * during rendering; the mutex guards only the handover. A refusal is remembered, so later calls
 * fail without rendering.
 */
#include "CBlockFeeder.h"

#include "AudioFiles.h"
#include "CPluginInstance.h"

#include <algorithm>
#include <system_error>

namespace VandrelHost
{

namespace
{
constexpr int kFeederEventBatch = 256;
} // namespace

CBlockFeeder::CBlockFeeder(CPluginInstance& instance, IAudioSource& signal, int blockSize, bool singleThread)
    : m_instance(instance), m_signal(signal), m_singleThread(singleThread)
{
    const SInstanceInfo info = instance.Info();
    m_channels = signal.GetChannels();
    // Never fewer buffers than the signal has channels, since RenderBlock fills one for each;
    // extra inputs stay silent.
    m_inputBuffers = std::clamp(info.inputBuffers, m_channels, RTK_MAX_CHANNELS);
    m_outputBuffers = std::clamp(info.outputBuffers, m_channels, RTK_MAX_CHANNELS);
    // A plug-in limit of 512 cuts a requested 1024 to 512; a limit of zero or less is ignored.
    m_block = std::max(1, std::min(blockSize, info.maxBlockSize > 0 ? info.maxBlockSize : blockSize));
    const size_t block = size_t(m_block);
    m_interleaved.assign(block * size_t(m_channels), 0.0f);
    m_in.assign(size_t(m_inputBuffers), std::vector<float>(block, 0.0f));
    m_out.assign(size_t(m_outputBuffers), std::vector<float>(block, 0.0f));
    // These pointers stay valid only while the buffers are not resized, so their size is fixed
    // from here on.
    for (std::vector<float>& buffer : m_in)
        m_inPointers.push_back(buffer.data());
    for (std::vector<float>& buffer : m_out)
        m_outPointers.push_back(buffer.data());
    m_midiOut.resize(RTK_MIDI_OUT_PACKETS);
    m_events.resize(kFeederEventBatch);
    m_transport.SetSampleRate(signal.GetSampleRate());
}

CBlockFeeder::~CBlockFeeder()
{
    if (!m_thread.joinable())
        return;
    {
        // The flag is set under the mutex so that the thread cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

bool CBlockFeeder::Render(int64_t blocks, std::string& error)
{
    bool rendered = false;
    if (m_singleThread)
    {
        rendered = RenderPending(blocks);
    }
    else
    {
        if (!m_thread.joinable())
        {
            try
            {
                m_thread = std::thread(&CBlockFeeder::AudioThread, this);
            }
            catch (const std::system_error& failure)
            {
                error = std::string("cannot start the audio thread: ") + failure.what();
                return false;
            }
        }
        std::unique_lock lock(m_mutex);
        m_pending = blocks;
        m_wake.notify_one();
        // Waiting releases the mutex, which lets the audio thread wake and take the count.
        m_finished.wait(lock, [this] { return m_pending == 0; });
        rendered = m_refusal == RTK_OK;
    }
    if (!rendered)
        error = "the plug-in refused to render (error " + std::to_string(m_refusal) + ")";
    return rendered;
}

void CBlockFeeder::AudioThread()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stop || m_pending > 0; });
        if (m_stop)
            return;
        const int64_t blocks = m_pending;
        // Unlocked while rendering, so the mutex is not held through plug-in code.
        lock.unlock();
        RenderPending(blocks);
        lock.lock();
        // Cleared even after a refusal, otherwise Render would wait forever; the outcome travels
        // in m_refusal.
        m_pending = 0;
        m_finished.notify_one();
    }
}

bool CBlockFeeder::RenderPending(int64_t blocks)
{
    for (int64_t i = 0; i < blocks; ++i)
        if (m_refusal != RTK_OK || !RenderBlock())
            return false;
    return true;
}

bool CBlockFeeder::RenderBlock()
{
    const int got = m_signalEnded ? 0 : std::max(0, m_signal.Read(m_interleaved.data(), m_block));
    // A short read ends the signal for good. With 1000 frames and blocks of 512, the second read
    // gives 488, the remaining 24 are zeroed and later blocks are silent.
    m_signalEnded = m_signalEnded || got < m_block;
    for (int c = 0; c < m_channels; ++c)
    {
        float* in = m_in[size_t(c)].data();
        for (int f = 0; f < got; ++f)
            in[f] = m_interleaved[size_t(f * m_channels + c)];
        std::fill(in + got, in + m_block, 0.0f);
    }
    m_instance.SetTransport(m_transport.ForBlock(m_position));
    const int32_t result = m_instance.Render(m_inPointers.data(), m_inputBuffers, m_outPointers.data(),
                                             m_outputBuffers, m_block);
    if (result != RTK_OK)
    {
        m_refusal = result;
        return false;
    }
    m_position += m_block;
    // Nobody reads them here, but queues left full would stop the plug-in
    // from sending what comes later.
    m_instance.ReadMIDIOut(m_midiOut.data(), int(m_midiOut.size()));
    // A full batch means more may be waiting; a shorter one means the queue is drained.
    while (m_instance.ReadEvents(m_events.data(), int(m_events.size())) == int(m_events.size()))
    {
    }
    return true;
}

} // namespace VandrelHost
