#pragma once

#include "core/containers/TOwnership.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "math/functions/CTypeDeSerializerTester.h"

namespace Morvo::Math
{

// Reads a typed object (T is IFunction, IConstant or IBinaryFunction) into a
// holder. An owned object of the stored class is updated in place; an object
// the holder does not own is never changed: an incremental item that only
// carries values is read into a clone. On success the holder owns what was
// read (null for a stored null); on failure it is unchanged and the result is
// the stream's IsIncremental. The holder is borrowed.
template <class T>
class TOwnershipWithCloneTypeDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit TOwnershipWithCloneTypeDeSerializer(Core::TOwnershipWithClone<const T>& holder)
        : m_holder(holder)
    {
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        T* const held = const_cast<T*>(m_holder.Get());
        T* start = nullptr;
        if (m_holder.IsOwned())
        {
            start = held;
        }
        else if (held)
        {
            CTypeDeSerializerTester tester;
            tester.DeSerializeFrom(stream);
            if (tester.IsIncremental() && !(tester.IsNullFound() && tester.GetNullValue()) &&
                !tester.IsTypeFound())
                start = held->Clone();
        }

        T* read = start;
        Serialization::TRuntimeDeSerializer<T> reader(&read);
        const bool ok = reader.DeSerializeFrom(stream);
        if (start && start != held && start != read)
            delete start;
        if (ok)
        {
            m_holder.Set(read, true);
            return true;
        }
        if (read && read != held)
            delete read;
        return stream.IsIncremental();
    }

private:
    Core::TOwnershipWithClone<const T>& m_holder;
};

// Reads the typed object under `key` into `holder`. When nothing usable came
// of it (a failed read from a non-incremental stream, or a stored null),
// `installDefault` puts the key's default into the holder. Returns whether
// the key was read.
template <class T, class InstallDefault>
bool ReadHeldObject(const Serialization::IReadDataStream& stream, const char* key,
                    Core::TOwnershipWithClone<const T>& holder, InstallDefault installDefault)
{
    TOwnershipWithCloneTypeDeSerializer<T> reader(holder);
    const bool read = stream.ReadObject(key, reader);
    if ((!read && !stream.IsIncremental()) || !holder.Get())
        installDefault();
    return read;
}

} // namespace Morvo::Math
