#pragma once

#include "skin/parser/IParsedTemplateInstance.h"

#include "core/containers/CNamedAttributes.h"

#include <memory>

namespace Morvo::AppEngine
{

class CReplayBudget;
class CTemplateNode;
class CTemplateRootNode;
class IParserElementHandler;

// The replay state of one recorded node: begun, children up to the cursor
// replayed, possibly paused inside a child. The node and the handler are
// borrowed and must outlive the instance.
class CParsedTemplateNodeInstance
{
public:
    CParsedTemplateNodeInstance(const CTemplateNode& node, IParserElementHandler& handler, CReplayBudget* budget);
    virtual ~CParsedTemplateNodeInstance();
    CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
    CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;

    // The first call begins the element with its recorded attributes after
    // parameter substitution; later calls resume. True when the element's
    // end tag has been replayed, false when paused at the inner content.
    virtual bool Play(const Containers::IConstNamedAttributes& parameters);

protected:
    // Resumes the paused child and replays the rest of the children; false
    // when a child is still paused.
    bool PlayChildren(const Containers::IConstNamedAttributes& parameters);
    bool IsBudgetExhausted() const;
    bool PlayNode(const Containers::IConstNamedAttributes& parameters);

    const CTemplateNode& m_node;
    IParserElementHandler& m_handler;
    CReplayBudget* m_budget;

private:
    size_t m_cursor = 0;
    std::unique_ptr<CParsedTemplateNodeInstance> m_current;
    bool m_begun = false;
};

// The inner-content position; finishes as soon as it is resumed.
class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance
{
public:
    using CParsedTemplateNodeInstance::CParsedTemplateNodeInstance;

    bool Play(const Containers::IConstNamedAttributes&) override { return true; }
};

// The replay of a whole template with its parameters; counts as a live
// instance of the template until released.
class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance, public IParsedTemplateInstance
{
public:
    CParsedTemplateRootNodeInstance(CTemplateRootNode& root, const Containers::IConstNamedAttributes& attributes,
                                    IParserElementHandler& handler, CReplayBudget* budget);
    ~CParsedTemplateRootNodeInstance() override;

    using CParsedTemplateNodeInstance::Play;
    bool Play() override { return PlayChildren(m_parameters); }
    void SubstituteParameters(const char* text, Core::CCharString& out) const override;

private:
    CTemplateRootNode& m_root;
    Containers::CNamedAttributes m_parameters;
};

} // namespace Morvo::AppEngine
