#pragma once

#include "core/containers/CNamedAttributes.h"
#include "core/containers/StringKeys.h"
#include "core/events/ICommand.h"
#include "core/strings/CCharString.h"
#include "skin/model/CSkinModelExposure.h"
#include "skin/reader/CCustomActionType.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Morvo::Core
{
class ICapture;
class IEnable;
class IEventProvider;
class IMessageLog;
class IRefreshTime;
} // namespace Morvo::Core

namespace Morvo::System
{
class IProcessSpawner;
}

namespace Morvo::Math
{
template <class T>
class TIParametrizedFunction;
} // namespace Morvo::Math

namespace Morvo::DataModel
{
class IConstCollection;
class IObjectInfo;
class IReverse;
namespace Objects
{
class CParamInfo;
class CParamValueToText;
class IConstParamInfo;
class IParamInfo;
} // namespace Objects
} // namespace Morvo::DataModel

namespace Morvo::AppEngine
{

class CModelState;
class CSkinParser;
class ISkinModel;
class ISkinModelExposure;
class ISkinDynamicObjectsDictionary;
class IAppScriptEngine;
class IAppScriptEngineFactory;
class IScriptLoader;
class CSkinCollection;
class CForEachSkinCollection;
class ISkinCollectionItemFactory;

// Reads the MODEL part of a skin (or a model document) into a skin model by
// registering element handlers on a parser, in two passes over the same
// text: the pre-parse pass notes every id the document refers to, the main
// pass creates the objects, and the end of MODEL runs Build.
//
// M is the reader's own model, which receives every object; T an optional
// target model; E is T when set, else M: deferred commands look ids up in
// E's dictionary, and the referenced and exposed sets and the script engine
// are E's. Log, parser and models are borrowed and must outlive the reader.
// Objects created belong to the model. One thread, no locks.
class CSkinModelFactory
{
public:
    CSkinModelFactory(Core::IMessageLog& log, CSkinParser& parser, ISkinModel& model, ISkinModel* target);
    CSkinModelFactory(const CSkinModelFactory&) = delete;
    CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;
    virtual ~CSkinModelFactory();

    // Forwarded to E; returns the previous factory.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory);
    IAppScriptEngine* GetScriptEngine();
    IAppScriptEngine* GetScriptEngineIfCreated() const;

    static const char* GetLanguageVersion() { return "2.3"; }

    // Null allowed; re-reads E's dictionary and sets.
    void SetTargetModel(ISkinModel* target);
    // Borrowed; handed to every action trigger.
    void SetActivityTracker(Core::ICapture* tracker) { m_activityTracker = tracker; }
    Core::ICapture* GetActivityTracker() const { return m_activityTracker; }
    // What OpenUrl actions start the opener through; null (the default) is
    // the system's. Borrowed.
    void SetProcessSpawner(System::IProcessSpawner* spawner) { m_spawner = spawner; }

    // The factory gets the reader's log. A name already registered is
    // refused, and the factory released when handed over owned.
    bool RegisterCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned);
    // False for a null or unknown name.
    bool UnregisterCustomActionFactory(const char* name);

    void AddPersistentObject(const char* id) { m_persistentIds.AddExposedPath(id); }
    // Notes the attribute's value in E's referenced set when present.
    void MarkReferencedObject(const Containers::IConstNamedAttributes& attributes, const char* name);
    // Notes every ';'-separated piece of `text` in `set`, or in E's
    // referenced set when null.
    void MarkReferencedList(const char* text, ISkinModelExposure* set = nullptr);

    // Queues for element handlers; the reader owns what it is given.
    void AddPreLinkCommand(Core::TIReturnCommand<bool>* command);
    void AddCountCommand(Core::ICommand* command);
    void AddLinkCommand(Core::TIReturnCommand<bool>* command);
    void AddPostBuildCommand(Core::TIReturnCommand<bool>* command);
    // Borrowed: the model owns the collection.
    void AddCollection(DataModel::IConstCollection* collection);

    // The main-pass begins of COLLECTION and FOREACH, shared with the
    // user-interface reader.
    bool OnCollectionBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnForEachBegin(const Containers::IConstNamedAttributes& attributes);
    // Hand the owned factory to the collection being read and forget it;
    // without one the factory is released. Always true.
    bool SetCollectionItemFactory(ISkinCollectionItemFactory* factory);
    bool SetForEachItemFactory(ISkinCollectionItemFactory* factory);

    void RegisterElementHandlers();
    void RegisterPreParseHandlers();

    // For a loader that runs the parser itself: puts the reader's variables
    // back into the parser and lets the next script engine hand-over happen
    // again.
    void PrepareParser();
    // Borrowed until cleared: restored into M at the end of the build
    // phases unless pre-compiling.
    void SetModelState(CModelState* state) { m_modelState = state; }

    bool PreParseFile(const char* path);
    bool ParseFile(const char* path, bool preParse);
    bool PreParseMemory(const char* text);
    bool ParseMemory(const char* text, bool preParse);

    // The begin of MODEL: disables M, applies periods to the objects already
    // in M, names M and makes "alive". Always true.
    bool BeginModel(const Containers::IConstNamedAttributes& attributes, bool preCompile);
    // The build phases; false when a command, a pre-compilation or the
    // script compilation failed (every phase still runs).
    bool Build();
    // Empties the persistent ids, the pre-parsed flag, the script file
    // counters, every command list and the collections list.
    void Reset();

    // "persistent" notes the id for the model state, "exposed" in E's
    // exposed set (both exactly "true").
    void ApplyPersistentAndExposed(const char* id, const Containers::IConstNamedAttributes& attributes);
    // Notes every name of the formula in E's referenced set; without one
    // logs "<name>: cannot create object (invalid formula)" and is false.
    template <class F>
    bool CollectFormulaReferences(const char* name, const Math::TIParametrizedFunction<F>* formula);

    // Description and state readers; a prefix goes before every attribute
    // name. False only when the model refuses a sub-object.
    bool ReadParamInfoAttributes(DataModel::Objects::IParamInfo& info,
                                 const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadParamTextFormat(DataModel::Objects::CParamValueToText& valueToText,
                             const Containers::IConstNamedAttributes& attributes);
    bool ReadObjectInfoAttributes(DataModel::IObjectInfo& info,
                                  const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadEnabledAttribute(Core::IEnable* object, const Containers::IConstNamedAttributes& attributes,
                              const char* prefix);
    bool ReadReverseAttribute(DataModel::IReverse* object,
                              const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // A whole attribute name; null is "refresh_time_ms".
    bool ReadRefreshTimeAttribute(Core::IRefreshTime* object,
                                  const Containers::IConstNamedAttributes& attributes, const char* name);

    // The ends of a link ("from", "to") and of a connection ("id1", "id2").
    // False, with an error naming the file being parsed and the missing
    // attribute (the first only when the second is there), unless both are
    // non-empty.
    bool ReadLinkEnds(const Containers::IConstNamedAttributes& attributes, Core::CCharString& from,
                      Core::CCharString& to);
    bool ReadConnectionEnds(const Containers::IConstNamedAttributes& attributes, Core::CCharString& first,
                            Core::CCharString& second);
    // For a many-source link of any kind: sets trigger-on-modify, queues one
    // binding per ';'-separated source and target id, then reads "enabled".
    // False when an end is missing, else the "enabled" reader's result.
    template <class Link>
    bool ReadMultiLinkEnds(const Containers::IConstNamedAttributes& attributes, Link& link);

    // E's script engine as a loader, created on first request; null without
    // an engine or when it loads nothing. Hands the engine the skin folder
    // once a parse.
    IScriptLoader* GetScriptLoader();

    ISkinModel& GetModel() { return m_model; }
    ISkinModel* GetTargetModel() const { return m_target; }
    CSkinParser& GetParser() { return m_parser; }
    Core::IMessageLog& GetMessageLog() { return m_log; }
    // The defines put into the parser before each pass; set them before
    // the first.
    Containers::INamedAttributes& GetDefines() { return m_variables; }
    bool IsPreCompiling() const { return m_preCompile; }
    // E's referenced-object set and objects.
    ISkinModelExposure* GetReferencedObjects() const { return m_referenced; }
    ISkinDynamicObjectsDictionary& GetObjects() const { return *m_objects; }

protected:
    void Log(int type, const char* text);
    // The formula text, or null once the parse's formula budget is spent
    // (see CSkinParser::ChargeFormula); builders give null for null.
    const char* Charged(const char* formula);

private:
    using ReturnCommands = std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>>;

    void CopyParserVariables();
    void ApplyVariables();
    void PreparePass(const char* info, bool preParse);
    bool RunPreParse(const char* source, bool fromFile);
    bool RunParse(const char* source, bool fromFile, bool preParse);
    void ReleaseQueues();
    // Runs and deletes every command of the list; false when one failed.
    static bool RunAll(ReturnCommands& commands);
    void SetPeriods(const Containers::IConstNamedAttributes& attributes);
    void AddAlive();
    void PreCompileScriptModel(IAppScriptEngine& engine, bool& result);
    void StoreObjectsInformation();
    // The step "persistent" and "exposed" of the pre-parse table.
    void MarkPersistent(const Containers::IConstNamedAttributes& attributes);
    bool AddEnumTexts(DataModel::Objects::IParamInfo& info,
                      const Containers::IConstNamedAttributes& attributes, const char* prefix, bool maxGiven);
    void DeclareValueChangedScript(const char* id, Core::IEventProvider* valueChanged,
                                   const Containers::IConstNamedAttributes& attributes);

    // Main-pass handlers.
    bool OnModelBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnModelEnd();
    bool OnParam(const Containers::IConstNamedAttributes& attributes);
    bool OnFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool OnParamAnimator(const Containers::IConstNamedAttributes& attributes);

    // Curves, surfaces and the parameters read from them.
    using Attributes = Containers::IConstNamedAttributes;
    bool OnCurve(const Attributes& attributes);
    bool OnFormulaCurve(const Attributes& attributes);
    bool OnCurveFromParamOverTime(const Attributes& attributes);
    bool OnCurveValueParam(const Attributes& attributes);
    bool OnSurface(const Attributes& attributes);
    bool OnFormulaSurface(const Attributes& attributes);
    bool OnSurfaceFromCurveOverTime(const Attributes& attributes);
    bool OnSurfaceValueParam(const Attributes& attributes);
    // One axis read over a copy of `current`, which the model keeps: the
    // axis's enumeration string goes on working on it.
    bool ReadAxisAttributes(const DataModel::Objects::IConstParamInfo& current, const Attributes& attributes,
                            const char* prefix, DataModel::Objects::CParamInfo*& axis);
    // The steps the two recorders share, after their creation.
    template <class Recorder, class Source>
    bool ReadRecorder(Recorder* recorder, const char* id, const Attributes& attributes,
                      const char* sourceName);

    // Strings, properties, groups and the id lists.
    bool OnString(const Attributes& attributes);
    bool OnProperty(const Attributes& attributes);
    bool OnGroup(const Attributes& attributes);
    bool OnPersistentObjects(const Attributes& attributes);
    bool OnExposedObjects(const Attributes& attributes);

    // Links and connections.
    bool OnParamLink(const Attributes& attributes);
    bool OnParamToStringLink(const Attributes& attributes);
    bool OnParamMultiLink(const Attributes& attributes);
    bool OnParamConnection(const Attributes& attributes);
    bool OnCurveLink(const Attributes& attributes);
    bool OnSurfaceLink(const Attributes& attributes);
    bool OnCurveMultiLink(const Attributes& attributes);
    bool OnStringLink(const Attributes& attributes);
    bool OnStringMultiLink(const Attributes& attributes);
    bool OnParamAnimatedLink(const Attributes& attributes);
    bool OnPropertyLink(const Attributes& attributes);
    // A one-source link of the plain kinds: ends bound, trigger-on-modify,
    // "enabled". Null when an end is missing; `result` is the readers'.
    template <class Link>
    Link* ReadSimpleLink(const Attributes& attributes, bool& result);
    // "<id>.mode" of a parameter link or connection, when referenced.
    template <class Link>
    bool AddModeSubObject(Link* link, const Attributes& attributes);
    // False, with an error, when the model has no timer provider.
    bool HasTimerProvider(const char* element);

    // Actions, triggers and timers.
    bool OnAction(const Attributes& attributes);
    bool CreateScriptAction(const Attributes& attributes);
    bool OnFunctionInvokeAction(const Attributes& attributes);
    bool OnActionTrigger(const Attributes& attributes);
    bool OnTimer(const Attributes& attributes);
    // The section name and line offset of a script declared here.
    Core::ICommand* DeclareScript(IScriptLoader& loader, const char* code, const char* thisName);
    CCustomActionType* FindCustomActionType(const char* name) const;
    bool OnPreParseAction(const Attributes& attributes);
    bool OnPreParseFunctionInvokeAction(const Attributes& attributes);
    bool OnPreParseActionTrigger(const Attributes& attributes);

    // Script files of the model.
    bool OnScript(const Attributes& attributes);
    bool OnPreParseScript(const Attributes& attributes);

    // Pre-parse handlers.
    bool OnPreParseModel(const Containers::IConstNamedAttributes& attributes);
    bool OnPreParseObject(const Containers::IConstNamedAttributes& attributes);
    bool OnPreParseParamAnimator(const Containers::IConstNamedAttributes& attributes);
    bool OnPreParseFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool OnPreParseLink(const Attributes& attributes);
    bool OnPreParseMultiLink(const Attributes& attributes);
    bool OnPreParseConnection(const Attributes& attributes);
    bool OnPreParseCurveValueParam(const Attributes& attributes);
    bool OnPreParseSurfaceRecorder(const Attributes& attributes);
    bool OnPreParseSurfaceValueParam(const Attributes& attributes);
    bool OnPreParseFormulaCurve(const Attributes& attributes);
    bool OnPreParseFormulaSurface(const Attributes& attributes);
    bool OnPreParseIdLists(const Attributes& attributes);
    bool OnPreParseGroup(const Attributes& attributes);

    // Collections.
    bool OnPreParseCollectionBegin(const Attributes& attributes);
    bool OnPreParseCollectionEnd();
    bool OnPreParseForEachEnd();
    bool ReplayRecordedContent(bool forEach);
    bool OnCollectionEnd();
    bool OnForEachEnd();
    bool EndCollectionContent(bool forEach);
    void DropPreCompileItems();
    // Logs, with the collection's id, items that the limits refused.
    void RunCountCommand(Core::ICommand& command);

    ReturnCommands m_preLinkCommands;
    std::vector<DataModel::IConstCollection*> m_collections;
    std::vector<std::unique_ptr<Core::ICommand>> m_countCommands;
    // The collection id behind each COLLECTION's count command.
    std::vector<std::pair<const Core::ICommand*, std::string>> m_countTargets;
    ReturnCommands m_linkCommands;
    ReturnCommands m_postBuildCommands;
    CSkinModelExposure m_persistentIds;
    Core::IMessageLog& m_log;
    CSkinParser& m_parser;
    ISkinModel& m_model;
    ISkinModel* m_target = nullptr;
    ISkinDynamicObjectsDictionary* m_objects = nullptr;
    ISkinModelExposure* m_referenced = nullptr;
    ISkinModelExposure* m_exposed = nullptr;
    bool m_preParsed = false;
    CForEachSkinCollection* m_currentForEach = nullptr;
    CSkinCollection* m_currentCollection = nullptr;
    Containers::CNamedAttributes m_variables;
    std::map<Core::CCharString, int> m_scriptFileCounters;
    // Keyed by each record's own name.
    CoreUtilities::TCharMap<std::unique_ptr<CCustomActionType>> m_customActionTypes{11};
    bool m_enableAtEnd = true;
    Core::ICapture* m_activityTracker = nullptr;
    bool m_preCompile = false;
    // Whether this parse has handed the skin folder to the engine, and
    // which engine got it.
    bool m_skinFolderGiven = false;
    IScriptLoader* m_folderLoader = nullptr;
    System::IProcessSpawner* m_spawner = nullptr;
    CModelState* m_modelState = nullptr;
};

} // namespace Morvo::AppEngine
