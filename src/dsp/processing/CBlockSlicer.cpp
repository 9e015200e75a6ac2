/*
 * Splits a block into shorter ones without copying samples. Reserve sets aside arrays of stream
 * objects; Cut then points them at the wanted frames of the block's streams and hands out a block
 * that refers to these members. The slicer must therefore outlive the pieces, and Reserve must
 * come before Cut.
 */
#include "dsp/processing/CBlockSlicer.h"

#include <algorithm>

namespace Morvo::Audio::DSP
{

namespace
{
// The view of frames [first, first + count) of `stream`, over `data` (its
// samples, null for none).
void View(CAudioStream& view, const IAudioStream& stream, float* data, int first, int count)
{
    const int stride = stream.GetStride();
    // With stride 0 one sample stands for every frame, so the pointer is not moved by `first`.
    if (!data || stride == 0)
    {
        view.Set(data, data ? count : 0, 0, 0);
        return;
    }
    // A stream of 100 frames cut at 64 for 64 gives 36; one that ends before `first` gives 0 and a
    // null pointer.
    const int frames = std::clamp(stream.GetSize() - first, 0, count);
    view.Set(frames > 0 ? data + static_cast<std::ptrdiff_t>(first) * stride : nullptr, frames * stride, 0, stride);
}
} // namespace

void CBlockSlicer::Reserve(int inputs, int outputs)
{
    // The views point into the arrays replaced below, so they go first. Capacities only grow.
    m_inputsView.reset();
    m_outputsView.reset();
    if (inputs > m_inputsCapacity)
    {
        m_inputs = std::make_unique<CAudioStream[]>(static_cast<size_t>(inputs));
        m_inputsCapacity = inputs;
    }
    if (outputs > m_outputsCapacity)
    {
        m_outputs = std::make_unique<CAudioStream[]>(static_cast<size_t>(outputs));
        m_outputsCapacity = outputs;
    }
}

bool CBlockSlicer::Fits(const CProcessBlock& block) const
{
    return (!block.inputs || block.inputs->GetCount() <= m_inputsCapacity) &&
           (!block.outputs || block.outputs->GetCount() <= m_outputsCapacity);
}

CProcessBlock CBlockSlicer::Cut(const CProcessBlock& block, int first, int count)
{
    CProcessBlock piece = block;
    piece.samplesCount = count;
    if (first > 0)
        piece.midiInput = nullptr;
    if (block.inputs)
    {
        const int streams = block.inputs->GetCount();
        for (int k = 0; k < streams; ++k)
        {
            const IAudioStream& stream = block.inputs->Get(k);
            // The effect only reads its inputs.
            View(m_inputs[k], stream, const_cast<float*>(stream.GetConstData()), first, count);
            m_inputs[k].silent = stream.IsSilent();
        }
        piece.inputs = &m_inputsView.emplace(streams, m_inputs.get(), false);
    }
    if (block.outputs)
    {
        const int streams = block.outputs->GetCount();
        for (int k = 0; k < streams; ++k)
        {
            IAudioStream& stream = block.outputs->Get(k);
            View(m_outputs[k], stream, stream.GetData(), first, count);
            // Slots are reused between cuts, so the flag is set afresh.
            m_outputs[k].silent = false;
        }
        piece.outputs = &m_outputsView.emplace(streams, m_outputs.get(), false);
    }
    return piece;
}

} // namespace Morvo::Audio::DSP
