/*
 * Replays a recorded tree of nodes as begin and end calls on a handler, and can stop in the
 * middle. Each instance holds at most one paused child, so a pause leaves a chain of instances
 * from the root down to the inner content, and the next Play walks down that chain to go on. The
 * root replays only its children, without tags of its own.
 */
#include "skin/parser/CParsedTemplateNodeInstance.h"

#include "skin/parser/CReplayBudget.h"
#include "skin/parser/CTemplateNode.h"
#include "skin/parser/IParserElementHandler.h"
#include "skin/parser/NamedValueSubstitution.h"

#include <memory>

namespace Morvo::AppEngine
{

CParsedTemplateNodeInstance::CParsedTemplateNodeInstance(const CTemplateNode& node, IParserElementHandler& handler,
                                                         CReplayBudget* budget)
    : m_node(node), m_handler(handler), m_budget(budget)
{
}

CParsedTemplateNodeInstance::~CParsedTemplateNodeInstance() = default;

bool CParsedTemplateNodeInstance::IsBudgetExhausted() const
{
    return m_budget && m_budget->IsExhausted();
}

bool CParsedTemplateNodeInstance::Play(const Containers::IConstNamedAttributes& parameters)
{
    if (!m_budget)
        return PlayNode(parameters);
    // Each replayed level is a nested call: a node too deep is skipped
    // whole before it begins.
    const bool withinDepth = m_budget->Enter();
    bool finished = true;
    // A node already begun is resumed even beyond the depth limit, since its end tag is still
    // owed. With 2048 levels open the next Enter counts 2049 and refuses; an unbegun node then
    // reports itself finished, and Leave still runs because Enter counted it.
    if (withinDepth || m_begun)
        finished = PlayNode(parameters);
    else
        m_begun = true;
    m_budget->Leave();
    return finished;
}

bool CParsedTemplateNodeInstance::PlayNode(const Containers::IConstNamedAttributes& parameters)
{
    if (!m_begun)
    {
        m_begun = true;
        // A node the budget cannot pay for is skipped whole, so every
        // replayed start tag still gets its end tag.
        if (m_budget && (!m_budget->Take() || !m_budget->TakeBytes(m_node.GetAttributesCost())))
            return true;
        // Substitution writes into a fresh map, so the recorded attributes stay as they were for a
        // later replay with other parameters.
        Containers::CNamedAttributes attributes;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            m_node.GetAttributes().CreateNameIterator());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
            m_node.GetAttributes().CreateValueIterator());
        for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
        {
            Core::CCharString value(values->GetValue());
            SubstituteNamedValues(parameters, value, '$', m_budget);
            attributes.SetValue(names->GetValue(), value.GetString());
        }
        m_handler.BeginElement(m_node.GetName(), attributes);
    }
    if (!PlayChildren(parameters))
        return false;
    m_handler.EndElement(m_node.GetName());
    return true;
}

bool CParsedTemplateNodeInstance::PlayChildren(const Containers::IConstNamedAttributes& parameters)
{
    if (m_current)
    {
        if (!m_current->Play(parameters))
            return false;
        m_current.reset();
    }
    // A null from CreateInstance means the child needs no resuming, so the loop runs on to the
    // first paused one. The cursor has then already passed that child: with three children and the
    // second paused it stands at 2, and the next call goes on with the third. An exhausted budget
    // ends the loop with no child paused, which lets the end tag follow.
    while (!m_current && m_cursor < m_node.GetChildCount() && !IsBudgetExhausted())
        m_current = m_node.GetChild(m_cursor++).CreateInstance(parameters, m_handler, m_budget);
    return !m_current;
}

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(CTemplateRootNode& root,
                                                                 const Containers::IConstNamedAttributes& attributes,
                                                                 IParserElementHandler& handler, CReplayBudget* budget)
    : CParsedTemplateNodeInstance(root, handler, budget), m_root(root), m_parameters(root.GetAttributes())
{
    m_parameters.CopyFrom(attributes);
    ++m_root.m_instanceCount;
}

CParsedTemplateRootNodeInstance::~CParsedTemplateRootNodeInstance()
{
    --m_root.m_instanceCount;
}

void CParsedTemplateRootNodeInstance::SubstituteParameters(const char* text, Core::CCharString& out) const
{
    out = text ? text : "";
    SubstituteNamedValues(m_parameters, out, '$', m_budget);
}

} // namespace Morvo::AppEngine
