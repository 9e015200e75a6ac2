/*
 * Records elements into template trees and keeps the finished trees by id. BeginDefinition puts a
 * new root on the stack of open nodes, RecordBeginElement adds a node to the top one and pushes
 * it, RecordEndElement pops it, and EndDefinition removes the root. The map owns the trees while
 * the stack holds plain pointers into them, so a template may be detached only after its
 * definition has ended. With an empty stack, elements are accepted and dropped, which is how the
 * content of a refused definition disappears.
 */
#include "skin/parser/CTemplateParser.h"

#include "skin/parser/CReplayBudget.h"
#include "skin/parser/TSerializableNamedPointer.h"

#include "core/containers/CNamedAttributes.h"
#include "core/serialization/ElementIO.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/StoredCounts.h"
#include "core/log/IMessageLog.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{
constexpr size_t kInitialBuckets = 11;
constexpr const char* kCountKey = "itemsCount";
constexpr const char* kItemPrefix = "item";
} // namespace

CTemplateParser::CTemplatesMap::CTemplatesMap() : m_templates(kInitialBuckets) {}

CTemplateParser::CTemplatesMap::~CTemplatesMap() = default;

// The map keeps ownership; the pointer is good until the template is detached or the map is
// cleared.
IParsedTemplate* CTemplateParser::CTemplatesMap::GetTemplate(const char* id)
{
    auto it = m_templates.find(id);
    return it == m_templates.end() ? nullptr : it->second.get();
}

std::unique_ptr<IParsedTemplate> CTemplateParser::CTemplatesMap::DetachTemplate(const char* id)
{
    auto it = m_templates.find(id);
    if (it == m_templates.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the template. Its id is free for a
    // new definition afterwards.
    std::unique_ptr<IParsedTemplate> detached = std::move(it->second);
    m_templates.erase(it);
    return detached;
}

// The slot is created empty and filled just when the id is new. For an id already present the old
// template stays and the new node is destroyed on return.
bool CTemplateParser::CTemplatesMap::Insert(const char* id, std::unique_ptr<CTemplateRootNode> node)
{
    auto [it, inserted] = m_templates.Insert(id, nullptr);
    if (inserted)
        it->second = std::move(node);
    return inserted;
}

// Items are numbered in the map's iteration order, which carries no meaning, because each item
// stores its own id.
bool CTemplateParser::CTemplatesMap::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    if (!stream.WriteInt(kCountKey, GetCount()))
        return false;
    long long index = 0;
    for (const auto& [id, node] : m_templates)
    {
        const TSerializableNamedPointer<CTemplateRootNode> item(id, node.get());
        if (!stream.WriteObject(Serialization::ElementKey(kItemPrefix, index++).c_str(), item))
            return false;
    }
    return true;
}

// Stops at the first item it cannot read; those inserted before it stay in the map. If two items
// have the same id, the first is kept.
bool CTemplateParser::CTemplatesMap::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    if (!stream.ReadInt(kCountKey, count) || !Serialization::IsPlausibleStoredCount(count))
        return false;
    for (int index = 0; index < count; ++index)
    {
        auto node = std::make_unique<CTemplateRootNode>();
        // The wrapper starts without a name and receives it from the stream, along with the
        // content of the node; that is why Insert can ask it for the id afterwards.
        TSerializableNamedPointer<CTemplateRootNode> item(nullptr, node.get());
        if (!stream.ReadObject(Serialization::ElementKey(kItemPrefix, index).c_str(), item))
            return false;
        Insert(item.GetName(), std::move(node));
    }
    return true;
}

// Null names become empty strings. An empty inner content name switches the content position off,
// and a null log silences the messages.
CTemplateParser::CTemplateParser(Core::IMessageLog* log, const char* templateElementName,
                                 const char* innerContentName)
    : m_log(log), m_templateElementName(templateElementName ? templateElementName : ""),
      m_innerContentName(innerContentName ? innerContentName : "")
{
}

CTemplateParser::~CTemplateParser() = default;

void CTemplateParser::Log(int type, const char* text) const
{
    if (m_log)
        m_log->Log(type, text, 0);
}

// Both refusals come before anything is pushed, so the recording goes on with no node for the new
// template.
bool CTemplateParser::BeginDefinition(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!id)
    {
        Log(Core::IMessageLog::kError, "id attribute missing in template definition.");
        return false;
    }
    if (!CreateTemplate(id, attributes))
    {
        const std::string message = "'" + std::string(id) + "': template already defined.";
        Log(Core::IMessageLog::kError, message.c_str());
        return false;
    }
    return true;
}

bool CTemplateParser::CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes)
{
    Containers::CNamedAttributes defaults(attributes);
    // The id becomes the name of the root and must not turn up among the parameter defaults as
    // well.
    defaults.Remove("id");
    auto node = std::make_unique<CTemplateRootNode>(id, defaults);
    // Fetched before the move, which empties node. If Insert refuses, the root is already
    // destroyed, so the function returns without using this pointer.
    CTemplateRootNode* root = node.get();
    if (!m_templates.Insert(id, std::move(node)))
        return false;
    m_openNodes.push_back(root);
    return true;
}

// Returns false when the element is left out for its depth, true when it is recorded or when no
// definition is open.
bool CTemplateParser::RecordBeginElement(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    // Counts TEMPLATE elements inside the one being recorded, whose own start tag goes to
    // BeginDefinition. It runs before the early returns because RecordEndElement lowers the count
    // for dropped elements as well.
    if (m_templateElementName == name)
        ++m_nestingCount;
    if (m_openNodes.empty())
        return true;
    // The root counts as no level: its children are replayed at depth 1.
    if (m_skippedDepth > 0 || int(m_openNodes.size()) > CReplayBudget::kMaxNesting)
    {
        // Every element below a skipped one is skipped too, and the count tells RecordEndElement
        // how many end tags have no node to pop.
        ++m_skippedDepth;
        if (m_depthReported)
            return false;
        m_depthReported = true;
        const std::string message = std::string(name) + ": elements nest more than " +
                                    std::to_string(CReplayBudget::kMaxNesting) +
                                    " deep in a recording; the deeper ones are left out";
        Log(Core::IMessageLog::kError, message.c_str());
        return false;
    }
    std::unique_ptr<CTemplateNode> node;
    // Inside a nested TEMPLATE the count is above 0, so its inner content element is recorded as
    // an ordinary node and does not use up the one position of the outer template. A second use in
    // the same template is also recorded as an ordinary node, after the warning.
    if (m_innerContentName.GetLength() > 0 && m_innerContentName == name && m_nestingCount == 0)
    {
        if (!m_innerContentUsed)
        {
            node = std::make_unique<CTemplateContentNode>(name, attributes);
            m_innerContentUsed = true;
        }
        else
        {
            const std::string message =
                std::string(m_innerContentName.GetString()) + ": cannot be used multiple times within a TEMPLATE";
            Log(Core::IMessageLog::kWarning, message.c_str());
        }
    }
    if (!node)
        node = std::make_unique<CTemplateNode>(name, attributes);
    // The pointer stays good after the move: the parent owns the node through a unique_ptr, so a
    // growing child list moves the owners and not the nodes.
    CTemplateNode* recorded = node.get();
    m_openNodes.back()->AppendChild(std::move(node));
    m_openNodes.push_back(recorded);
    return true;
}

void CTemplateParser::RecordEndElement(const char* name)
{
    // Skipped elements are the innermost ones open, so their end tags come first and must not pop
    // a recorded node.
    if (m_skippedDepth > 0)
        --m_skippedDepth;
    else if (!m_openNodes.empty())
        m_openNodes.pop_back();
    if (m_templateElementName == name)
        --m_nestingCount;
}

// Takes the root off the stack; the tree itself stays in the map. A refused definition has nothing
// to pop, and true is returned then as well.
bool CTemplateParser::EndDefinition()
{
    if (!m_openNodes.empty())
        m_openNodes.pop_back();
    m_innerContentUsed = false;
    m_skippedDepth = 0;
    m_depthReported = false;
    return true;
}

// Has to be asked before RecordEndElement gets the same tag. With B nested in A, the count is 1 at
// B's end tag, so A stays open; RecordEndElement lowers it to 0, and the next TEMPLATE end tag
// closes A.
bool CTemplateParser::ClosesDefinition(const char* name) const
{
    // A refused definition has no open node; its end tag must still end
    // the recording, or the rest of the document would be swallowed.
    return m_nestingCount == 0 && m_openNodes.size() <= 1 && m_templateElementName == name;
}

void CTemplateParser::Reset()
{
    // The stack points into the trees, so it is emptied before the map destroys them.
    m_openNodes.clear();
    m_skippedDepth = 0;
    m_depthReported = false;
    m_templates.Clear();
    m_nestingCount = 0;
    m_innerContentUsed = false;
}

} // namespace Morvo::AppEngine
