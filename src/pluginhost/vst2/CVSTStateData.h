#pragma once

#include "core/serialization/CMemDataObject.h"

namespace Morvo::Audio::VSTHost
{

// The last known state of a VST 2 plug-in whose module is missing: the
// plug-in state's keys, kept so that writing the state again loses nothing
// and a plug-in loaded later reads them.
class CVSTStateData : public virtual Serialization::ISerializable
{
public:
    CVSTStateData() = default;
    CVSTStateData(const CVSTStateData& other)
        : ISerialize(), IDeSerialize(), ISerializable(), m_data(other.m_data)
    {
    }
    CVSTStateData& operator=(const CVSTStateData&) = delete;

    // Every value held, under its own name.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Copies the plug-in state's keys; a key missing from a complete stream
    // is dropped.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    Serialization::CMemDataObject& GetData() { return m_data; }
    const Serialization::CMemDataObject& GetData() const { return m_data; }

private:
    Serialization::CMemDataObject m_data;
};

} // namespace Morvo::Audio::VSTHost
