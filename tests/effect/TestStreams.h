/*
 * Helpers to inspect serialized data: two functions copy a nested object out of or into an
 * in-memory stream, and RecordingStream keeps just the names and their order. Nested objects are
 * recorded by further RecordingStream instances that share the caller's vector, so the result is
 * one flat list. A double "A" followed by an object "B" holding an int "C" gives "A", "B{",
 * "C:int", "}".
 */
#pragma once

#include "core/serialization/CMemDataObject.h"
#include "core/serialization/IWriteDataStream.h"

#include <string>
#include <vector>

namespace EffectTests
{

// A copy of the nested object `name` of `stream` (empty when absent).
inline Morvo::Serialization::CMemDataObject ReadChild(const Morvo::Serialization::CMemDataObject& stream,
                                                      const char* name)
{
    // ReadObject delivers the nested object through a callback, so a local receiver is needed to
    // carry it out.
    struct Copier : Morvo::Serialization::IDeSerialize
    {
        Morvo::Serialization::CMemDataObject copy;
        bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& source) override
        {
            // Only an in-memory source can be copied; another kind of stream reports failure and
            // leaves the copy empty.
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

// Records the names written, in order: a value as its name, a nested object
// as "name{", its contents, "}". Every write succeeds, a double is the only
// kind expected.
class RecordingStream : public Morvo::Serialization::IWriteDataStream
{
public:
    explicit RecordingStream(std::vector<std::string>& names) : m_names(names) {}

    bool WriteObject(const char* name, const Morvo::Serialization::ISerialize& object) override
    {
        m_names.push_back(std::string(name) + "{");
        RecordingStream nested(m_names);
        const bool ok = object.SerializeTo(nested);
        // Written even when the object reports failure, so the braces stay balanced while the
        // result is still passed on.
        m_names.push_back("}");
        return ok;
    }
    bool WriteDouble(const char* name, const double&) override { return Record(name); }
    bool WriteData(const char* name, const void*, const int&) override { return Record(name, "data"); }
    bool WriteString(const char* name, const char*) override { return Record(name, "string"); }
    bool WriteFloat(const char* name, const float&) override { return Record(name, "float"); }
    bool WriteInt64(const char* name, const int64_t&) override { return Record(name, "int64"); }
    bool WriteInt(const char* name, const int&) override { return Record(name, "int"); }
    bool WriteBool(const char* name, const bool&) override { return Record(name, "bool"); }
    const Morvo::Containers::IConstNamedAttributes* GetAttributes() const override { return nullptr; }

private:
    bool Record(const char* name, const char* kind = nullptr)
    {
        // The kind is appended for everything but a double, so a value written with an unexpected
        // type shows up when the names are compared.
        m_names.push_back(kind ? std::string(name) + ":" + kind : std::string(name));
        return true;
    }

    std::vector<std::string>& m_names;
};

} // namespace EffectTests
