#pragma once

#include "core/containers/Array.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/properties/IConstFilterProperties.h"
#include "dsp/properties/IConstFilterPropertiesVariations.h"
#include "dsp/streams/IAudioStream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Morvo::Audio::DSP::Filters
{

// The frame-by-frame sample driver of the building blocks, with frames of T
// (float or double). Per block it applies the current properties, sets the
// ramps from the parameter variations, then for each frame gathers the
// inputs, lets the frame processor work on the frame, scatters it to the
// outputs and advances the ramps; it ends on the next properties.
//
// The owner (the block) supplies UpdateProperties and, called by name:
// GetVariationOrdersCount() (how many variation orders it ramps),
// SetParamsAt(values, index), ApplyVariation(index) and, for double frames,
// RefreshCoefficients(). The frame processor supplies ProcessFrame(T*).
// Nothing allocates while processing: the arrays follow SetChannelCounts.
template <class T>
class TFrameLoop
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>, "frames of float or double");

public:
    struct CSettings
    {
        int inputsCount = 0;
        int outputsCount = 0;
        // Coefficients are refreshed on frames whose index is a multiple of
        // 2^refreshExponent (taken modulo 32).
        int refreshExponent = 0;
    };

    explicit TFrameLoop(const CSettings& settings)
        : m_refreshMask(static_cast<int32_t>((uint32_t{1} << (settings.refreshExponent & 31)) - 1))
    {
        SetChannelCounts(settings.inputsCount, settings.outputsCount);
    }

    // Kept frame samples stay, new ones are 0.
    void SetChannelCounts(int inputsCount, int outputsCount)
    {
        m_inputsCount = std::max(inputsCount, 0);
        m_outputsCount = std::max(outputsCount, 0);
        m_frame.SetCount(std::max(m_inputsCount, m_outputsCount));
        m_inputData.SetCount(m_inputsCount);
        m_inputStrides.SetCount(m_inputsCount);
        m_inputPositions.SetCount(m_inputsCount);
        m_outputData.SetCount(m_outputsCount);
        m_outputStrides.SetCount(m_outputsCount);
        m_outputPositions.SetCount(m_outputsCount);
    }

    // The streams of one block as bound for a whole-block processor.
    struct CBoundStreams
    {
        const float* const* inputs;
        const int32_t* inputStrides;
        float* const* outputs;
        const int32_t* outputStrides;
        int inputsCount;
        int outputsCount;
        int frames;
    };

    // A sample as the frame loop stores it.
    static float ToSample(T value)
    {
        if constexpr (std::is_same_v<T, float>)
            return value;
        else
        {
            const float sample = static_cast<float>(value);
            return (std::bit_cast<uint32_t>(sample) & 0x7F800000u) == 0 ? 0.0f : sample;
        }
    }

    int GetInputsCount() const { return m_inputsCount; }
    int GetOutputsCount() const { return m_outputsCount; }

    template <class TOwner, class TFrameProcessor>
    void Process(TOwner& owner, TFrameProcessor& processor, const CProcessBlock& block)
    {
        const IConstFilterPropertiesVariations* variations = block.propertiesVariations;
        if (!block.inputs || !block.outputs || block.inputs->GetCount() < m_inputsCount ||
            block.outputs->GetCount() < m_outputsCount)
        {
            // The host commits after the block: a change not applied now
            // would be lost.
            if (variations)
                owner.UpdateProperties(variations->GetNextProperties());
            return;
        }

        int orders = 0;
        if (variations)
        {
            owner.UpdateProperties(variations->GetCurrentProperties());
            const VariationsList& list = variations->GetVariations(kParamsKind);
            orders = std::min(list.GetCount(), static_cast<int>(owner.GetVariationOrdersCount()));
            for (int j = 0; j < orders; ++j)
                owner.SetParamsAt(list.Get(j), j + 1);
        }

        const int frames = BindStreams(*block.inputs, *block.outputs, block.samplesCount);
        // Without ramps a processor may take the whole block in one call:
        // its state then stays in registers between frames.
        if constexpr (requires { processor.ProcessFrames(std::declval<const CBoundStreams&>()); })
        {
            if (orders == 0 && processor.ProcessFrames(CBoundStreams{m_inputData.GetData(), m_inputStrides.GetData(),
                                                                     m_outputData.GetData(),
                                                                     m_outputStrides.GetData(), m_inputsCount,
                                                                     m_outputsCount, frames}))
            {
                if (variations)
                    owner.UpdateProperties(variations->GetNextProperties());
                return;
            }
        }
        T* frame = m_frame.GetData();
        for (int f = 0; f < frames; ++f)
        {
            for (int i = 0; i < m_inputsCount; ++i)
            {
                frame[i] = static_cast<T>(m_inputData[i][m_inputPositions[i]]);
                m_inputPositions[i] += m_inputStrides[i];
            }
            for (int i = m_inputsCount; i < m_outputsCount; ++i)
                frame[i] = T(0);

            processor.ProcessFrame(frame);

            for (int i = 0; i < m_outputsCount; ++i)
            {
                m_outputData[i][m_outputPositions[i]] = ToSample(frame[i]);
                m_outputPositions[i] += m_outputStrides[i];
            }

            if (orders > 0)
            {
                for (int j = orders - 1; j >= 0; --j)
                    owner.ApplyVariation(j);
                if constexpr (std::is_same_v<T, double>)
                    if ((f & m_refreshMask) == 0)
                        owner.RefreshCoefficients();
            }
        }

        if (variations)
            owner.UpdateProperties(variations->GetNextProperties());
    }

private:

    // Fetches pointers and strides once per block and returns the frames to
    // run: never past a stream's frames. A stream without storage reads as
    // silence and takes no samples.
    int BindStreams(const Containers::IVector<IAudioStream>& inputs,
                    Containers::IVector<IAudioStream>& outputs, int frames)
    {
        static const float silence = 0.0f;
        for (int i = 0; i < m_inputsCount; ++i)
        {
            const IAudioStream& stream = inputs.Get(i);
            const float* data = stream.GetConstData();
            const int stride = data ? stream.GetStride() : 0;
            m_inputData[i] = data ? data : &silence;
            m_inputStrides[i] = stride;
            m_inputPositions[i] = 0;
            if (stride != 0)
                frames = std::min(frames, stream.GetSize());
        }
        for (int i = 0; i < m_outputsCount; ++i)
        {
            IAudioStream& stream = outputs.Get(i);
            float* data = stream.GetData();
            const int stride = data ? stream.GetStride() : 0;
            m_outputData[i] = data ? data : &m_discarded;
            m_outputStrides[i] = stride;
            m_outputPositions[i] = 0;
            if (stride != 0)
                frames = std::min(frames, stream.GetSize());
        }
        return std::max(frames, 0);
    }

    Core::Array<T> m_frame;
    Core::Array<const float*> m_inputData;
    Core::Array<int32_t> m_inputStrides;
    Core::Array<int32_t> m_inputPositions;
    Core::Array<float*> m_outputData;
    Core::Array<int32_t> m_outputStrides;
    Core::Array<int32_t> m_outputPositions;
    int32_t m_refreshMask;
    int32_t m_inputsCount = 0;
    int32_t m_outputsCount = 0;
    // Where the samples of an output without storage go.
    float m_discarded = 0.0f;
};

} // namespace Morvo::Audio::DSP::Filters
