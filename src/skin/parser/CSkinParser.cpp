/*
 * Keeps the table of element handlers, fills in the "$" names of a text and finds the files that
 * attributes name. The reserved elements are ordinary entries of the same two handler maps, each a
 * command that calls back into this parser, so clearing the maps removes them too. Text passes
 * through the open template scopes and then the variables. File lookups build candidate attribute
 * names, resolve them against the root folder and pass a found path through Confined, which may
 * turn it into null.
 */
#include "skin/parser/CSkinParser.h"

#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/NamedValueSubstitution.h"

#include "core/events/TCommand.h"
#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"
#include "core/log/IMessageLog.h"

#include <xercesc/sax/Locator.hpp>

#include <sys/stat.h>

#include <string>

namespace Morvo::AppEngine
{

namespace
{
constexpr size_t kInitialBuckets = 11;

using BeginCommand = Core::TArgReturnCommand<CSkinParser, bool, const Containers::IConstNamedAttributes&>;
using EndCommand = Core::TReturnCommand<CSkinParser, bool>;

// Inserts under a new copy of the name, replacing (and releasing) an
// earlier handler; the handler is released when it cannot be stored.
template <class Map, class Handler>
bool Register(Map& map, const char* name, Handler* handler)
{
    // Taking ownership before the checks means that each early return releases the handler.
    std::unique_ptr<Handler> owned(handler);
    if (!name || !handler)
        return false;
    auto existing = map.find(name);
    // The old entry has to go first, because the result reports whether Insert added a new one.
    if (existing != map.end())
        map.erase(existing);
    return map.Insert(name, std::move(owned)).second;
}

template <class Map>
void Remove(Map& map, const char* name)
{
    auto existing = map.find(name);
    if (existing != map.end())
        map.erase(existing);
}
} // namespace

CSkinParser::CSkinParser(Core::IMessageLog& log)
    : m_fileCache(kInitialBuckets), m_beginHandlers(kInitialBuckets), m_endHandlers(kInitialBuckets),
      m_log(log), m_definitions(&log), m_templateRecorder(&log, "TEMPLATE", "TEMPLATE_INNER_CONTENT"),
      m_repeatRecorder(&log, "REPEAT", "")
{
    // The commands created here hold a pointer to this parser, so the handler maps could not be
    // shared with or copied to another one.
    RegisterReservedElements();
}

CSkinParser::~CSkinParser()
{
    // Runs in the destructor body, while the members are all still alive.
    ReleaseLeftovers();
}

void CSkinParser::Log(int type, const char* text) const
{
    m_log.Log(type, text, 0);
}

bool CSkinParser::RegisterBeginElementHandler(const char* name, IBeginElementHandler* handler)
{
    return Register(m_beginHandlers, name, handler);
}

bool CSkinParser::RegisterEndElementHandler(const char* name, IEndElementHandler* handler)
{
    return Register(m_endHandlers, name, handler);
}

void CSkinParser::RemoveBeginElementHandler(const char* name)
{
    Remove(m_beginHandlers, name);
}

void CSkinParser::RemoveEndElementHandler(const char* name)
{
    Remove(m_endHandlers, name);
}

void CSkinParser::ClearElementHandlers()
{
    m_beginHandlers.Clear();
    m_endHandlers.Clear();
}

void CSkinParser::ResetElementHandlers()
{
    ClearElementHandlers();
    RegisterReservedElements();
}

bool CSkinParser::AddBeginElementHandler(const char* name, BeginMember member)
{
    return RegisterBeginElementHandler(name, new BeginCommand(this, member));
}

bool CSkinParser::AddEndElementHandler(const char* name, EndMember member)
{
    return RegisterEndElementHandler(name, new EndCommand(this, member));
}

// Elements with a begin handler alone do their work at the start tag; the others have something to
// finish at the end tag. A later registration under one of these names replaces the entry here
// until ResetElementHandlers.
void CSkinParser::RegisterReservedElements()
{
    AddBeginElementHandler("INCLUDE", &CSkinParser::OnInclude);
    AddBeginElementHandler("INCLUDE_ONCE", &CSkinParser::OnIncludeOnce);
    AddBeginElementHandler("DEFINE", &CSkinParser::OnDefineBegin);
    AddEndElementHandler("DEFINE", &CSkinParser::OnDefineEnd);
    AddBeginElementHandler("UNDEFINE", &CSkinParser::OnUndefineBegin);
    AddEndElementHandler("UNDEFINE", &CSkinParser::OnUndefineEnd);
    AddBeginElementHandler("TEMPLATE", &CSkinParser::OnTemplateBegin);
    AddEndElementHandler("TEMPLATE", &CSkinParser::OnTemplateEnd);
    AddBeginElementHandler("VARIABLE", &CSkinParser::OnVariable);
    AddBeginElementHandler("LOCAL_VARIABLE", &CSkinParser::OnLocalVariable);
    AddBeginElementHandler("REPEAT", &CSkinParser::OnRepeatBegin);
    AddEndElementHandler("REPEAT", &CSkinParser::OnRepeatEnd);
}

void CSkinParser::SetRootElement(const char* name)
{
    m_rootElementName = name ? name : "";
}

int CSkinParser::GetCurrentLine() const
{
    // Without a locator, as before Xerces has supplied one, the position is 0.
    return m_locator ? static_cast<int>(m_locator->getLineNumber()) : 0;
}

int CSkinParser::GetCurrentColumn() const
{
    return m_locator ? static_cast<int>(m_locator->getColumnNumber()) : 0;
}

void CSkinParser::SubstituteText(const char* text, char** out) const
{
    Core::CCharString result(text);
    size_t first = 0;
    // A null entry is a barrier that hides the scopes outside it. The search runs from the
    // innermost scope outwards: for the scopes A, null, B, C it stops at i = 2, so B and then C
    // are applied and A is not. With no null entry all scopes apply; with a null innermost entry
    // only the variables do.
    for (size_t i = m_parameterScopes.size(); i > 0; --i)
    {
        if (!m_parameterScopes[i - 1])
        {
            first = i;
            break;
        }
    }
    for (size_t i = first; i < m_parameterScopes.size(); ++i)
    {
        Core::CCharString substituted;
        m_parameterScopes[i]->SubstituteParameters(result.GetString(), substituted);
        result = substituted;
    }
    // Variables come last, so a parameter's value may itself use a variable, and a parameter is
    // replaced before a variable of the same name is looked up.
    SubstituteNamedValues(m_variables, result, '$', &m_replayBudget);
    *out = result.Duplicate();
}

void CSkinParser::PopLocalVariables()
{
    // Stops at the first entry that is not too deep, so it relies on depths never falling towards
    // the back. With depths 2, 3, 3 and two elements open, both entries of depth 3 go and the
    // first stays.
    while (!m_localVariables.empty() && m_localVariables.back().depth > m_elementDepth)
    {
        m_variables.Remove(m_localVariables.back().name.GetString());
        m_localVariables.pop_back();
    }
}

bool CSkinParser::FileExists(const char* path)
{
    if (!path || !*path)
        return false;
    auto cached = m_fileCache.find(path);
    if (cached != m_fileCache.end())
        return cached->second;
    struct stat status = {};
    const bool exists = stat(path, &status) == 0 && S_ISREG(status.st_mode);
    // A negative answer is cached as well: a file created later stays unseen until ClearFileCache.
    m_fileCache.Insert(path, exists);
    return exists;
}

void CSkinParser::ClearFileCache()
{
    m_fileCache.Clear();
}

char* CSkinParser::GetSkinFilePathAttribute(const Containers::IConstNamedAttributes& attributes,
                                            const char* name, const char* nameSuffix, const char* fileSuffix)
{
    if (!name)
        return nullptr;
    const std::string fullName = std::string(name) + (nameSuffix ? nameSuffix : "");
    // An attribute with the full name settles the result: if Confined refuses its path, the answer
    // is null and the file suffix is not tried.
    if (char* path = GetFilePathAttribute(attributes, fullName.c_str(), GetRootFolder()))
        return Confined(path);
    if (!fileSuffix)
        return nullptr;
    char* resolved = GetFilePathAttribute(attributes, name, GetRootFolder());
    if (!resolved)
        return nullptr;
    System::CFilePath path;
    path.Attach(resolved);
    // For example, "a.png" with the file suffix "_h" becomes "a_h.png".
    path.InsertBeforeExtension(fileSuffix);
    return Confined(Core::CCharString(path.GetString()).Duplicate());
}

char* CSkinParser::FindPartsFile(const Containers::IConstNamedAttributes& attributes,
                                 std::span<const Core::CCharString> pieces)
{
    // Shortens the attribute name from the back and moves the dropped pieces into the file name.
    // For the pieces "image", "_over", "_big" it tries the attribute "image_over_big", then
    // "image_over" with "_big" inserted, then "image" with "_over_big", so image="a.png" leads to
    // "a_over_big.png". The first candidate that exists ends the search, even if Confined then
    // refuses it.
    for (size_t j = pieces.size(); j > 0; --j)
    {
        std::string name;
        for (size_t i = 0; i < j; ++i)
            name += pieces[i].GetString();
        char* resolved = GetFilePathAttribute(attributes, name.c_str(), GetRootFolder());
        if (!resolved)
            continue;
        System::CFilePath path;
        path.Attach(resolved);
        std::string inserted;
        for (size_t i = j; i < pieces.size(); ++i)
            inserted += pieces[i].GetString();
        path.InsertBeforeExtension(inserted.c_str());
        if (FileExists(path.GetString()))
            return Confined(Core::CCharString(path.GetString()).Duplicate());
    }
    return nullptr;
}

char* CSkinParser::FindFilePathAttribute(const Containers::IConstNamedAttributes& attributes,
                                         std::span<const char* const> parts)
{
    return FindFilePathAttributeWithSuffixes(attributes, parts, {});
}

char* CSkinParser::FindFilePathAttributeWithSuffixes(const Containers::IConstNamedAttributes& attributes,
                                                     std::span<const char* const> parts,
                                                     std::span<const char* const> suffixes)
{
    std::string fullName;
    for (const char* part : parts)
        fullName += part ? part : "";
    for (const char* suffix : suffixes)
        fullName += suffix ? suffix : "";
    if (char* path = GetFilePathAttribute(attributes, fullName.c_str(), GetRootFolder()))
        return Confined(path);

    std::vector<Core::CCharString> pieces;
    // Parts are dropped from the back in the outer loop, suffixes from the front in the inner one.
    // Parts a, b with suffixes x, y give the piece lists a b x y, a b y, a x y and a y; the last
    // suffix always stays.
    for (size_t b = parts.size(); b > 0; --b)
    {
        // Without suffixes the parts alone are tried once.
        const size_t firstSuffixes = suffixes.empty() ? 1 : suffixes.size();
        for (size_t t = 0; t < firstSuffixes; ++t)
        {
            pieces.clear();
            for (size_t i = 0; i < b; ++i)
                pieces.emplace_back(parts[i]);
            for (size_t i = t; i < suffixes.size(); ++i)
                pieces.emplace_back(suffixes[i]);
            if (char* path = FindPartsFile(attributes, pieces))
                return path;
        }
    }
    return nullptr;
}

bool CSkinParser::OnInclude(const Containers::IConstNamedAttributes& attributes)
{
    std::unique_ptr<char[]> path(GetFilePathAttribute(attributes, "file", GetRootFolder()));
    // An absent attribute is passed on as an empty path, which leaves the outcome to
    // ProcessInclude.
    return ProcessInclude(path ? path.get() : "");
}

bool CSkinParser::OnIncludeOnce(const Containers::IConstNamedAttributes& attributes)
{
    std::unique_ptr<char[]> path(GetFilePathAttribute(attributes, "file", GetRootFolder()));
    const Core::CCharString key(path ? path.get() : "");
    // The path is entered before the file is read, so a file that names itself here is not read
    // again, and a failed include is not retried. A repeat counts as success. Files read through
    // plain INCLUDE are not entered.
    if (!m_includedOnce.insert(key).second)
        return true;
    return ProcessInclude(key.GetString());
}

bool CSkinParser::OnDefineBegin(const Containers::IConstNamedAttributes&)
{
    // The start tag only raises a flag, which stays up for the content until OnDefineEnd lowers
    // it; UNDEFINE works the same way with its own flag.
    m_insideDefine = true;
    return true;
}

bool CSkinParser::OnDefineEnd()
{
    m_insideDefine = false;
    return true;
}

bool CSkinParser::OnUndefineBegin(const Containers::IConstNamedAttributes&)
{
    m_insideUndefine = true;
    return true;
}

bool CSkinParser::OnUndefineEnd()
{
    m_insideUndefine = false;
    return true;
}

} // namespace Morvo::AppEngine
