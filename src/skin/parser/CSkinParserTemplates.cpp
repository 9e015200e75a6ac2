// Templates in CSkinParser: TEMPLATE definitions, instance elements and
// content recordings.
#include "skin/parser/CSkinParser.h"

#include "core/log/IMessageLog.h"

#include <string>

namespace Morvo::AppEngine
{

// Recording is switched on even if the definition is refused for a missing or repeated id. The
// content of a refused template then goes to the recorder, which drops it, instead of being run as
// ordinary elements.
bool CSkinParser::OnTemplateBegin(const Containers::IConstNamedAttributes& attributes)
{
    m_templateRecording = true;
    return m_templateRecorder.BeginDefinition(attributes);
}

bool CSkinParser::OnTemplateEnd()
{
    const bool result = m_templateRecorder.EndDefinition();
    m_templateRecording = false;
    return result;
}

// Plays a template up to its inner content position. If Play returns false there, the instance
// stays alive and EndTemplateInstance resumes it at the end tag of the instance element. Reaching
// a limit gives a warning and returns false, but does not clear m_ok.
bool CSkinParser::InstantiateTemplate(const char* name, IParsedTemplate& parsedTemplate,
                                      Containers::INamedAttributes& attributes)
{
    bool result = true;
    std::unique_ptr<IParsedTemplateInstance> instance;
    if (parsedTemplate.GetInstanceCount() >= kMaxTemplateInstances)
    {
        // Both limits share this set, so a name is warned about once in a parse, whichever limit
        // it meets.
        if (m_recursionReported.insert(Core::CCharString(name)).second)
        {
            const std::string message = "Recursion detected: '" + std::string(name) +
                                        " has been recursively instantiated more than 128 times.";
            Log(Core::IMessageLog::kWarning, message.c_str());
        }
        result = false;
    }
    else if (m_livePlays >= kMaxNestedPlays)
    {
        // Templates that instantiate each other would otherwise nest 128
        // times their number deep.
        if (m_recursionReported.insert(Core::CCharString(name)).second)
        {
            const std::string message =
                "Recursion detected: '" + std::string(name) + "' nests more than 256 template and REPEAT plays.";
            Log(Core::IMessageLog::kWarning, message.c_str());
        }
        result = false;
    }
    else
    {
        ++m_elementDepth;
        ++m_playsInProgress;
        instance = parsedTemplate.Instantiate(attributes, *this, &m_replayBudget);
        // Counts instances that are still alive, including paused ones, so a paused one is taken
        // off in EndTemplateInstance. m_playsInProgress covers just the Play call below and drops
        // again in either case.
        ++m_livePlays;
        // Both entries go in before Play, so that the instance is already the innermost scope
        // while its elements are replayed. PopParameterScope removes the two together.
        m_parameterScopes.push_back(nullptr);
        m_parameterScopes.push_back(instance.get());
        if (instance->Play())
        {
            PopParameterScope();
            instance.reset();
            --m_livePlays;
        }
        CheckReplayBudget();
        --m_playsInProgress;
        --m_elementDepth;
        PopLocalVariables();
    }
    // An entry is added even when nothing is left to resume, with a null instance, so that the end
    // tag of a finished or refused element removes its own entry and not that of an outer one.
    m_openInstances.push_back({std::move(instance), GetOpenElements()});
    return result;
}

// Must be matched with an earlier InstantiateTemplate, because back() needs an entry.
bool CSkinParser::EndTemplateInstance()
{
    // The entry is taken off before Play, since the replayed rest of the template may open and
    // close instances on the same stack.
    std::unique_ptr<IParsedTemplateInstance> instance = std::move(m_openInstances.back().instance);
    m_openInstances.pop_back();
    if (instance)
    {
        instance->Play();
        CheckReplayBudget();
        instance.reset();
        --m_livePlays;
        PopParameterScope();
    }
    return true;
}

void CSkinParser::PopParameterScope()
{
    // An instance and its boundary.
    m_parameterScopes.resize(m_parameterScopes.size() >= 2 ? m_parameterScopes.size() - 2 : 0);
}

// Reports an exhausted budget and too deep nesting separately, each once per parse. Either one
// clears m_ok, so RunReader returns false although the XML itself was well formed.
void CSkinParser::CheckReplayBudget()
{
    if (m_replayBudget.IsExhausted() && !m_budgetReported)
    {
        m_budgetReported = true;
        m_ok = false;
        const std::string message =
            "Line " + std::to_string(GetCurrentLine()) +
            (m_replayBudget.HasRefusedLongValue()
                 ? ": a substituted value would be longer than " + std::to_string(CReplayBudget::kLongestValue) +
                       " bytes"
             : m_replayBudget.IsOutOfBytes()
                 ? ": more than " + std::to_string(CReplayBudget::kBytesPerParse) +
                       " bytes of attributes made by templates, REPEAT and variables"
                 : ": more than " + std::to_string(CReplayBudget::kPerParse) +
                       " elements replayed by templates and REPEAT");
        Log(Core::IMessageLog::kError, message.c_str());
    }
    if (m_replayBudget.IsTooDeep() && !m_nestingReported)
    {
        m_nestingReported = true;
        m_ok = false;
        const std::string message = "Line " + std::to_string(GetCurrentLine()) +
                                    ": elements replayed by templates and REPEAT nest more than 2048 deep";
        Log(Core::IMessageLog::kError, message.c_str());
    }
}

void CSkinParser::StartRecording(void* value)
{
    // A recording already running goes on and keeps its first value; the new value is ignored.
    if (m_contentRecorder)
        return;
    // The empty names match no element, so nested TEMPLATE and inner content elements are recorded
    // as ordinary nodes. Without a log, the recorder's messages are dropped.
    m_contentRecorder = std::make_unique<CTemplateParser>(nullptr, "", "");
    Containers::CNamedAttributes attributes;
    attributes.SetValue("id", "RecordedContent");
    m_contentRecorder->BeginDefinition(attributes);
    m_recordingValue = value;
    m_recordingDepth = 0;
}

// Hands the recorded tree to the caller, along with the value given to StartRecording. Without a
// recording both are null.
std::unique_ptr<IParsedTemplate> CSkinParser::StopRecording(void*& value)
{
    value = nullptr;
    if (!m_contentRecorder)
        return nullptr;
    // The definition is closed before the template is detached because the recorder's stack still
    // points to its root.
    m_contentRecorder->EndDefinition();
    std::unique_ptr<IParsedTemplate> recorded = m_contentRecorder->GetTemplates().DetachTemplate("RecordedContent");
    m_contentRecorder.reset();
    value = m_recordingValue;
    m_recordingValue = nullptr;
    m_recordingDepth = 0;
    return recorded;
}

} // namespace Morvo::AppEngine
