// What hosts send beside audio: MIDI in and out, and the transport.
#include "Checks.h"

#include "CTransportModel.h"

#include <cmath>
#include <limits>

namespace VandrelHost::Checks
{

namespace
{

// Feeds a plug-in random MIDI and changing transport states while it renders a test signal, and
// fails when rendering breaks, the output is faulty or the MIDI sent back is malformed. Both
// checks use a fresh instance per rate and draw their random material before RunOnAudioThread, so
// the audio thread replays prepared data. Within a block the events or the transport go in first,
// then come buffers.Prepare, RenderBlock and buffers.Fault. Failures are recorded in the shared
// context; a return inside the lambda leaves just the lambda, so the code after it asks
// context.Failed() before the next rate.
constexpr int kBlock = 512;

// Zero-initialised, so data bytes beyond length stay 0. packet.data has to hold the whole list;
// the callers here pass two or three bytes.
RTKMIDIPacket Packet(uint32_t time, std::initializer_list<uint8_t> bytes)
{
    RTKMIDIPacket packet{};
    packet.time = time;
    packet.length = uint32_t(bytes.size());
    size_t i = 0;
    for (uint8_t byte : bytes)
        packet.data[i++] = byte;
    return packet;
}

} // namespace

void CheckMIDI(CCheckContext& context)
{
    for (double rate : context.rates)
    {
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, kBlock);
        if (!instance)
            return;
        if (instance->Info().midiIn == 0)
            return context.Skip("the plug-in takes no MIDI");
        CBlockBuffers buffers(*instance, kBlock);
        const CTestSignal signal(rate, int64_t(rate * (context.quick ? 0.3 : 1.0)), 61);
        // Rounded up so that the tail of the signal gets a block too: at 48000 Hz the full run has
        // 48000 frames, and (48000 + 511) / 512 gives 94 blocks, the last reaching past the
        // signal's end.
        const int64_t blocks = (signal.Frames() + kBlock - 1) / kBlock;
        // Drawn before the audio thread starts: a few events in most blocks,
        // 3000 in one.
        std::vector<std::vector<RTKMIDIPacket>> perBlock(static_cast<size_t>(blocks));
        // The event count is drawn once as the inner loop starts; a draw of 0 leaves the block
        // without random events. Times are drawn independently, so the packets of a block are not
        // sorted by time.
        for (auto& packets : perBlock)
            for (int k = context.RandomInt(0, 6); k > 0; --k)
            {
                const uint32_t time = uint32_t(context.RandomInt(0, kBlock - 1));
                const uint8_t channel = uint8_t(context.RandomInt(0, 15));
                // Data bytes stop at 127 because MIDI keeps the top bit for status bytes.
                const uint8_t a = uint8_t(context.RandomInt(0, 127)), b = uint8_t(context.RandomInt(0, 127));
                // The high half of the status byte names the message, the low half the channel:
                // 0xB0 control change, 0xC0 program change, 0x90 note on, 0x80 note off. A program
                // change carries one data byte, so its packet is two bytes long. Notes on and off
                // are unrelated draws, so a note off need not match a sounding note.
                switch (context.RandomInt(0, 3))
                {
                case 0:
                    packets.push_back(Packet(time, {uint8_t(0xB0 | channel), a, b}));
                    break;
                case 1:
                    packets.push_back(Packet(time, {uint8_t(0xC0 | channel), a}));
                    break;
                case 2:
                    packets.push_back(Packet(time, {uint8_t(0x90 | channel), a, b}));
                    break;
                default:
                    packets.push_back(Packet(time, {uint8_t(0x80 | channel), a, 0}));
                    break;
                }
            }
        // The flood comes on top of the random events of the middle block. Its times spread
        // evenly: i * 512 / 3000 puts five or six packets on a frame and ends at 2999 * 512 / 3000
        // = 511, still inside the block.
        auto& flood = perBlock[size_t(blocks / 2)];
        for (int i = 0; i < 3000; ++i)
            flood.push_back(
                Packet(uint32_t(i * kBlock / 3000), {uint8_t(0xB0 | (i & 15)), uint8_t(i & 127), 64}));
        std::vector<RTKMIDIPacket> out(RTK_MIDI_OUT_PACKETS);
        RunOnAudioThread(
            [&]
            {
                for (int64_t b = 0; b < blocks && !context.Failed(); ++b)
                {
                    const auto& packets = perBlock[size_t(b)];
                    ArmedKitCall(context, "queueMIDI", b == 0, [&] { return instance->QueueMIDI(packets); });
                    buffers.Prepare(signal, b * kBlock, kBlock);
                    if (!RenderBlock(context, *instance, buffers, kBlock, b == 0, rate))
                        return;
                    if (const std::string fault = buffers.Fault(kBlock, context.MainOutputs()); !fault.empty())
                        return context.FailAt(rate, kBlock,
                                              fault + " with MIDI in block " + std::to_string(b));
                    // One read returns at most out.size() packets, so a full read may leave more
                    // behind and is repeated; a shorter one, 0 included, ends the loop. Stopping
                    // after one read could carry packets over into the check of a later block.
                    for (;;)
                    {
                        const int32_t got = ArmedKitCall(
                            context, "readMIDIOut", b == 0,
                            [&] { return instance->ReadMIDIOut(out.data(), int32_t(out.size())); });
                        // The time is a frame offset within the block just rendered, so 511 is the
                        // last valid one. The comparison is unsigned: an offset that went negative
                        // appears as a huge value and fails as well.
                        for (int32_t i = 0; i < got; ++i)
                            if (out[size_t(i)].length > 4 || out[size_t(i)].time >= uint32_t(kBlock))
                                return context.FailAt(rate, kBlock,
                                                      "MIDI out packet of length " +
                                                          std::to_string(out[size_t(i)].length) +
                                                          " at time " + std::to_string(out[size_t(i)].time) +
                                                          " in a block of " + std::to_string(kBlock));
                        if (got < int32_t(out.size()))
                            break;
                    }
                }
            });
        if (context.Failed())
            return;
    }
}

void CheckTransport(CCheckContext& context)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double rate : context.rates)
    {
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, kBlock);
        if (!instance)
            return;
        CBlockBuffers buffers(*instance, kBlock);
        const CTestSignal signal(rate, int64_t(rate * (context.quick ? 0.3 : 1.0)), 71);
        // Each phase: valid bits, playing or stopped, loop; then random
        // nonsense that hosts send too.
        struct SPhase
        {
            uint32_t mask;
            bool stopped, loop;
            double tempo;
            int32_t num, den;
        };
        // The columns are mask, stopped, loop, tempo, num and den. The fixed rows cover plain
        // playback, the same values with no valid bit set, a stopped transport and a running loop.
        std::vector<SPhase> phases = {{CTransportModel::kAllValid, false, false, 120, 4, 4},
                                      {0, false, false, 120, 4, 4},
                                      {CTransportModel::kAllValid, true, false, 90, 6, 8},
                                      {CTransportModel::kAllValid, false, true, 140, 7, 8}};
        for (int i = 0; i < 6; ++i)
        {
            const double tempos[] = {0.0, nan, -60.0, 1e9, 120.0};
            // The mask keeps the random bits within those CTransportModel defines. The numerator
            // can come out as -1 or 0 and the denominator as 0. Braced initialisers are evaluated
            // left to right, so the draws keep a fixed order.
            phases.push_back({uint32_t(context.random()) & CTransportModel::kAllValid,
                              context.RandomUnit() < 0.5, context.RandomUnit() < 0.5,
                              tempos[context.RandomInt(0, 4)], context.RandomInt(-1, 13),
                              context.RandomInt(0, 16)});
        }
        // The ten phases share the signal: at 48000 Hz the full run has 48000 / 512 = 93 whole
        // blocks, so 9 per phase. The lower bound of 1 gives each phase a block however short the
        // signal is.
        const int64_t perPhase = std::max<int64_t>(1, signal.Frames() / kBlock / int64_t(phases.size()));
        RunOnAudioThread(
            [&]
            {
                // Runs on across the phases, so the signal continues without a jump while the
                // transport settings change abruptly.
                int64_t b = 0;
                for (const SPhase& phase : phases)
                {
                    // Built anew for each phase, so nothing set for the previous one carries over.
                    CTransportModel model;
                    model.SetSampleRate(rate);
                    model.SetValidMask(phase.mask);
                    model.SetTempo(phase.tempo);
                    model.SetMeter(phase.num, phase.den);
                    model.SetStopped(phase.stopped, phase.stopped ? -1000 : 0);
                    // With the loop on, the bounds are 960000 and 3840000; with it off the model
                    // is given -5 and 0, a negative start.
                    model.SetLoop(phase.loop, phase.loop ? 960000 : -5, phase.loop ? 4 * 960000 : 0);
                    for (int64_t k = 0; k < perPhase && !context.Failed(); ++k, ++b)
                    {
                        const RTKTransport transport = model.ForBlock(b * kBlock);
                        ArmedKitCall(context, "setTransport", b == 0,
                                     [&]
                                     {
                                         instance->SetTransport(transport);
                                         return true;
                                     });
                        buffers.Prepare(signal, b * kBlock, kBlock);
                        if (!RenderBlock(context, *instance, buffers, kBlock, b == 0, rate))
                            return;
                        if (const std::string fault = buffers.Fault(kBlock, context.MainOutputs());
                            !fault.empty())
                            return context.FailAt(rate, kBlock,
                                                  fault + " under transport phase with mask " +
                                                      std::to_string(phase.mask));
                    }
                }
            });
        if (context.Failed())
            return;
    }
}

} // namespace VandrelHost::Checks
