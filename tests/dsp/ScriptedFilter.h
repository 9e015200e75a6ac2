/*
 * Provides a filter whose output can be worked out by hand and which records the calls it
 * receives. Audio reaches DoProcess through the base class, or straight from ProcessSilence when
 * `silenceResult` is 0 or 1. A test sets the public fields first, runs blocks, then reads the
 * records, which build up over the object's life and are also copied by Clone.
 */
#pragma once

#include "core/midi/CMIDIEvent.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/midi/IMIDITarget.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/IAudioStream.h"

#include <algorithm>
#include <vector>

namespace DspTests
{

// A block with chosen channel counts, latency and tail: output o is
// factor × input min(o, last) + offset, frame by frame (offset alone without
// inputs). It emits one MIDI event per block and records what it was given.
class ScriptedFilter : public Morvo::Audio::DSP::CBaseCoreDSPFilter
{
public:
    ScriptedFilter(int inputs, int outputs, int latency = 0, int tail = 0) : m_processInfo(inputs, outputs)
    {
        // These belong to the base class, so they can only be assigned in the body, not in the
        // initializer list.
        m_latency = latency;
        m_tailLength = tail;
    }

    IFilter* Clone() const override { return new ScriptedFilter(*this); }
    const Morvo::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    bool HandlesBypass() const override { return handlesBypass; }
    void SetBypass(bool bypassed) override
    {
        // Recorded before the base runs, and recorded even if the state does not change.
        bypassCalls.push_back(bypassed);
        CBaseCoreDSPFilter::SetBypass(bypassed);
    }
    bool ProcessSilence(const Morvo::Audio::DSP::CProcessBlock& block) override
    {
        ++silentBlocks;
        if (silenceResult < 0)
            return CBaseCoreDSPFilter::ProcessSilence(block);
        // Calls the processing step directly, without the base's Process around it, so the block
        // still appears in `blocks` and produces output.
        DoProcess(block);
        return silenceResult != 0;
    }

    float factor = 1.0f;
    float offset = 0.0f;
    bool handlesBypass = false;
    // -1: the base's tail rule; 0 or 1: processes and answers false or true.
    int silenceResult = -1;
    std::vector<bool> bypassCalls;
    // These are copies of the block structures, whose inputs, outputs and MIDI target are
    // pointers; follow them later only while the caller's objects still exist.
    std::vector<Morvo::Audio::DSP::CProcessBlock> blocks;
    int silentBlocks = 0;
    // Both stay at -1 until a block with outputs arrives, which tells "never run" from "run with
    // no channels".
    int inputsSeen = -1;
    int outputsSeen = -1;

protected:
    void DoProcess(const Morvo::Audio::DSP::CProcessBlock& block) override
    {
        blocks.push_back(block);
        // Comes before the check for outputs, so a block without audio outputs still emits its
        // event.
        if (block.midiOutput)
        {
            Morvo::Audio::MIDI::CMIDIEvent event;
            event.GetData()[0] = 0xB0;
            block.midiOutput->ReceiveEvent(event);
        }
        if (!block.outputs)
            return;
        const int inputs = block.inputs ? block.inputs->GetCount() : 0;
        inputsSeen = inputs;
        outputsSeen = block.outputs->GetCount();
        for (int o = 0; o < block.outputs->GetCount(); ++o)
        {
            Morvo::Audio::DSP::IAudioStream& out = block.outputs->Get(o);
            // Extra outputs repeat the last input: with two inputs, output 2 reads input min(2, 1)
            // = 1.
            const Morvo::Audio::DSP::IAudioStream* in =
                inputs > 0 ? &block.inputs->Get(std::min(o, inputs - 1)) : nullptr;
            const float* source = in ? in->GetConstData() : nullptr;
            float* target = out.GetData();
            if (!target)
                continue;
            // Limited by the output's size only; an input that is not silent must hold at least n
            // frames.
            const int n = std::min(block.samplesCount, out.GetSize());
            for (int f = 0; f < n; ++f)
            {
                // `source` is tested first because `in` is null without inputs. A silent stream
                // counts as 0 whatever its buffer holds. With a stride of 2, frame 3 is at index
                // 6.
                const float x = source && !in->IsSilent() ? source[f * in->GetStride()] : 0.0f;
                target[f * out.GetStride()] = factor * x + offset;
            }
        }
    }

private:
    Morvo::Audio::DSP::CFilterProductInfo m_product;
    Morvo::Audio::DSP::CProcessInfo m_processInfo;
};

} // namespace DspTests
