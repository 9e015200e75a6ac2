#pragma once

#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/CAudioStreams.h"

#include <memory>
#include <optional>

namespace Morvo::Audio::DSP
{

// Frames [first, first + count) of a block as a block of its own, for a
// caller that runs one host block in pieces: views over the block's
// streams, every other field the block's, but the MIDI input, which only
// the piece at frame 0 carries (its time stamps count from the block's
// start, as a target keeps them). Reserve allocates; Cut does not, and its
// views hold until the next Cut.
class CBlockSlicer
{
public:
    // Room for blocks of up to `inputs` input and `outputs` output streams.
    void Reserve(int inputs, int outputs);
    // Whether Cut has room for the block's streams.
    bool Fits(const CProcessBlock& block) const;
    // Needs Fits and 0 <= first, count >= 0, first + count at most the
    // block's frames; a stream shorter than that reads its own frames only.
    CProcessBlock Cut(const CProcessBlock& block, int first, int count);

private:
    std::unique_ptr<CAudioStream[]> m_inputs;
    std::unique_ptr<CAudioStream[]> m_outputs;
    int m_inputsCapacity = 0;
    int m_outputsCapacity = 0;
    std::optional<CAudioStreams> m_inputsView;
    std::optional<CAudioStreams> m_outputsView;
};

} // namespace Morvo::Audio::DSP
