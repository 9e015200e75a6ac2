// The element dispatch of CSkinParser: the pre-processor rules in front of
// the registered handlers.
#include "skin/parser/CSkinParser.h"

#include "skin/parser/NamedValueSubstitution.h"

#include "core/log/IMessageLog.h"

#include <string>
#include <utility>

namespace Morvo::AppEngine
{

// Routes a start tag to the first mode that applies: skipping, REPEAT recording, an open
// definition, template recording, an open undefine, then normal dispatch. EndElement must undo
// exactly what was entered here, so each branch that raises a counter needs its counterpart there.
bool CSkinParser::BeginElement(const char* name, Containers::INamedAttributes& attributes)
{
    // Inside a skipped element only the nesting is counted, so that EndElement can tell when the
    // skipped element itself closes.
    if (m_skippedDepth > 0)
    {
        ++m_skippedDepth;
        return true;
    }
    if (m_baseElementDepth + m_elementDepth >= kMaxElementDepth)
    {
        // The refused element counts as the first skipped level. With one child inside, the count
        // goes 1, 2, 1, 0, and dispatch resumes after its own end tag.
        m_skippedDepth = 1;
        m_ok = false;
        // Each refusal clears m_ok, but only the first one is logged.
        if (std::exchange(m_depthReported, true))
            return false;
        const std::string message = "Line " + std::to_string(GetCurrentLine()) + ": '" + std::string(name) +
                                    "' nests more than " + std::to_string(kMaxElementDepth) +
                                    " elements deep; skipped with its content";
        Log(Core::IMessageLog::kError, message.c_str());
        return false;
    }
    bool result = true;
    if (m_repeatRecording)
    {
        result = m_repeatRecorder.RecordBeginElement(name, attributes);
    }
    else if (m_insideDefine)
    {
        // Raised before the name is checked, because the end tag of a refused name lowers the
        // depth as well.
        ++m_elementDepth;
        if (m_beginHandlers.find(name) != m_beginHandlers.end())
        {
            const std::string message =
                std::string(name) +
                ": you cannot redefine reserved elements. Please choose another name for your definition";
            Log(Core::IMessageLog::kError, message.c_str());
            result = false;
        }
        else
        {
            // Variables are replaced before the definition is stored, so it keeps the values they
            // have now and not those at its later use.
            SubstituteInAttributes(m_variables, attributes, '$', &m_replayBudget);
            CheckReplayBudget();
            m_definitions.Define(name, attributes);
        }
    }
    else if (m_templateRecording)
    {
        result = m_templateRecorder.RecordBeginElement(name, attributes);
    }
    else if (m_insideUndefine)
    {
        ++m_elementDepth;
        m_definitions.Undefine(name);
    }
    else
    {
        result = DispatchRegistered(name, attributes);
    }
    m_ok = m_ok && result;
    return result;
}

// Handles an element outside every recording and definition mode. The order matters: root check,
// definitions, variable substitution, templates, content recording, and last the registered
// handlers. An empty root name turns the root check off.
bool CSkinParser::DispatchRegistered(const char* name, Containers::INamedAttributes& attributes)
{
    if (m_rootElementName.GetLength() > 0)
    {
        if (m_rootSeen)
        {
            if (m_rootElementName == name)
            {
                const std::string message = "Invalid file: '" + std::string(m_rootElementName.GetString()) +
                                            "' is reserved for root element";
                Log(Core::IMessageLog::kError, message.c_str());
                return false;
            }
        }
        else
        {
            // Set before the name is compared, so a wrong root is reported once and the elements
            // after it are not judged as roots.
            m_rootSeen = true;
            if (m_rootElementName != name)
            {
                const std::string message =
                    "Invalid file: root element must be '" + std::string(m_rootElementName.GetString()) + "'";
                Log(Core::IMessageLog::kError, message.c_str());
                return false;
            }
        }
    }

    // A defined element is replaced by its base and sent through BeginElement again, which may
    // find another definition. If A is based on B and B on a registered C, two nested calls lead
    // to the handler of C.
    if (const char* base = m_definitions.ExpandDefinedElement(name, attributes))
    {
        // Definitions are checked when made, but a chain can still grow
        // long by definitions added at its far end; each step is a nested
        // call.
        if (m_expansionSteps >= CDefineParser::kMaxChainLength)
        {
            const std::string message =
                std::string(name) +
                ": invalid definition, the base_type chain loops or is deeper than 64 levels";
            Log(Core::IMessageLog::kError, message.c_str());
            return false;
        }
        // A copy: the handlers of the base element may remove the definition.
        const Core::CCharString baseName(base);
        ++m_expansionSteps;
        const bool result = BeginElement(baseName.GetString(), attributes);
        --m_expansionSteps;
        return result;
    }

    // Reached only once the chain of definitions has ended, so the substitution runs once however
    // many steps led here.
    SubstituteInAttributes(m_variables, attributes, '$', &m_replayBudget);
    CheckReplayBudget();

    // Looked up before the content recorder, so a template used inside recorded content is
    // instantiated and not recorded under its own name.
    if (IParsedTemplate* parsedTemplate = m_templateRecorder.GetTemplates().GetTemplate(name))
        return InstantiateTemplate(name, *parsedTemplate, attributes);

    if (m_contentRecorder)
    {
        // Lets EndElement tell the end of a recorded element from the end of the element that
        // holds the content.
        ++m_recordingDepth;
        return m_contentRecorder->RecordBeginElement(name, attributes);
    }

    // Raised before the lookup, so unknown tags are counted too and their end tags balance.
    // Handlers therefore run with their own element already included in the depth.
    ++m_elementDepth;
    auto handler = m_beginHandlers.find(name);
    if (handler != m_beginHandlers.end())
        return handler->second->Execute(attributes);
    const std::string message = "Skipping '" + std::string(name) + "': unknown tag";
    Log(Core::IMessageLog::kInfo, message.c_str());
    return true;
}

// Closes what BeginElement opened. While recording, end tags go to the recorder, except the one
// that closes the definition: it falls through to the branches below and so can reach its end
// handler.
bool CSkinParser::EndElement(const char* name)
{
    if (m_skippedDepth > 0)
    {
        --m_skippedDepth;
        return true;
    }
    bool result = true;
    const char* base = m_definitions.GetBaseType(name);
    if (m_repeatRecording && !m_repeatRecorder.ClosesDefinition(name))
    {
        m_repeatRecorder.RecordEndElement(name);
    }
    else if (m_templateRecording && !m_templateRecorder.ClosesDefinition(name))
    {
        m_templateRecorder.RecordEndElement(name);
    }
    else if (base && !m_insideDefine && !m_insideUndefine)
    {
        if (m_expansionSteps >= CDefineParser::kMaxChainLength)
            return false; // refused at the start tag, which entered nothing
        const Core::CCharString baseName(base);
        ++m_expansionSteps;
        // Follows the same chain as the start tag, so the end handler is looked up under the name
        // of the base element.
        result = EndElement(baseName.GetString());
        --m_expansionSteps;
    }
    else if (m_templateRecorder.GetTemplates().GetTemplate(name) && !m_openInstances.empty() &&
             m_openInstances.back().depth == GetOpenElements())
    {
        // The name alone is not enough to get here: the depth stored with the innermost instance
        // must also equal the number of open elements.
        result = EndTemplateInstance();
    }
    else if (m_contentRecorder && m_recordingDepth > 0)
    {
        --m_recordingDepth;
        m_contentRecorder->RecordEndElement(name);
    }
    else
    {
        auto handler = m_endHandlers.find(name);
        if (handler != m_endHandlers.end())
            result = handler->second->Execute();
        // Lowered only after the end handler has run, and before PopLocalVariables, which needs
        // the depth of the enclosing element.
        --m_elementDepth;
        PopLocalVariables();
    }
    m_ok = m_ok && result;
    return result;
}

} // namespace Morvo::AppEngine
