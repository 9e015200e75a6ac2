/*
 * Keeps a serialized record in memory, so that a test can prepare what an object reads or inspect
 * what it wrote. Writes go through Write into a map keyed by name, and reads come back through
 * Find. Only int, bool, double and string values are supported; the other read and write calls
 * return false and leave their arguments alone.
 */
#pragma once

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace PluginTests
{

// A flat record of typed values: it remembers the order of writes, reads a
// value only as the kind it was stored as, and may call itself incremental.
class RecordStream : public Morvo::Serialization::IReadDataStream,
                     public Morvo::Serialization::IWriteDataStream
{
public:
    using Value = std::variant<int, bool, double, std::string>;

    RecordStream() = default;
    RecordStream(std::initializer_list<std::pair<const std::string, Value>> values, bool incremental = false)
        : values(values), incremental(incremental)
    {
    }

    // Holds one value per name, so a second write replaces the first.
    std::map<std::string, Value> values;
    // Gets one entry per write, so a name written twice appears twice. Values passed to the
    // constructor or put straight into the map are not listed.
    std::vector<std::string> order;
    bool incremental = false;

    bool IsIncremental() const override { return incremental; }
    bool ReadObject(const char*, Morvo::Serialization::IDeSerialize&) const override { return false; }
    bool ReadNewData(const char*, char*&, int&) const override { return false; }
    bool ReadNewData(const char*, char*&, unsigned int&) const override { return false; }
    // On success the caller owns the text and must free it with delete[]; on failure the pointer
    // is left as it was.
    bool ReadNewString(const char* name, char*& text) const override
    {
        const std::string* value = Find<std::string>(name);
        if (!value)
            return false;
        text = new char[value->size() + 1];
        std::memcpy(text, value->c_str(), value->size() + 1);
        return true;
    }
    bool ReadDouble(const char* name, double& value) const override { return Read(name, value); }
    bool ReadFloat(const char*, float&) const override { return false; }
    bool ReadInt64(const char*, int64_t&) const override { return false; }
    bool ReadInt(const char* name, int& value) const override { return Read(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return Read(name, value); }
    bool ReadData(const char*, void*, unsigned int&) const override { return false; }
    const Morvo::Containers::IConstNamedAttributes* GetAttributes() const override { return nullptr; }

    bool WriteObject(const char*, const Morvo::Serialization::ISerialize&) override { return false; }
    bool WriteData(const char*, const void*, const int&) override { return false; }
    // The text must not be null, since a std::string is built from it. Naming the type also
    // settles the variant's alternative, as a const char* converts to bool as well.
    bool WriteString(const char* name, const char* text) override { return Write(name, std::string(text)); }
    bool WriteDouble(const char* name, const double& value) override { return Write(name, value); }
    bool WriteFloat(const char*, const float&) override { return false; }
    bool WriteInt64(const char*, const int64_t&) override { return false; }
    bool WriteInt(const char* name, const int& value) override { return Write(name, value); }
    bool WriteBool(const char* name, const bool& value) override { return Write(name, value); }

private:
    // Null for an unknown name and for another kind alike: get_if does not convert, so an int 3
    // cannot be read as a double.
    template <class T>
    const T* Find(const char* name) const
    {
        const auto entry = values.find(name);
        return entry == values.end() ? nullptr : std::get_if<T>(&entry->second);
    }

    // Leaves value untouched on failure, so a default set by the caller survives.
    template <class T>
    bool Read(const char* name, T& value) const
    {
        const T* found = Find<T>(name);
        if (found)
            value = *found;
        return found != nullptr;
    }

    bool Write(const char* name, Value value)
    {
        values[name] = std::move(value);
        order.push_back(name);
        return true;
    }
};

} // namespace PluginTests
