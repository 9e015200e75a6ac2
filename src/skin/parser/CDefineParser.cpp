/*
 * Keeps named element definitions, each a set of attributes with a base_type that names the
 * element it builds on, and fills in an element's attributes from them. A definition is admitted
 * only if it has a base other than itself and its chain of bases neither loops nor grows too deep,
 * and restoring from a stream applies the same checks. Expansion handles one level and returns the
 * base, so a caller can go on from there until it gets null. The map owns the definitions.
 */
#include "skin/parser/CDefineParser.h"

#include "skin/parser/CNamedAttributesSerializer.h"
#include "skin/parser/TSerializableNamedPointer.h"

#include "core/serialization/ElementIO.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/StoredCounts.h"
#include "core/log/IMessageLog.h"

#include <cstring>
#include <string>

namespace Morvo::AppEngine
{

namespace
{
constexpr size_t kInitialBuckets = 11;
constexpr const char* kBaseType = "base_type";
constexpr const char* kCountKey = "itemsCount";
constexpr const char* kItemPrefix = "item";
} // namespace

CDefineParser::CDefineParser(Core::IMessageLog* log) : m_log(log), m_definitions(kInitialBuckets) {}

CDefineParser::~CDefineParser() = default;

// Without a log the messages are dropped, but the checks that call this still return their
// verdict. The name must not be null here.
void CDefineParser::Log(int type, const char* name, const char* text) const
{
    if (!m_log)
        return;
    const std::string message = std::string(name) + text;
    m_log->Log(type, message.c_str(), 0);
}

// The result is borrowed from the map and dies when the name is redefined, undefined or cleared.
const Containers::CNamedAttributes* CDefineParser::Find(const char* name) const
{
    auto it = m_definitions.find(name);
    return it == m_definitions.end() ? nullptr : it->second.get();
}

// Walks from the base downwards and fails on meeting the name again. With A based on B already
// stored, defining B on A visits A, then B, and is refused. A base that has no definition ends the
// chain, so definitions may come in any order.
bool CDefineParser::CheckChain(const char* name, const char* base) const
{
    int length = 1;
    for (const char* current = base; current; ++length)
    {
        // The length limit also ends the walk if it should enter a loop that does not contain the
        // name.
        if (std::strcmp(current, name) == 0 || length > kMaxChainLength)
        {
            Log(Core::IMessageLog::kError, name,
                ": invalid definition, the base_type chain loops or is deeper than 64 levels");
            return false;
        }
        const Containers::CNamedAttributes* definition = Find(current);
        current = definition ? definition->GetValue(kBaseType) : nullptr;
    }
    return true;
}

// Checks the definition by itself, without the map; CheckChain covers its relation to the others.
bool CDefineParser::IsValid(const char* name, const Containers::IConstNamedAttributes& attributes) const
{
    const char* base = attributes.GetValue(kBaseType);
    if (!base)
    {
        Log(Core::IMessageLog::kError, name,
            ": invalid definition, the mandatory 'base_type' attribute is not defined");
        return false;
    }
    if (std::strcmp(base, name) == 0)
    {
        Log(Core::IMessageLog::kError, name, ": base_type cannot be the same as the defined element name.");
        return false;
    }
    return true;
}

void CDefineParser::Define(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    if (!name || !*name)
        return;
    auto it = m_definitions.find(name);
    if (it == m_definitions.end())
    {
        AddDefinition(name, attributes);
        return;
    }
    // The chain is tested before the old definition is erased, so a redefinition that would loop
    // leaves the old one in force. The old entry does not disturb the test, as the walk stops on
    // reaching the name, before reading its base.
    const char* base = attributes.GetValue(kBaseType);
    if (base && std::strcmp(base, name) != 0 && !CheckChain(name, base))
        return;
    m_definitions.erase(it);
    AddDefinition(name, attributes);
    Log(Core::IMessageLog::kWarning, name,
        ": this element has already been defined. The new definition overrides the previous one.");
}

void CDefineParser::AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    if (!name || !*name || !IsValid(name, attributes))
        return;
    if (!CheckChain(name, attributes.GetValue(kBaseType)))
        return;
    // The attributes are copied, so the caller's set may change or go away afterwards.
    m_definitions.Insert(name, std::make_unique<Containers::CNamedAttributes>(attributes));
}

// Adds the definition's attributes to the element's own and returns the base type, or null if the
// name is not defined.
const char* CDefineParser::ExpandDefinedElement(const char* name,
                                                Containers::INamedAttributes& attributes) const
{
    const Containers::CNamedAttributes* definition = Find(name);
    if (!definition)
        return nullptr;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(definition->CreateNameIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(definition->CreateValueIterator());
    // The two iterators advance together, which pairs each name with its value as long as both run
    // in the same order.
    for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
    {
        // Attributes already present win: with width 10 on the element and width 20, height 5 in
        // the definition, the result is width 10, height 5. On repeated expansion, nearer
        // definitions therefore override deeper ones.
        if (!attributes.GetValue(names->GetValue()))
            attributes.SetValue(names->GetValue(), values->GetValue());
    }
    return definition->GetValue(kBaseType);
}

const char* CDefineParser::GetBaseType(const char* name) const
{
    const Containers::CNamedAttributes* definition = Find(name);
    return definition ? definition->GetValue(kBaseType) : nullptr;
}

// Definitions based on this name stay in the map; their chains then end at it as at any undefined
// element.
void CDefineParser::Undefine(const char* name)
{
    auto it = m_definitions.find(name);
    if (it != m_definitions.end())
        m_definitions.erase(it);
}

void CDefineParser::Clear()
{
    m_definitions.Clear();
}

bool CDefineParser::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // A failed count does not stop the items from being written, but it makes the final result
    // false.
    const bool countWritten = stream.WriteInt(kCountKey, GetCount());
    long long index = 0;
    for (const auto& [name, definition] : m_definitions)
    {
        CSerializableNamedAttributes value(*definition);
        const TSerializableNamedPointer<CSerializableNamedAttributes> item(name, &value);
        if (!stream.WriteObject(Serialization::ElementKey(kItemPrefix, index++).c_str(), item))
            return false;
    }
    return countWritten;
}

// Adds to the definitions already held and does not clear them first. An unreadable item ends the
// restore with false, and the items inserted before it remain.
bool CDefineParser::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    // The count comes from the stream, so it is checked before it drives the loop.
    if (!stream.ReadInt(kCountKey, count) || !Serialization::IsPlausibleStoredCount(count))
        return false;
    for (int index = 0; index < count; ++index)
    {
        auto definition = std::make_unique<Containers::CNamedAttributes>();
        // The wrapper fills the definition through a reference, so the definition has to outlive
        // it.
        CSerializableNamedAttributes value(*definition);
        TSerializableNamedPointer<CSerializableNamedAttributes> item(nullptr, &value);
        if (!stream.ReadObject(Serialization::ElementKey(kItemPrefix, index).c_str(), item))
            return false;
        // The name belongs to the item, which lives until the end of this pass and so past the
        // insertion. Unlike in Define, a name already held keeps its present definition, and a
        // rejected record is skipped without failing the restore.
        const char* name = item.GetName();
        // Stored definitions obey the same rules as written ones, so a
        // damaged state cannot bring in a loop.
        if (!*name || Find(name) || !IsValid(name, *definition) ||
            !CheckChain(name, definition->GetValue(kBaseType)))
            continue;
        m_definitions.Insert(name, std::move(definition));
    }
    return true;
}

} // namespace Morvo::AppEngine
