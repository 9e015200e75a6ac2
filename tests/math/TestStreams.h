#pragma once

#include "core/serialization/CMemDataObject.h"

namespace MathTests
{

// An in-memory stream that answers as an undo snapshot does: it holds only
// what changed.
struct IncrementalStream : Morvo::Serialization::CMemDataObject
{
    bool IsIncremental() const override { return true; }
};

// A copy of the nested object `name` of `stream` (empty when absent), to be
// edited and written back with WriteChild.
inline Morvo::Serialization::CMemDataObject ReadChild(const Morvo::Serialization::CMemDataObject& stream,
                                                      const char* name)
{
    struct Copier : Morvo::Serialization::IDeSerialize
    {
        Morvo::Serialization::CMemDataObject copy;
        bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& source) override
        {
            const auto* memory = dynamic_cast<const Morvo::Serialization::CMemDataObject*>(&source);
            if (memory)
                copy = *memory;
            return memory != nullptr;
        }
    } copier;
    stream.ReadObject(name, copier);
    return copier.copy;
}

inline void WriteChild(Morvo::Serialization::CMemDataObject& stream, const char* name,
                       const Morvo::Serialization::CMemDataObject& child)
{
    stream.WriteObject(name, Morvo::Serialization::CMemDataObjectWriter(&child));
}

} // namespace MathTests
