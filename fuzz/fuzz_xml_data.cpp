// The XML data object over documents from outside (states, presets,
// clipboard and settings files), in each of its three layouts: loaded from
// text, every value read as every kind, nested objects walked, values
// written back, and the document written out and read again.
#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/IDeSerialize.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Morvo::Serialization::CXmlBaseDataObject;
using Morvo::Serialization::CXmlDataObject;
using Morvo::Serialization::IReadDataStream;

constexpr int kModes[] = {Morvo::Serialization::kXmlModeAttributes, Morvo::Serialization::kXmlModeElements,
                          Morvo::Serialization::kXmlModeTypedElements};
// Nesting that readers of real formats stay far below.
constexpr int kMaxDepth = 32;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadEveryKind(const CXmlBaseDataObject& stream, const char* name)
{
    (void)stream.HasValue(name);
    char* text = nullptr;
    if (stream.ReadNewString(name, text))
        delete[] text;
    double d = 0;
    float f = 0;
    int64_t i64 = 0;
    int i = 0;
    bool b = false;
    (void)stream.ReadDouble(name, d);
    (void)stream.ReadFloat(name, f);
    (void)stream.ReadInt64(name, i64);
    (void)stream.ReadInt(name, i);
    (void)stream.ReadBool(name, b);
    char* bytes = nullptr;
    unsigned int count = 0;
    if (stream.ReadNewData(name, bytes, count))
        delete[] bytes;
    unsigned int size = 0;
    if (stream.ReadData(name, nullptr, size))
    {
        std::vector<uint8_t> buffer(size);
        unsigned int room = size;
        Check(stream.ReadData(name, buffer.data(), room) && room == size);
    }
}

// Reads a nested object the way a reader of unknown content would: every
// name, every kind, every nested object.
class CWalker : public Morvo::Serialization::IDeSerialize
{
public:
    explicit CWalker(int depth) : m_depth(depth) {}

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        const auto* xml = dynamic_cast<const CXmlBaseDataObject*>(&stream);
        Check(xml != nullptr);
        Walk(*xml, m_depth);
        return true;
    }

    static void Walk(const CXmlBaseDataObject& stream, int depth)
    {
        (void)stream.GetName();
        for (const std::string& name : stream.GetValueNames())
        {
            ReadEveryKind(stream, name.c_str());
            if (depth < kMaxDepth)
            {
                CWalker nested(depth + 1);
                (void)stream.ReadObject(name.c_str(), nested);
            }
        }
    }

private:
    int m_depth;
};

// The document written out and read again. Not every text tinyxml2 takes
// comes out as one it takes again (a top-level "</a/>" is read as an
// element, text after the root is kept), so the load may fail.
void WriteAndReload(const CXmlDataObject& xml, int mode)
{
    char* text = nullptr;
    Check(xml.GetText(text) && text);
    const std::unique_ptr<char[]> owned(text);
    CXmlDataObject again("Root", mode);
    if (again.LoadFromText(text, size_t(-1)))
        CWalker::Walk(again, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    for (const int mode : kModes)
    {
        CXmlDataObject xml("Root", mode);
        if (!xml.LoadFromText(text, size))
            continue;
        CWalker::Walk(xml, 0);
        (void)xml.GetReadError();
        WriteAndReload(xml, mode);

        // Values written over the ones read, every other one removed.
        const std::vector<std::string> names = xml.GetValueNames();
        for (size_t i = 0; i < names.size(); ++i)
        {
            const char* name = names[i].c_str();
            if (i % 2)
            {
                Check(xml.RemoveValue(name));
                continue;
            }
            char* value = nullptr;
            if (xml.ReadNewString(name, value))
            {
                (void)xml.WriteString(name, value);
                delete[] value;
            }
            (void)xml.WriteDouble(name, double(i) + 0.5);
        }
        WriteAndReload(xml, mode);
    }
    return 0;
}
