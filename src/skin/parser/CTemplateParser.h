#pragma once

#include "skin/parser/CTemplateNode.h"
#include "skin/parser/IParsedTemplate.h"

#include "core/containers/TCharKeyMap.h"
#include "core/serialization/ISerializable.h"
#include "core/strings/CCharString.h"

#include <deque>
#include <memory>

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::AppEngine
{

// Records elements into templates: the parser's TEMPLATE definitions, the
// body of a REPEAT, and content recordings. Which tags reach the recorder
// is decided by the parser; attribute values are stored as written.
class CTemplateParser
{
public:
    // Templates by id, owned; serialisable so that sub-documents inherit
    // them.
    class CTemplatesMap : public IParsedTemplatesMap, public virtual Serialization::ISerializable
    {
    public:
        CTemplatesMap();
        ~CTemplatesMap() override;

        IParsedTemplate* GetTemplate(const char* id) override;
        std::unique_ptr<IParsedTemplate> DetachTemplate(const char* id) override;
        // False (and the new node released) when the id exists.
        bool Insert(const char* id, std::unique_ptr<CTemplateRootNode> node);
        void Clear() { m_templates.Clear(); }
        int GetCount() const { return static_cast<int>(m_templates.size()); }

        // "itemsCount", then "item0", "item1"... each {"name", "value"}.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Adds the stored templates; ids present already keep theirs.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        CoreUtilities::TCharKeyMap<std::unique_ptr<CTemplateRootNode>> m_templates;
    };

    // The log is borrowed and may be null (no messages then). Elements named
    // `templateElementName` inside a recording nest; an element named
    // `innerContentName` marks the inner content. Empty names match nothing.
    CTemplateParser(Core::IMessageLog* log, const char* templateElementName, const char* innerContentName);
    virtual ~CTemplateParser();
    CTemplateParser(const CTemplateParser&) = delete;
    CTemplateParser& operator=(const CTemplateParser&) = delete;

    // Starts a template under the attribute "id"; false with an Error when
    // it is missing or taken. The content is swallowed then.
    virtual bool BeginDefinition(const Containers::IConstNamedAttributes& attributes);
    virtual bool EndDefinition();
    // False with an Error (once per recording) when the element would nest
    // deeper than replay may go: it and its content are left out.
    virtual bool RecordBeginElement(const char* name, const Containers::IConstNamedAttributes& attributes);
    virtual void RecordEndElement(const char* name);
    // A new template without "id" among its defaults; false when the id is
    // taken (the first template stays).
    virtual bool CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);

    // Releases every template and the recording in progress.
    void Reset();
    CTemplatesMap& GetTemplates() { return m_templates; }
    // Elements named like the template element open inside the recording.
    int GetNestingCount() const { return m_nestingCount; }
    size_t GetOpenNodeCount() const { return m_openNodes.size(); }
    // True when an end tag of `name` closes the definition being recorded
    // rather than a recorded element.
    bool ClosesDefinition(const char* name) const;

private:
    void Log(int type, const char* text) const;

    CTemplatesMap m_templates;
    Core::IMessageLog* m_log;
    std::deque<CTemplateNode*> m_openNodes;
    Core::CCharString m_templateElementName;
    Core::CCharString m_innerContentName;
    bool m_innerContentUsed = false;
    int m_nestingCount = 0;
    // Open elements left out for their depth.
    int m_skippedDepth = 0;
    bool m_depthReported = false;
};

} // namespace Morvo::AppEngine
