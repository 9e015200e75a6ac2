/*
 * Keeps recorded elements as trees of nodes that can be replayed, priced and stored. A node starts
 * its own replay through CreateInstance, which returns null when it ran to the end and the paused
 * replay otherwise; the content node returns a paused one from the start, which is what stops a
 * template at its inner content. The root node is started through Instantiate instead, which
 * charges the budget and leaves the first Play to the caller. Replays refer to the nodes, so a
 * tree has to outlive them.
 */
#include "skin/parser/CTemplateNode.h"

#include "skin/parser/CNamedAttributesSerializer.h"
#include "skin/parser/CParsedTemplateNodeInstance.h"
#include "skin/parser/CReplayBudget.h"

#include "core/serialization/ElementIO.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/StoredCounts.h"

#include <cstring>

namespace Morvo::AppEngine
{

namespace
{
// SerializeTo and DeSerializeFrom share these keys; changing one makes trees already stored
// unreadable.
constexpr const char* kNameKey = "name";
constexpr const char* kAttributesKey = "attributes";
constexpr const char* kCountKey = "childrenCount";
constexpr const char* kChildPrefix = "child";
} // namespace

CTemplateNode::CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes)
    : m_name(name ? name : ""), m_attributes(attributes)
{
}

CTemplateNode::~CTemplateNode()
{
    // A skin may record thousands of levels: children are released here one
    // at a time, never through nested destructor calls.
    std::vector<std::unique_ptr<CTemplateNode>> pending = std::move(m_children);
    // For a chain A, B, C, the destructor of A takes B, moves C from B into the list and then
    // releases B without children, and C likewise. The list grows on the heap instead of the call
    // stack.
    while (!pending.empty())
    {
        std::unique_ptr<CTemplateNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<CTemplateNode>& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

namespace
{
// The iterators are advanced in step to pair names with values. An attribute width="100" costs
// kBytesPerAttribute plus 5 for the name and 3 for the value; the fixed part makes many tiny
// attributes count as well.
int64_t AttributesCost(const Containers::IConstNamedAttributes& attributes)
{
    int64_t cost = 0;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.CreateNameIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.CreateValueIterator());
    for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
        cost += CReplayBudget::kBytesPerAttribute + int64_t(std::strlen(names->GetValue())) +
                int64_t(std::strlen(values->GetValue()));
    return cost;
}
} // namespace

int64_t CTemplateNode::GetAttributesCost() const
{
    return AttributesCost(m_attributes);
}

// Plays before it returns, so the handler has already received elements when the caller sees the
// result. A paused instance keeps referring to this node.
std::unique_ptr<CParsedTemplateNodeInstance> CTemplateNode::CreateInstance(
    const Containers::IConstNamedAttributes& parameters, IParserElementHandler& handler, CReplayBudget* budget) const
{
    auto instance = std::make_unique<CParsedTemplateNodeInstance>(*this, handler, budget);
    if (instance->Play(parameters))
        instance.reset();
    return instance;
}

bool CTemplateNode::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const bool nameWritten = stream.WriteString(kNameKey, m_name.GetString());
    const bool attributesWritten = stream.WriteObject(kAttributesKey, CNamedAttributesSerializer(m_attributes));
    const bool countWritten = stream.WriteInt(kCountKey, static_cast<int>(m_children.size()));
    for (size_t index = 0; index < m_children.size(); ++index)
        stream.WriteObject(Serialization::ElementKey(kChildPrefix, static_cast<long long>(index)).c_str(),
                           *m_children[index]);
    return nameWritten && attributesWritten && countWritten;
}

bool CTemplateNode::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Recording keeps trees within the replay depth; a stored one deeper
    // than that is refused before its nesting can exhaust the stack.
    static thread_local int depth = 0;
    if (depth >= CReplayBudget::kMaxNesting)
        return false;
    // The counter is shared by the calls for nested nodes, which run on different objects.
    // Lowering it in a destructor covers the early returns below and exceptions too, so a failed
    // read does not leave later ones on this thread with less depth.
    struct SLevel
    {
        SLevel() { ++depth; }
        ~SLevel() { --depth; }
    } level;
    char* name = nullptr;
    const bool nameRead = stream.ReadNewString(kNameKey, name);
    if (nameRead)
        m_name.Attach(name);
    CNamedAttributesDeSerializer attributes(m_attributes);
    const bool attributesRead = stream.ReadObject(kAttributesKey, attributes);
    int count = 0;
    const bool countRead = stream.ReadInt(kCountKey, count);
    // Tested before the loop, so that a damaged count cannot make it create nodes without end.
    if (countRead && !Serialization::IsPlausibleStoredCount(count))
        return false;
    bool result = nameRead && attributesRead && countRead;
    // Children are not read after a failure in the node's own data. A count of zero or less means
    // a leaf.
    if (!result || count <= 0)
        return result;
    for (int index = 0; index < count; ++index)
    {
        // A child that cannot be read is left out and the rest are still tried, so on false the
        // node may hold part of its children. Children are appended, so the node read into should
        // be a fresh one.
        auto child = std::make_unique<CTemplateNode>();
        if (stream.ReadObject(Serialization::ElementKey(kChildPrefix, index).c_str(), *child))
            m_children.push_back(std::move(child));
        else
            result = false;
    }
    return result;
}

// Plays nothing itself: the instance returned is never null, which the parent's replay takes as a
// pause at this position.
std::unique_ptr<CParsedTemplateNodeInstance> CTemplateContentNode::CreateInstance(
    const Containers::IConstNamedAttributes&, IParserElementHandler& handler, CReplayBudget* budget) const
{
    return std::make_unique<CParsedTemplateContentNodeInstance>(*this, handler, budget);
}

CTemplateRootNode::~CTemplateRootNode() = default;

// Without a budget nothing is charged. The charge covers the parameter defaults as well as the
// attributes given, as an instance holds both.
std::unique_ptr<IParsedTemplateInstance> CTemplateRootNode::Instantiate(
    const Containers::IConstNamedAttributes& attributes, IParserElementHandler& handler, CReplayBudget* budget)
{
    // Every instance copies the parameters: paid for like replayed
    // attributes. One the budget cannot pay for replays nothing.
    if (budget)
        budget->TakeBytes(GetAttributesCost() + AttributesCost(attributes));
    // Not played yet, unlike the result of CreateInstance: the caller gets the instance first and
    // can register it as a scope before calling Play.
    return std::make_unique<CParsedTemplateRootNodeInstance>(*this, attributes, handler, budget);
}

} // namespace Morvo::AppEngine
