/*
 * Moves an attribute map to and from a data stream by way of a temporary list of name and value
 * pairs. Writing copies the map into the list, sorts it and hands it to the stream; reading fills
 * the list first and rebuilds the map from it afterwards. An incremental read starts from the same
 * sorted list that writing would produce, so both directions number the items alike.
 */
#include "skin/parser/CNamedAttributesSerializer.h"

#include "core/serialization/TSerializableNamedValue.h"
#include "core/serialization/TStdContainerSerializer.h"

#include <cstring>
#include <list>
#include <memory>

namespace Morvo::AppEngine
{

namespace
{
using Pair = Serialization::TSerializableNamedValue<char*>;
using PairList = std::list<Pair>;

constexpr const char* kListName = "namedValues";
constexpr const char* kItemPrefix = "item";

PairList SortedPairs(const Containers::IConstNamedAttributes& attributes)
{
    PairList pairs;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.CreateNameIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.CreateValueIterator());
    if (!names || !values)
        return pairs;
    // Name and value are matched by position only, so both iterators must walk the map in the same
    // order.
    for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
        pairs.emplace_back(names->GetValue(), Core::CCharString(values->GetValue()));
    pairs.sort([](const Pair& a, const Pair& b) { return std::strcmp(a.GetName(), b.GetName()) < 0; });
    return pairs;
}
} // namespace

bool CNamedAttributesSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const PairList pairs = SortedPairs(m_attributes);
    return stream.WriteObject(kListName,
                              Serialization::TStdContainerSerializer<PairList>(&pairs, kItemPrefix));
}

bool CNamedAttributesDeSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    PairList pairs;
    // The current pairs must be taken before Clear below empties the map; an incremental stream
    // without the list then puts them back.
    if (incremental)
        pairs = SortedPairs(m_attributes);
    Serialization::TStdContainerDeSerializer<Pair> reader(&pairs, kItemPrefix);
    const bool read = stream.ReadObject(kListName, reader);
    m_attributes.Clear();
    if (read || incremental)
    {
        for (const Pair& pair : pairs)
            m_attributes.SetValue(pair.GetName(), pair.GetValue().GetString());
    }
    return read || incremental;
}

} // namespace Morvo::AppEngine
