/*
 * Gives serialization tests a way to compare documents and objects by value. A Node writes its
 * fields through IWriteDataStream and reads them back through IReadDataStream, recursing into an
 * optional child, and operator== then judges the round trip as a whole. The names and kinds used
 * for writing and reading must stay in step, or the comparison fails. The text helpers turn arrays
 * handed out by the streams into std::string and free them.
 */
#pragma once

#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerializable.h"
#include "core/serialization/IWriteDataStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace XmlTest
{

using namespace Morvo::Serialization;

// The whole document as GetText prints it.
inline std::string TextOf(const CXmlDataObject& xml)
{
    char* text = nullptr;
    xml.GetText(text);
    // GetText hands over a new[] array; the owner frees it after the return value has been built
    // from it.
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// A string value read back, "<absent>" when the read fails.
inline std::string StringOf(const IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadNewString(name, text))
        return "<absent>";
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "<null>";
}

// An object of every value kind with a nested one inside, compared whole.
struct Node : ISerializable
{
    bool flag = false;
    int number = 0;
    int64_t wide = 0;
    float single = 0;
    double real = 0;
    std::string text;
    std::vector<unsigned char> bytes;
    std::unique_ptr<Node> child;

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteBool("flag", flag) && stream.WriteInt("number", number) &&
                  stream.WriteInt64("wide", wide) && stream.WriteFloat("single", single) &&
                  stream.WriteDouble("real", real) && stream.WriteString("text", text.c_str()) &&
                  stream.WriteData("bytes", bytes.data(), static_cast<int>(bytes.size()));
        return ok && (!child || stream.WriteObject("child", *child));
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        char* data = nullptr;
        int count = 0;
        // The chain stops at the first failed read, so later fields keep their old values and data
        // stays null.
        bool ok = stream.ReadBool("flag", flag) && stream.ReadInt("number", number) &&
                  stream.ReadInt64("wide", wide) && stream.ReadFloat("single", single) &&
                  stream.ReadDouble("real", real) && stream.ReadNewData("bytes", data, count);
        bytes.assign(data, data + (data ? count : 0));
        delete[] data;
        // A failed text read does not clear ok; it leaves "<absent>" in the field, which the
        // comparison then exposes.
        text = StringOf(stream, "text");
        child.reset();
        Node nested;
        // A missing child is normal, since SerializeTo writes none when child is null, so a
        // failure here leaves ok alone.
        if (stream.ReadObject("child", nested))
            child = std::make_unique<Node>(std::move(nested));
        return ok;
    }

    bool operator==(const Node& other) const
    {
        return flag == other.flag && number == other.number && wide == other.wide && single == other.single &&
               real == other.real && text == other.text && bytes == other.bytes &&
               (child ? other.child && *child == *other.child : !other.child);
    }

    // Declaring the move operations suppresses the implicit default constructor, so it is
    // requested explicitly.
    Node() = default;
    Node(Node&&) = default;
    Node& operator=(Node&&) = default;

    // A two-level tree with awkward values.
    static Node Sample()
    {
        Node root;
        root.flag = true;
        root.number = INT32_MIN;
        root.wide = INT64_MIN;
        root.single = 0.1f;
        root.real = 1.0 / 3.0;
        root.text = "a<b> & \"c\" 'd' µs";
        // The leading zero byte shows that the length, not a terminator, bounds the data.
        root.bytes = {0, 255, 10, 13, 61};
        root.child = std::make_unique<Node>();
        root.child->number = 7;
        root.child->real = -2.5e-300;
        root.child->text = "";
        return root;
    }
};

} // namespace XmlTest
