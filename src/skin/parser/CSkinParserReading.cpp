// Reading documents: the Xerces readers, includes, entities and the error
// callbacks of CSkinParser.
#include "skin/parser/CSkinParser.h"

#include "skin/parser/CXMLNamedAttributes.h"
#include "skin/parser/detail/XercesText.h"

#include "core/log/IMessageLog.h"
#include "core/strings/TextExcerpt.h"
#include "core/system/CFilePath.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace Morvo::AppEngine
{

namespace
{
// "scheme:" before any separator: a URL rather than a local path.
bool HasUrlScheme(const char* systemId)
{
    if (!std::isalpha(static_cast<unsigned char>(systemId[0])))
        return false;
    for (const char* p = systemId + 1; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ':')
            return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// Backs the empty sources of resolveEntity. MemBufInputSource refers to the bytes without copying
// them, so they need static storage; the length passed is 0, the one element being there to give a
// valid pointer.
const XMLByte kNoBytes[1] = {0};
// Message text and result code in one: MayReadSkinFile compares a refusal with it, so it has to
// stay different from kOutside.
const char* const kNotRegular = "not a regular file";
const char* const kOutside = "outside the skin's folders";

// The real path of an existing file or folder; empty when it has none.
std::string RealPath(const char* path)
{
    if (!path || !*path)
        return {};
    // With a null buffer, realpath allocates the result with malloc, hence the free deleter. It
    // fails for a missing file or a dangling link, which gives the empty string.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path, nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// Both paths must be real ones, without links or dot segments, because this is a plain prefix
// test. The folder itself is not below itself.
bool IsBelow(const std::string& real, const std::string& folder)
{
    if (folder.empty() || real.size() <= folder.size() || real.compare(0, folder.size(), folder) != 0)
        return false;
    // The prefix has to end at a separator. For folder "/skins/a", "/skins/ab/x.xml" matches the
    // first 8 characters, but the next one is 'b', so it is refused. The root folder "/" already
    // ends in the separator.
    return folder.back() == '/' || real[folder.size()] == '/';
}

// The size of a regular file; -1 for anything else.
int64_t RegularFileSize(const char* path)
{
    // stat follows links, so a link to a regular file passes; folders, pipes and devices do not.
    struct stat status = {};
    if (!path || stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return int64_t(status.st_size);
}
} // namespace

// Stores the folder in its resolved form, as IsBelow needs. A folder that does not exist at the
// time of the call is dropped silently, and a repeated one is kept once. The roots outlast the
// parse: neither BeginParse nor EndParse clears them.
void CSkinParser::AddIncludeRoot(const char* folder)
{
    std::string real = RealPath(folder);
    if (!real.empty() && std::find(m_includeRoots.begin(), m_includeRoots.end(), real) == m_includeRoots.end())
        m_includeRoots.push_back(std::move(real));
}

bool CSkinParser::IsInsideSkinFolders(const std::string& real) const
{
    // The root folder is resolved again on each call because ParseFile changes it. An empty root
    // folder resolves to an empty string, which IsBelow rejects, so then the include roots alone
    // decide.
    if (IsBelow(real, RealPath(m_rootFolder.GetString())))
        return true;
    for (const std::string& root : m_includeRoots)
        if (IsBelow(real, root))
            return true;
    return false;
}

// Returns an empty string when the file may be read, otherwise the reason for the refusal. The
// size is filled in even for a file outside the folders, so callers must look at the result before
// they use it.
std::string CSkinParser::CheckReadable(const char* path, int64_t& size) const
{
    const std::string real = RealPath(path);
    size = real.empty() ? -1 : RegularFileSize(real.c_str());
    if (size < 0)
        return kNotRegular;
    return IsInsideSkinFolders(real) ? std::string() : kOutside;
}

// Returns true for a path that is empty or names nothing, leaving the missing file to whoever
// opens it. lstat rather than stat is used so that a dangling link still counts as existing and
// goes through the checks below.
bool CSkinParser::MayReadSkinFile(const char* path, bool regularOnly)
{
    struct stat status = {};
    if (!path || !*path || lstat(path, &status) != 0)
        return true;
    int64_t size = -1;
    std::string refusal = CheckReadable(path, size);
    // When folders and special files are acceptable too, being irregular is no reason to refuse,
    // but the location still is. CheckReadable stops at the first reason it finds, so the location
    // has to be tested here.
    if (!regularOnly && refusal == kNotRegular)
    {
        const std::string real = RealPath(path);
        refusal = real.empty() || IsInsideSkinFolders(real) ? std::string() : kOutside;
    }
    if (refusal.empty())
        return true;
    // A path is logged the first time it is refused in a parse; repeats are refused quietly.
    // BeginParse empties the set.
    if (!m_refusedPaths.insert(path).second)
        return false;
    const std::string message = CoreUtilities::TextExcerpt(path) + ": " +
                                CoreUtilities::TextExcerpt(GetCurrentElementName()) + " refused, " + refusal;
    Log(Core::IMessageLog::kError, message.c_str());
    return false;
}

// Takes over a path allocated with new[]: it comes back unchanged if it may be read, otherwise it
// is deleted and null is returned. The caller must go on with the result and not with its own
// pointer.
char* CSkinParser::Confined(char* path)
{
    if (!path || MayReadSkinFile(path))
        return path;
    delete[] path;
    return nullptr;
}

// Puts the per-parse state back to its start, even when Xerces fails to initialize, since the
// callers run EndParse in either case. m_rootFolder is left alone because the caller may have set
// it for this parse; EndParse is what clears it.
bool CSkinParser::BeginParse()
{
    bool result = true;
    try
    {
        xercesc::XMLPlatformUtils::Initialize("en_US");
        // Xerces counts its Initialize calls, and each needs one Terminate. This flag lets
        // EndParse call Terminate only after an Initialize that succeeded.
        m_xercesInitialized = true;
    }
    catch (const xercesc::XMLException&)
    {
        Log(Core::IMessageLog::kError, "Unknown internal error");
        result = false;
    }
    ReleaseLeftovers();
    ResetRepeat();
    m_includedOnce.clear();
    m_templateRecording = false;
    m_replayBudget.Reset();
    m_budgetReported = false;
    m_nestingReported = false;
    m_depthReported = false;
    m_recursionReported.clear();
    m_rootSeen = false;
    m_insideDefine = false;
    m_insideUndefine = false;
    m_elementDepth = 0;
    m_skippedDepth = 0;
    m_includeDepth = 0;
    m_refusedEntities = 0;
    m_includedFiles = 0;
    m_includedBytes = 0;
    m_includeCapReported = false;
    m_formulaValues.clear();
    m_formulasReported = false;
    m_formulaBytes = 0;
    m_formulaBytesReported = false;
    m_refusedPaths.clear();
    m_ok = true;
    SetBuiltInVariables();
    return result;
}

// Releases what belongs to the parse, instances before the templates they refer to. m_ok and the
// include counters keep their values until the next BeginParse. Terminate comes last, when the
// readers of ParseFile and ParseMemory are already destroyed.
bool CSkinParser::EndParse()
{
    // Open instances refer to templates released below.
    ReleaseLeftovers();
    m_definitions.Clear();
    m_templateRecorder.Reset();
    m_templateRecording = false;
    ResetRepeat();
    m_variables.Clear();
    m_includedOnce.clear();
    m_rootSeen = false;
    m_insideDefine = false;
    m_insideUndefine = false;
    m_rootFolder = "";
    m_elementDepth = 0;
    m_skippedDepth = 0;
    m_locator = nullptr;
    if (m_xercesInitialized)
    {
        m_xercesInitialized = false;
        xercesc::XMLPlatformUtils::Terminate();
    }
    return true;
}

// Instances left open by a document that ended early would refer to
// templates released with the parse, and a recording left open would
// swallow the next document.
void CSkinParser::ReleaseLeftovers()
{
    m_parameterScopes.clear();
    m_openInstances.clear();
    m_localVariables.clear();
    m_contentRecorder.reset();
    m_recordingValue = nullptr;
    m_recordingDepth = 0;
    m_livePlays = 0;
    m_playsInProgress = 0;
}

bool CSkinParser::ParseFile(const char* path)
{
    const bool ok = BeginParse();
    bool result = false;
    if (ok)
    {
        System::CFilePath file(path);
        file.NormalizeSeparators();
        if (m_rootFolder.GetLength() > 0)
            file.MakeAbsolute(m_rootFolder.GetString());
        else if (!file.IsAbsolute())
        {
            // A path given on a command line: its folder is the skin's.
            std::unique_ptr<char, decltype(&std::free)> current(getcwd(nullptr, 0), &std::free);
            if (current)
                file.MakeAbsolute(current.get());
        }
        std::unique_ptr<char[]> folder(file.GetFolder());
        // The document's own folder becomes the root: with root "/skins/a", the path "ui/main.xml"
        // makes it "/skins/a/ui". It has to be set before ProcessInclude, whose CheckReadable
        // accepts files below this folder or an include root.
        m_rootFolder = folder.get();
        result = ProcessInclude(file.GetString());
    }
    EndParse();
    return ok && result;
}

bool CSkinParser::ParseMemory(const char* text)
{
    // BeginParse stands first so that it runs for null text too and the EndParse below has its
    // counterpart.
    const bool ok = BeginParse() && text;
    bool result = false;
    if (ok)
    {
        std::unique_ptr<xercesc::SAX2XMLReader> reader(CreateReader());
        m_reader = reader.get();
        // The text must be zero-terminated and stay alive during the parse, as the source does not
        // copy it. It goes past the checks and counters of ProcessInclude, which see just the
        // files it includes.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), std::strlen(text), "");
        result = RunReader([&] { reader->parse(source); });
        m_reader = nullptr;
    }
    EndParse();
    return result;
}

// Makes a reader that reports to this parser. One is needed per document, because a Xerces reader
// cannot start a second parse while its first is running, and an INCLUDE is handled in the middle
// of one.
std::unique_ptr<xercesc::SAX2XMLReader> CSkinParser::CreateReader()
{
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setContentHandler(this);
    reader->setErrorHandler(this);
    reader->setEntityResolver(this);
    // Entities are resolved only by resolveEntity, never fetched by Xerces,
    // and their expansion is bounded.
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // The reader keeps a pointer to this member and does not own it, so the parser must outlive
    // its readers.
    m_securityManager.setEntityExpansionLimit(kMaxEntityExpansions);
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &m_securityManager);
    // SKML names elements by their qualified names and has no namespaces;
    // their bookkeeping costs quadratic time on deep nesting.
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
    return reader;
}

// Runs a parse and turns both ways of failing into a result. Errors in the document arrive through
// error and fatalError, which clear m_ok without throwing; other failures arrive as exceptions,
// caught here so that a failed include does not unwind the reader around it.
template <class Parse>
bool CSkinParser::RunReader(Parse parse)
{
    try
    {
        parse();
        // m_ok belongs to the whole parse, so an error in an included file also makes the
        // enclosing documents return false.
        return m_ok;
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        Log(Core::IMessageLog::kError, "Out of memory");
    }
    catch (...)
    {
        Log(Core::IMessageLog::kError, "Internal error");
    }
    return false;
}

void CSkinParser::SetFileVariables()
{
    System::CFilePath file(m_currentFile);
    file.ToForwardSlashes();
    std::unique_ptr<char[]> folder(file.GetFolder());
    m_variables.SetValue("_FILE_", file.GetString());
    m_variables.SetValue("_DIR_", folder.get());
}

bool CSkinParser::ProcessInclude(const char* path)
{
    // The depth is 0 for the document ParseFile opens, so kMaxIncludeDepth levels of includes are
    // allowed below it. This also ends a file that includes itself.
    if (m_includeDepth > kMaxIncludeDepth)
    {
        const std::string message =
            CoreUtilities::TextExcerpt(path) + ": INCLUDE nested more than 32 levels deep";
        Log(Core::IMessageLog::kError, message.c_str());
        return false;
    }
    // The nested document brings its own file name and locator; the outer ones are needed again
    // once it has been read.
    const Core::CCharString savedFile = m_currentFile;
    const xercesc::Locator* savedLocator = m_locator;

    System::CFilePath file(path);
    file.NormalizeSeparators();
    m_currentFile = file.GetString();
    SetFileVariables();

    bool result = false;
    int64_t size = -1;
    const std::string refusal = CheckReadable(file.GetString(), size);
    // CheckReadable calls a missing file "not a regular file" as well, so this case is tested
    // first to give the clearer message.
    if (RealPath(file.GetString()).empty())
    {
        const std::string message = CoreUtilities::TextExcerpt(file.GetString()) + ": file does not exist";
        Log(Core::IMessageLog::kError, message.c_str());
    }
    else if (!refusal.empty())
    {
        const std::string message =
            CoreUtilities::TextExcerpt(file.GetString()) + ": INCLUDE refused, " + refusal;
        Log(Core::IMessageLog::kError, message.c_str());
    }
    else if (m_includedFiles >= kMaxIncludedFiles || size > kMaxIncludedBytes - m_includedBytes)
    {
        // Once: every further INCLUDE of the parse meets the same cap.
        if (std::exchange(m_includeCapReported, true))
            return false;
        const std::string message =
            CoreUtilities::TextExcerpt(file.GetString()) + ": INCLUDE refused, more than " +
            (m_includedFiles >= kMaxIncludedFiles ? std::to_string(kMaxIncludedFiles) + " files"
                                                  : std::to_string(kMaxIncludedBytes) + " bytes") +
            " included";
        Log(Core::IMessageLog::kError, message.c_str());
    }
    else
    {
        // Counted before the file is parsed, so that includes inside it already see the reduced
        // allowance. A file included twice counts twice.
        ++m_includedFiles;
        m_includedBytes += size;
        xercesc::SAX2XMLReader* outerReader = m_reader;
        std::unique_ptr<xercesc::SAX2XMLReader> reader(CreateReader());
        m_reader = reader.get();
        ++m_includeDepth;
        result = RunReader([&] { reader->parse(file.GetString()); });
        --m_includeDepth;
        reader.reset();
        m_reader = outerReader;
    }

    // Messages, relative entity paths and the _FILE_ and _DIR_ variables go by these, so they have
    // to name the including document again.
    m_currentFile = savedFile;
    m_locator = savedLocator;
    SetFileVariables();
    return result;
}

// With namespaces switched off the URI and local name carry nothing useful, so the qualified name
// alone is read.
void CSkinParser::startElement(const XMLCh*, const XMLCh*, const XMLCh* qname,
                               const xercesc::Attributes& attributes)
{
    // Inside an element skipped for its depth nothing is read.
    if (m_skippedDepth > 0)
    {
        // Counts open elements within the skipped one so that endElement finds its end: from 1, a
        // child raises the count to 2, its end tag lowers it to 1, and the skipped element's own
        // end tag to 0.
        ++m_skippedDepth;
        return;
    }
    m_currentElementName = detail::ToUtf8(qname);
    CXMLNamedAttributes map;
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
        map.AddXMLAttribute(attributes.getQName(i), attributes.getValue(i));
    // A copy, because an include handled inside BeginElement comes back through startElement and
    // overwrites m_currentElementName.
    const Core::CCharString name = m_currentElementName;
    // An element of an included document starts a dispatch of its own.
    const int expansionSteps = std::exchange(m_expansionSteps, 0);
    BeginElement(name.GetString(), map);
    m_expansionSteps = expansionSteps;
}

void CSkinParser::endElement(const XMLCh*, const XMLCh*, const XMLCh* qname)
{
    if (m_skippedDepth > 0)
    {
        --m_skippedDepth;
        return;
    }
    m_currentElementName = detail::ToUtf8(qname);
    const Core::CCharString name = m_currentElementName;
    // As for start tags, EndElement counts from zero and the dispatch around it gets its own count
    // back.
    const int expansionSteps = std::exchange(m_expansionSteps, 0);
    EndElement(name.GetString());
    m_expansionSteps = expansionSteps;
}

// The format must hold exactly one %d, for the line number. The Xerces text is appended after
// Format, so a percent sign in it is not taken for a conversion.
void CSkinParser::ReportParseError(const char* format, int type, const xercesc::SAXParseException& exception)
{
    Core::CCharString message;
    message.Format(format, static_cast<int>(exception.getLineNumber()));
    message.Append(detail::ToUtf8(exception.getMessage()).GetString());
    message.Append(" (");
    System::CFilePath file(m_currentFile);
    // Without a root folder the whole path is shown.
    if (m_rootFolder.GetLength() > 0)
        file.MakeRelative(m_rootFolder.GetString());
    message.Append(file.GetString());
    message.Append(")");
    Log(type, message.GetString());
}

void CSkinParser::warning(const xercesc::SAXParseException& exception)
{
    ReportParseError("%d: ", Core::IMessageLog::kWarning, exception);
}

// Xerces goes on reading after an error, so the failure is kept in m_ok for RunReader to return.
void CSkinParser::error(const xercesc::SAXParseException& exception)
{
    ReportParseError("line %d: ", Core::IMessageLog::kError, exception);
    m_ok = false;
}

void CSkinParser::fatalError(const xercesc::SAXParseException& exception)
{
    ReportParseError("Fatal error line %d: ", Core::IMessageLog::kError, exception);
    m_ok = false;
}

// Returns a new source on each path, which Xerces then owns and deletes. A remote id is merely
// counted and gives an empty entity; a refused local one is logged too and makes the parse fail.
xercesc::InputSource* CSkinParser::resolveEntity(const XMLCh*, const XMLCh* systemId)
{
    const Core::CCharString id = detail::ToUtf8(systemId);
    const char* text = id.GetString();
    const bool isFileUrl = std::strncmp(text, "file:", 5) == 0;
    if (!isFileUrl && HasUrlScheme(text))
    {
        // Nothing is fetched from elsewhere: the entity reads as empty.
        ++m_refusedEntities;
        return new xercesc::MemBufInputSource(kNoBytes, 0, systemId);
    }
    if (isFileUrl)
    {
        text += 5;
        if (std::strncmp(text, "//", 2) == 0)
            text += 2;
    }
    System::CFilePath path(text);
    path.NormalizeSeparators();
    if (!path.IsAbsolute())
    {
        // Relative to the file that refers to the entity.
        std::unique_ptr<char[]> folder(System::CFilePath(m_currentFile).GetFolder());
        // The current file may have no folder part, as when text is parsed from memory; the root
        // folder then serves as the base.
        path.MakeAbsolute(folder[0] ? folder.get() : m_rootFolder.GetString());
    }
    // Local entities come from where includes may: a DTD must not pull in
    // other files of the user's.
    int64_t size = -1;
    const std::string refusal = CheckReadable(path.GetString(), size);
    if (!refusal.empty() || size > kMaxEntityBytes)
    {
        ++m_refusedEntities;
        const std::string message = std::string(path.GetString()) + ": entity refused, " +
                                    (refusal.empty() ? "longer than " + std::to_string(kMaxEntityBytes) + " bytes"
                                                     : refusal);
        Log(Core::IMessageLog::kError, message.c_str());
        m_ok = false;
        return new xercesc::MemBufInputSource(kNoBytes, 0, systemId);
    }
    // LocalFileInputSource makes its own copy of the path, so this buffer may go when the function
    // returns.
    const std::unique_ptr<XMLCh[]> local = detail::FromUtf8(path.GetString());
    return new xercesc::LocalFileInputSource(local.get());
}

} // namespace Morvo::AppEngine
