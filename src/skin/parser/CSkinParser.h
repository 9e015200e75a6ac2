#pragma once

#include "skin/parser/CDefineParser.h"
#include "skin/parser/CReplayBudget.h"
#include "skin/parser/CTemplateParser.h"
#include "skin/parser/IParsedTemplate.h"
#include "skin/parser/IParsedTemplateInstance.h"
#include "skin/parser/IParserElementHandler.h"

#include "core/containers/CNamedAttributes.h"
#include "core/containers/TCharKeyMap.h"
#include "core/serialization/ISerializable.h"
#include "core/strings/CCharString.h"

#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <deque>
#include <memory>
#include <set>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::AppEngine
{

// Reads SKML documents with Xerces' SAX2 reader and dispatches every start
// and end tag, by element name, to the handler registered for it, after the
// pre-processor: includes, definitions, templates and "$" substitution of
// variables.
// One thread at a time; handlers run on the thread that calls ParseFile or
// ParseMemory. Every message goes to the log given at construction with
// level 0. The parser never changes the process locale.
class CSkinParser : public xercesc::DefaultHandler, public virtual IParserElementHandler
{
public:
    // INCLUDE may nest this deep below the top-level file.
    static constexpr int kMaxIncludeDepth = 32;
    // Open elements, replayed and included ones counted: an element deeper
    // is skipped with its content. Layout cells nest as their elements do,
    // and every layout pass takes a nested call per level.
    static constexpr int kMaxElementDepth = 2048;
    // Live instances of one template.
    static constexpr int kMaxTemplateInstances = 128;
    // Live template instances and REPEAT plays together.
    static constexpr int kMaxNestedPlays = 256;
    // Files and bytes one top-level parse may include in all.
    static constexpr int kMaxIncludedFiles = 1024;
    static constexpr int64_t kMaxIncludedBytes = int64_t(64) << 20;
    // Different formula texts one parse evaluates.
    static constexpr int kMaxFormulas = 512;
    // Formula text one parse may build in all (the pre-processor's and the
    // model's formulas), each formula counting kFormulaCost bytes beyond
    // its text for the fixed cost of a parse.
    static constexpr size_t kMaxFormulaBytes = size_t(128) << 10;
    static constexpr size_t kFormulaCost = 128;
    // Entity references one document may expand: Xerces expands about
    // 15 MB a second, and one entity may be as long as the document.
    // SKML's own variables do what entities would.
    static constexpr unsigned kMaxEntityExpansions = 32;
    // The longest external entity file read.
    static constexpr int64_t kMaxEntityBytes = int64_t(16) << 20;

    // The serialisable view of a parser's state that sub-documents inherit:
    // mask 1 the root folder and current file, 8 the definitions, 4 the
    // templates, 2 the variables. Holds no copy; the parser must outlive it.
    class CPublicState : public virtual Serialization::ISerializable
    {
    public:
        CPublicState(CSkinParser& parser, int mask) : m_parser(parser), m_mask(mask) {}

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // True when every read done succeeded, else the stream's
        // incremental answer.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        CSkinParser& m_parser;
        int m_mask;
    };

    // The log is borrowed and must outlive the parser.
    explicit CSkinParser(Core::IMessageLog& log);
    ~CSkinParser() override;
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;

    // Handler registry. The parser owns the handler in every case: a null
    // name releases it and gives false, as does a null handler; an earlier
    // handler of the name is released and replaced.
    bool RegisterBeginElementHandler(const char* name, IBeginElementHandler* handler);
    bool RegisterEndElementHandler(const char* name, IEndElementHandler* handler);
    void RemoveBeginElementHandler(const char* name);
    void RemoveEndElementHandler(const char* name);
    void ClearElementHandlers();
    // ClearElementHandlers, then the reserved elements again.
    void ResetElementHandlers();
    // The name the first element must have; "" (the initial state) accepts
    // any.
    void SetRootElement(const char* name);

    // Read one document. True only when every element succeeded and Xerces
    // reported no error; the parse always runs to the end Xerces can reach.
    bool ParseFile(const char* path);
    bool ParseMemory(const char* text);

    bool BeginElement(const char* name, Containers::INamedAttributes& attributes) override;
    bool EndElement(const char* name) override;

    // Queries for element handlers, meaningful during a parse.
    const char* GetCurrentElementName() const { return m_currentElementName.GetString(); }
    const char* GetCurrentFile() const { return m_currentFile.GetString(); }
    const char* GetRootFolder() const { return m_rootFolder.GetString(); }
    // Includes and external entities are read only from regular files below
    // the top-level file's folder (the root folder while parsing memory) or
    // a folder added here, real paths compared: a downloaded skin reads
    // nothing else. Adding a folder twice keeps one.
    void AddIncludeRoot(const char* folder);
    // The real paths of the folders added.
    const std::vector<std::string>& GetIncludeRoots() const { return m_includeRoots; }
    int GetCurrentLine() const;
    int GetCurrentColumn() const;
    int GetElementDepth() const { return m_elementDepth; }
    // Elements open around the documents this parser reads (a skin loaded
    // into an element of another): they count against kMaxElementDepth.
    void SetBaseElementDepth(int depth) { m_baseElementDepth = depth; }
    int GetBaseElementDepth() const { return m_baseElementDepth; }
    void SetVariable(const char* name, const char* value) { m_variables.SetValue(name, value); }
    const Containers::IConstNamedAttributes& GetVariables() const { return m_variables; }
    CDefineParser& GetDefinitions() { return m_definitions; }
    // The parameters of the innermost template scope, then the variables;
    // a new[] text in `out`.
    void SubstituteText(const char* text, char** out) const;
    // Removes the local variables of elements that have been left.
    void PopLocalVariables();
    // A plain integer, or else the value of a constant formula truncated
    // toward zero; false with an Error (and 0) when neither gives an int.
    bool EvaluateIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, int& value);
    // The value of a constant formula; each text is parsed once a parse
    // (a formula parse costs about half a millisecond whatever its length),
    // and at most kMaxFormulas different ones, past which an Error.
    bool EvaluateFormula(const char* text, double& value);
    // Counts a formula text about to be built against kMaxFormulaBytes;
    // false, with an Error once a parse, when it would pass the budget.
    bool ChargeFormula(const char* text);
    // An integral value as its decimal text, otherwise 20 significant digits
    // in the classic locale.
    static Core::CCharString VariableNumberToText(double value);

    // Records the children of the current element, expanded, instead of
    // dispatching them; nothing when a recording is active. The end handler
    // of that element calls StopRecording, which hands the recording over
    // (null when none is active) and gives `value` back.
    void StartRecording(void* value);
    std::unique_ptr<IParsedTemplate> StopRecording(void*& value);
    IParsedTemplatesMap& GetTemplates() { return m_templateRecorder.GetTemplates(); }
    // A view of this parser's state; see CPublicState.
    std::unique_ptr<Serialization::ISerializable> CreatePublicState(int mask);

    // Cached existence test; false for a null or empty path.
    // A regular file (not a folder, device or pipe) at `path`.
    bool FileExists(const char* path);
    // Empty when `path` may be read as an include or entity (its size
    // then in `size`), else why not.
    std::string CheckReadable(const char* path, int64_t& size) const;
    // Whether a skin may read the file at a path it names (an image, a font,
    // a script): when nothing is there, or CheckReadable accepts it. Else an
    // Error "<path>: <element> refused, <why>" and false. Without
    // regularOnly, for a reader that refuses other kinds itself, only the
    // folders are checked.
    bool MayReadSkinFile(const char* path, bool regularOnly = true);
    void ClearFileCache();

    // File-path attributes resolved against the root folder; new[] texts the
    // caller deletes, or null. The attribute `name` + `nameSuffix`; when
    // absent and `fileSuffix` is given, the attribute `name` with
    // `fileSuffix` inserted before the extension. No existence test; null
    // for a file MayReadSkinFile refuses. So for the two below.
    char* GetSkinFilePathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                   const char* nameSuffix, const char* fileSuffix);
    // The attribute named by all parts whatever its file, else the first
    // shorter join of parts whose file, with the dropped parts inserted
    // before the extension, exists.
    char* FindFilePathAttribute(const Containers::IConstNamedAttributes& attributes,
                                std::span<const char* const> parts);
    // The same with suffixes after the parts, dropped from the front only
    // and never all of them.
    char* FindFilePathAttributeWithSuffixes(const Containers::IConstNamedAttributes& attributes,
                                            std::span<const char* const> parts,
                                            std::span<const char* const> suffixes);

    // External entities answered with nothing because they were not local
    // files (no network access is ever attempted).
    int GetRefusedEntitiesCount() const { return m_refusedEntities; }

    // Xerces callbacks.
    void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                      const xercesc::Attributes& attributes) override;
    void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
    void setDocumentLocator(const xercesc::Locator* locator) override { m_locator = locator; }
    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    xercesc::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId) override;

protected:
    bool BeginParse();
    bool EndParse();
    // Reads one file (the top-level one and every INCLUDE).
    bool ProcessInclude(const char* path);
    void RegisterReservedElements();

private:
    using BeginMember = bool (CSkinParser::*)(const Containers::IConstNamedAttributes&);
    using EndMember = bool (CSkinParser::*)();
    struct SLocalVariable
    {
        int depth;
        Core::CCharString name;
    };

    bool AddBeginElementHandler(const char* name, BeginMember member);
    bool AddEndElementHandler(const char* name, EndMember member);

    // Reserved elements.
    bool OnInclude(const Containers::IConstNamedAttributes& attributes);
    bool OnIncludeOnce(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineEnd();
    bool OnUndefineBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnUndefineEnd();
    bool OnTemplateBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnTemplateEnd();
    bool OnVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnLocalVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatEnd();
    // One play of a REPEAT body with its index value; false when refused
    // by the nesting cap or the replay budget.
    bool PlayRepeat(IParsedTemplate& body, const char* indexName, const char* value);
    void SetBuiltInVariables();
    void ResetRepeat();

    struct SOpenInstance
    {
        std::unique_ptr<IParsedTemplateInstance> instance;
        // Elements open when the instance element began, less the plays in
        // progress: tells its end tag from one of another element.
        int depth;
    };
    bool InstantiateTemplate(const char* name, IParsedTemplate& parsedTemplate,
                             Containers::INamedAttributes& attributes);
    bool EndTemplateInstance();
    void PopParameterScope();
    int GetOpenElements() const { return m_elementDepth - m_playsInProgress; }
    // Logs an exhausted replay budget, and replay nested too deep, once per
    // parse each.
    void CheckReplayBudget();

    bool DispatchRegistered(const char* name, Containers::INamedAttributes& attributes);
    // A Xerces reader set up with this parser as its handlers.
    std::unique_ptr<xercesc::SAX2XMLReader> CreateReader();
    // Runs a reader's parse, turning exceptions into the messages.
    template <class Parse>
    bool RunReader(Parse parse);
    void SetFileVariables();
    void ReportParseError(const char* format, int type, const xercesc::SAXParseException& exception);
    void ReleaseLeftovers();
    char* FindPartsFile(const Containers::IConstNamedAttributes& attributes,
                        std::span<const Core::CCharString> pieces);
    void Log(int type, const char* text) const;
    // Whether a real path lies below the root folder or an include root.
    bool IsInsideSkinFolders(const std::string& real) const;
    // The path, or null (deleting it) when MayReadSkinFile refuses it.
    char* Confined(char* path);

    CoreUtilities::TCharKeyMap<bool> m_fileCache;
    CoreUtilities::TCharKeyMap<std::unique_ptr<IBeginElementHandler>> m_beginHandlers;
    CoreUtilities::TCharKeyMap<std::unique_ptr<IEndElementHandler>> m_endHandlers;
    Core::IMessageLog& m_log;
    bool m_ok = true;
    Core::CCharString m_currentElementName;
    bool m_rootSeen = false;
    CDefineParser m_definitions;
    bool m_insideDefine = false;
    bool m_insideUndefine = false;
    bool m_templateRecording = false;
    CTemplateParser m_templateRecorder;
    CTemplateParser m_repeatRecorder;
    int m_repeatCount = 0;
    int m_repeatStart = 0;
    Core::CCharString m_indexList;
    Core::CCharString m_indexName;
    bool m_repeatRecording = false;
    std::unique_ptr<CTemplateParser> m_contentRecorder;
    void* m_recordingValue = nullptr;
    int m_recordingDepth = 0;
    xercesc::SAX2XMLReader* m_reader = nullptr;
    const xercesc::Locator* m_locator = nullptr;
    Containers::CNamedAttributes m_variables;
    Core::CCharString m_rootElementName;
    Core::CCharString m_currentFile;
    Core::CCharString m_rootFolder;
    std::vector<std::string> m_includeRoots;
    int m_includedFiles = 0;
    int64_t m_includedBytes = 0;
    bool m_includeCapReported = false;
    // Formula values by text in this parse; none for a text that failed.
    std::unordered_map<std::string, std::optional<double>> m_formulaValues;
    bool m_formulasReported = false;
    size_t m_formulaBytes = 0;
    bool m_formulaBytesReported = false;
    // Paths refused to the skin in this parse, each reported once.
    std::set<std::string> m_refusedPaths;
    std::set<Core::CCharString> m_includedOnce;
    std::deque<SOpenInstance> m_openInstances;
    std::vector<IParsedTemplateInstance*> m_parameterScopes;
    std::deque<SLocalVariable> m_localVariables;
    int m_elementDepth = 0;
    // The element skipped for nesting too deep and what is open inside it;
    // the first one of a parse is reported.
    int m_skippedDepth = 0;
    bool m_depthReported = false;
    int m_baseElementDepth = 0;
    int m_includeDepth = 0;
    // Template instances and REPEAT plays alive, and those in their first
    // play.
    int m_livePlays = 0;
    int m_playsInProgress = 0;
    // Spent by SubstituteText too, which handlers call on a const parser.
    mutable CReplayBudget m_replayBudget;
    bool m_budgetReported = false;
    bool m_nestingReported = false;
    // Templates (and "REPEAT") whose refused recursion was logged in this
    // parse: a refusal repeats on every play that reaches it.
    std::set<Core::CCharString> m_recursionReported;
    // Steps of definition expansion of the element being dispatched.
    int m_expansionSteps = 0;
    bool m_xercesInitialized = false;
    int m_refusedEntities = 0;
    xercesc::SecurityManager m_securityManager;
};

} // namespace Morvo::AppEngine
