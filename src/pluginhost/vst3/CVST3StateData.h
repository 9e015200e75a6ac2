#pragma once

#include "core/serialization/CMemDataObject.h"

namespace Morvo::Audio::VST3Host
{

// The last known state of a VST 3 plug-in whose module is missing: the
// plug-in state's keys, kept so that writing the state again loses nothing
// and a plug-in loaded later reads them.
class CVST3StateData : public virtual Serialization::ISerializable
{
public:
    CVST3StateData() = default;
    CVST3StateData(const CVST3StateData& other)
        : ISerialize(), IDeSerialize(), ISerializable(), m_data(other.m_data)
    {
    }
    CVST3StateData& operator=(const CVST3StateData&) = delete;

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

} // namespace Morvo::Audio::VST3Host
