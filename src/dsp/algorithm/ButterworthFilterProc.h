#pragma once

#include "dsp/algorithm/BiquadFiltersCascadeProc.h"

#include <cmath>

namespace Morvo::Audio::DSP::Algorithm
{

// A multi-channel Butterworth cascade whose order may be fractional: the
// step between two whole orders cross-fades the stage the higher order adds,
// so the order can glide sample by sample. SetOrder with the largest order
// sizes every array once; SetFractionalOrder within it, the coefficient
// routines, ProcessSample and Reset never allocate. Not thread-safe.
template <class T>
class ButterworthFilterProc : public BiquadFiltersCascadeProc<T>
{
    using Base = BiquadFiltersCascadeProc<T>;

public:
    struct CChannelState
    {
        Core::Array<TSectionState<T>> sections;
        T firstOrderX1 = 0;
        T firstOrderY1 = 0;
        // The whole order the section states were last sized for.
        int32_t order = 0;
    };

    ButterworthFilterProc(int channelsCount, int maxOrder) : Base(maxOrder), channels(channelsCount)
    {
        for (int c = 0; c < channels.GetCount(); ++c)
        {
            channels[c].sections.SetCount(maxOrder > 0 ? maxOrder / 2 : 0);
            channels[c].order = maxOrder;
        }
    }

    // k / 2 active sections, storage trimmed to them, every state zeroed.
    // Weights, odd-stage flag and coefficients stay.
    void SetOrder(int order)
    {
        const int count = order > 0 ? order / 2 : 0;
        this->sections.SetCount(count);
        this->sections.SetCapacity(count);
        const int channelOrder = (this->oddStage ? 1 : 0) + 2 * count;
        for (int c = 0; c < channels.GetCount(); ++c)
        {
            CChannelState& channel = channels[c];
            channel.sections.SetCount(channelOrder / 2);
            channel.sections.SetCapacity(channelOrder / 2);
            channel.order = channelOrder;
            ZeroState(channel);
        }
    }

    // Prepares the order a >= 0: ceil(a) / 2 sections, the weights and the
    // pole step pi / a. Kept sections keep their history, added ones start
    // from zero; the first-order state is cleared only when the order rises
    // to an odd one. Call a coefficient routine after it.
    void SetFractionalOrder(double order)
    {
        const int ceiling = static_cast<int>(std::ceil(order));
        const int count = ceiling / 2;
        this->sections.SetCount(count);
        this->lastSectionWeight = 0;
        this->firstOrderWeight = 0;
        this->poleAngleStep = static_cast<T>(Base::kPi / order);
        this->oddStage = (ceiling & 1) != 0;
        const double fraction = 1.0 - (ceiling - order);
        if ((ceiling & 1) == 0)
        {
            this->firstOrderWeight = static_cast<T>(ceiling - order);
            this->lastSectionWeight = static_cast<T>(fraction);
        }
        else
            this->firstOrderWeight = static_cast<T>(fraction);

        const int channelOrder = (this->oddStage ? 1 : 0) + 2 * count;
        for (int c = 0; c < channels.GetCount(); ++c)
        {
            CChannelState& channel = channels[c];
            // Growing value-initialises the added states.
            channel.sections.SetCount(channelOrder / 2);
            if ((channelOrder & 1) != 0 && channelOrder > channel.order)
            {
                channel.firstOrderX1 = 0;
                channel.firstOrderY1 = 0;
            }
            channel.order = channelOrder;
        }
    }

    // Butterworth low-pass coefficients for the cut-off w (radians per
    // sample) into the active sections and the first-order stage.
    void ComputeLowPass(double w)
    {
        const double s = std::sin(w);
        const double c = std::cos(w);
        for (int k = 0; k < this->sections.GetCount(); ++k)
        {
            const double alpha = std::sin(this->poleAngleStep * (k + 0.5)) * s;
            const double g = 1.0 / (1.0 + alpha);
            TSectionCoefficients<T>& section = this->sections[k];
            section.b1 = static_cast<T>(g * (1.0 - c));
            section.b0 = static_cast<T>(0.5 * section.b1);
            section.b2 = section.b0;
            section.a1 = static_cast<T>(2.0 * c * g);
            section.a2 = static_cast<T>((alpha - 1.0) * g);
        }
        const double f = 1.0 / (c + s + 1.0);
        this->firstOrderB0 = static_cast<T>(s * f);
        this->firstOrderB1 = static_cast<T>(s * f);
        this->firstOrderA1 = static_cast<T>((c - s + 1.0) * f);
    }

    void ComputeHighPass(double w)
    {
        const double s = std::sin(w);
        const double c = std::cos(w);
        for (int k = 0; k < this->sections.GetCount(); ++k)
        {
            const double alpha = std::sin(this->poleAngleStep * (k + 0.5)) * s;
            const double g = 1.0 / (1.0 + alpha);
            TSectionCoefficients<T>& section = this->sections[k];
            section.b1 = static_cast<T>(g * (-1.0 - c));
            section.b0 = static_cast<T>(-0.5 * section.b1);
            section.b2 = section.b0;
            section.a1 = static_cast<T>(2.0 * c * g);
            section.a2 = static_cast<T>((alpha - 1.0) * g);
        }
        const double e = 1.0 / (c + s + 1.0);
        this->firstOrderB0 = static_cast<T>((c + 1.0) * e);
        this->firstOrderB1 = -this->firstOrderB0;
        this->firstOrderA1 = static_cast<T>((c - s + 1.0) * e);
    }

    // Filters x in place through the cascade with that channel's history.
    // Section outputs are flushed, the cross-fade mixes are not.
    void ProcessSample(CChannelState& state, T& x) const
    {
        const int count = this->sections.GetCount();
        const T w = this->lastSectionWeight;
        const int full = (w != 0 && count > 0) ? count - 1 : count;
        T value = x;
        for (int k = 0; k < full; ++k)
            value = RunSection(this->sections[k], state.sections[k], value);
        if (w != 0 && count > 0)
        {
            const T y = RunSection(this->sections[count - 1], state.sections[count - 1], w * value);
            value = (1 - w) * value + y;
        }
        const T v = this->firstOrderWeight;
        if (v != 0)
        {
            const T input = v * value;
            const T y = static_cast<T>(FlushTiny(this->firstOrderB0 * input + this->firstOrderB1 * state.firstOrderX1 +
                                                 this->firstOrderA1 * state.firstOrderY1));
            state.firstOrderX1 = input;
            state.firstOrderY1 = y;
            value = (1 - v) * value + y;
        }
        x = value;
    }

    // Clears every history; orders and coefficients stay.
    void Reset()
    {
        for (int c = 0; c < channels.GetCount(); ++c)
            ZeroState(channels[c]);
    }

    // Sized by the owner (SetCount, then SetCapacity to trim); added states
    // are empty until the next SetOrder.
    Core::Array<CChannelState> channels;

private:
    static T RunSection(const TSectionCoefficients<T>& k, TSectionState<T>& s, T x)
    {
        const T y = static_cast<T>(FlushTiny(k.b0 * x + k.b1 * s.x1 + k.b2 * s.x2 + k.a1 * s.y1 + k.a2 * s.y2));
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    static void ZeroState(CChannelState& channel)
    {
        for (int k = 0; k < channel.sections.GetCount(); ++k)
            channel.sections[k] = TSectionState<T>();
        channel.firstOrderX1 = 0;
        channel.firstOrderY1 = 0;
    }
};

} // namespace Morvo::Audio::DSP::Algorithm
