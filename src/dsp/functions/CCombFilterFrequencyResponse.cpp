/*
 * Stores and restores the four comb parameters that the derived curves evaluate. Writing and
 * reading use the same key constants, so both directions stay in step. Each value is handled on
 * its own, and one failure makes the whole result false.
 */
#include "dsp/functions/CCombFilterFrequencyResponse.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

namespace Morvo::Audio::DSP::Functions
{

namespace
{
constexpr const char* kDry = "dry";
constexpr const char* kWet = "wet";
constexpr const char* kDelay = "delay";
constexpr const char* kInverseSampleRate = "invSampleRate";

bool Read(const Serialization::IReadDataStream& stream, const char* name, double& field, double fallback)
{
    // Read into a local first, so a failed read cannot disturb the field an incremental stream
    // must keep.
    double value = 0.0;
    if (stream.ReadDouble(name, value))
    {
        field = value;
        return true;
    }
    if (!stream.IsIncremental())
        field = fallback;
    return false;
}
} // namespace

bool CCombFilterFrequencyResponse::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteDouble(kDry, m_dry);
    // The call stands left of &&, so an earlier failure does not skip the remaining values.
    ok = stream.WriteDouble(kWet, m_wet) && ok;
    ok = stream.WriteDouble(kDelay, m_delay) && ok;
    ok = stream.WriteDouble(kInverseSampleRate, m_inverseSampleRate) && ok;
    return ok;
}

bool CCombFilterFrequencyResponse::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool ok = Read(stream, kDry, m_dry, 1.0);
    ok = Read(stream, kWet, m_wet, 0.0) && ok;
    ok = Read(stream, kDelay, m_delay, 0.0) && ok;
    ok = Read(stream, kInverseSampleRate, m_inverseSampleRate, 0.0) && ok;
    return ok;
}

} // namespace Morvo::Audio::DSP::Functions
