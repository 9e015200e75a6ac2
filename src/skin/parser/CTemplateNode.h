#pragma once

#include "skin/parser/IParsedTemplate.h"

#include "core/containers/CNamedAttributes.h"
#include "core/serialization/ISerializable.h"
#include "core/strings/CCharString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvo::AppEngine
{

class CParsedTemplateNodeInstance;

// One recorded element: its name, its attributes as written, and its
// recorded children in document order.
class CTemplateNode : public virtual Serialization::ISerializable
{
public:
    CTemplateNode() = default;
    CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes);
    ~CTemplateNode() override;
    CTemplateNode(const CTemplateNode&) = delete;
    CTemplateNode& operator=(const CTemplateNode&) = delete;

    // Plays the node at once; null when it finished, otherwise the paused
    // replay (the caller owns it and resumes it with Play).
    virtual std::unique_ptr<CParsedTemplateNodeInstance> CreateInstance(
        const Containers::IConstNamedAttributes& parameters, IParserElementHandler& handler,
        CReplayBudget* budget) const;

    const char* GetName() const { return m_name.GetString(); }
    const Containers::CNamedAttributes& GetAttributes() const { return m_attributes; }
    // What replaying the attributes costs, in budget bytes: their text and
    // a fixed cost each.
    int64_t GetAttributesCost() const;
    size_t GetChildCount() const { return m_children.size(); }
    const CTemplateNode& GetChild(size_t index) const { return *m_children[index]; }
    void AppendChild(std::unique_ptr<CTemplateNode> child) { m_children.push_back(std::move(child)); }

    // "name", "attributes", "childrenCount", then "child0", "child1"...
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Children read back are ordinary nodes.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

protected:
    Core::CCharString m_name;
    Containers::CNamedAttributes m_attributes;
    std::vector<std::unique_ptr<CTemplateNode>> m_children;
};

// The recorded TEMPLATE_INNER_CONTENT position: its replay pauses every
// enclosing replay until the instance element's end tag.
class CTemplateContentNode : public CTemplateNode
{
public:
    using CTemplateNode::CTemplateNode;

    std::unique_ptr<CParsedTemplateNodeInstance> CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                                IParserElementHandler& handler,
                                                                CReplayBudget* budget) const override;
};

// A template: the id as name, the parameter defaults as attributes, and the
// content as children. The TEMPLATE element itself is never replayed.
class CTemplateRootNode : public CTemplateNode, public IParsedTemplate
{
public:
    using CTemplateNode::CTemplateNode;
    ~CTemplateRootNode() override;

    using IParsedTemplate::Instantiate;
    std::unique_ptr<IParsedTemplateInstance> Instantiate(const Containers::IConstNamedAttributes& attributes,
                                                         IParserElementHandler& handler,
                                                         CReplayBudget* budget) override;
    int GetInstanceCount() const override { return m_instanceCount; }

private:
    friend class CParsedTemplateRootNodeInstance;

    int m_instanceCount = 0;
};

} // namespace Morvo::AppEngine
