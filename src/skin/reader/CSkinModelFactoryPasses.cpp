/*
 * Runs the passes over a skin: a pre-parse that gathers the referenced ids, then the parse that
 * creates the objects. RunParse decides whether the first is needed, and PreparePass swaps the
 * parser's handlers for each. m_preParsed carries the outcome of a pre-parse over to a later parse
 * call.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/parser/CSkinParser.h"

#include <memory>

namespace Morvo::AppEngine
{

namespace
{

constexpr const char* kFatalError = "Fatal error: model parsing failed";

} // namespace

// Names and values come from two iterators moved in lockstep, and only the names are tested for
// the end. This relies on both having the same order and length, as does ApplyVariables.
void CSkinModelFactory::CopyParserVariables()
{
    const Containers::IConstNamedAttributes& variables =
        m_parser.GetVariables();
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        variables.CreateNameIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
        variables.CreateValueIterator());
    for (names->First(), values->First(); !names->IsEnd();
         names->Next(), values->Next())
        m_variables.SetValue(names->GetValue(), values->GetValue());
}

void CSkinModelFactory::ApplyVariables()
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        m_variables.CreateNameIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
        m_variables.CreateValueIterator());
    for (names->First(), values->First(); !names->IsEnd();
         names->Next(), values->Next())
        m_parser.SetVariable(names->GetValue(), values->GetValue());
}

void CSkinModelFactory::PreparePass(const char* info, bool preParse)
{
    // Both passes share one parser, so the handlers of the last pass go before the new set is
    // registered.
    m_parser.ResetElementHandlers();
    m_parser.SetRootElement("MODEL");
    Log(Core::IMessageLog::kInfo, info);
    if (preParse)
        RegisterPreParseHandlers();
    else
        RegisterElementHandlers();
    PrepareParser();
}

void CSkinModelFactory::PrepareParser()
{
    ApplyVariables();
    // Cleared for each pass, so that what the pre-parse met does not carry over into the parse.
    m_skinFolderGiven = false;
}

bool CSkinModelFactory::RunPreParse(const char* source, bool fromFile)
{
    PreparePass("Pre-Parsing the model...", true);
    const bool ok =
        fromFile ? m_parser.ParseFile(source) : m_parser.ParseMemory(source);
    // Stored on failure too, so a failed pre-parse clears an earlier success.
    m_preParsed = ok;
    return ok;
}

bool CSkinModelFactory::PreParseFile(const char* path)
{
    return RunPreParse(path, true);
}

bool CSkinModelFactory::PreParseMemory(const char* text)
{
    return RunPreParse(text, false);
}

bool CSkinModelFactory::RunParse(const char* source, bool fromFile,
                                 bool preParse)
{
    // A pre-parse runs here only if it is asked for and none has succeeded yet; otherwise the path
    // "*" is added instead. If it fails, the parse is not started.
    if (m_preParsed || !preParse)
        m_referenced->AddExposedPath("*");
    else if (!RunPreParse(source, fromFile))
    {
        Log(Core::IMessageLog::kError, kFatalError);
        return false;
    }
    // A pass that ended before Build (a fatal XML error) left commands bound
    // to objects that a Clear may have freed since.
    ReleaseQueues();
    // For text in memory the flag follows the argument, so ParseMemory with preParse false clears
    // it. For a file it stays as it was.
    if (!fromFile)
        m_preParsed = preParse;
    PreparePass("Parsing the model...", false);
    const bool ok =
        fromFile ? m_parser.ParseFile(source) : m_parser.ParseMemory(source);
    if (!ok)
        Log(Core::IMessageLog::kError, kFatalError);
    return ok;
}

bool CSkinModelFactory::ParseFile(const char* path, bool preParse)
{
    return RunParse(path, true, preParse);
}

bool CSkinModelFactory::ParseMemory(const char* text, bool preParse)
{
    return RunParse(text, false, preParse);
}

} // namespace Morvo::AppEngine
