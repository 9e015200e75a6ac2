/*
 * Gives a skin's model its scripts by wrapping the script engine and the proxies that stand for
 * model objects. DeclareFunction hands out a command at once and queues its code; Compile builds
 * the module, then fills those commands. Two maps tie proxies and objects together in both
 * directions, so that a removed object's proxies can be cut off and a dropped group's forgotten;
 * they must change together. Disconnect takes everything back to the start and runs ahead of both
 * Init and destruction.
 */
#include "script/model/CASAppScriptEngine.h"

#include "core/log/IMessageLog.h"
#include "script/CASCommand.h"
#include "script/CASEngine.h"
#include "script/model/CASProxyBase.h"
#include "script/model/CASProxyGroup.h"
#include "script/model/CScriptNameNode.h"
#include "script/model/ProxyRegistration.h"

#include <chrono>
#include <cstring>

namespace Morvo::AppEngineAngelScript
{

namespace
{

bool IsIdentifierCharacter(char c)
{
    // strchr also finds the terminating zero, so '\0' is ruled out first.
    return c != '\0' && std::strchr("qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM_1234567890", c);
}

// Each "this" standing as a word becomes the name.
std::string ReplaceThis(const std::string& code, const std::string& name)
{
    std::string result;
    std::size_t from = 0;
    // With the name "btn", "this.x = thisY;" becomes "btn.x = thisY;": the second match is
    // followed by 'Y' and stays in the text still to be copied. The search runs over the original,
    // so a name containing "this" is not replaced again.
    for (std::size_t at = code.find("this"); at != std::string::npos; at = code.find("this", at + 4))
    {
        const bool wordStart = at == 0 || !IsIdentifierCharacter(code[at - 1]);
        const bool wordEnd = at + 4 >= code.size() || !IsIdentifierCharacter(code[at + 4]);
        if (!wordStart || !wordEnd)
            continue;
        result.append(code, from, at - from).append(name);
        from = at + 4;
    }
    return result.append(code, from, std::string::npos);
}

// Every program that links the script binding gives its models scripts.
const bool kFactoryRegistered = []
{
    static CASAppScriptEngineFactory factory;
    AppEngine::SetDefaultScriptEngineFactory(&factory);
    return true;
}();

} // namespace

CASAppScriptEngine::CASAppScriptEngine() : m_engine(new AngelScriptEngine::CASEngine()) {}

CASAppScriptEngine::~CASAppScriptEngine()
{
    // Commands, proxies and listeners are let go while m_engine is still set; the engine's
    // deletion then waits until it is idle, as one of its scripts may be running now.
    Disconnect();
    std::exchange(m_engine, nullptr)->DeleteWhenIdle();
}

bool CASAppScriptEngine::Init()
{
    Disconnect();
    if (!m_engine->RegisterBaseAPI(nullptr))
        return false;
    AngelScript::asIScriptEngine* engine = m_engine->GetScriptEngine();
    for (auto registration :
         {&RegisterObjectProxyType, &RegisterEventProxyType, &RegisterConstParamProxyType,
          &RegisterParamProxyType, &RegisterConstCurveProxyType, &RegisterCurveProxyType,
          &RegisterConstSurfaceProxyType, &RegisterSurfaceProxyType, &RegisterConstStringProxyType,
          &RegisterStringProxyType, &RegisterActionProxyType})
        if (!registration(engine, nullptr))
            return false;
    return true;
}

bool CASAppScriptEngine::AddScriptFile(const char* fileName, Core::IMessageLog* log)
{
    return m_engine->AddScriptFile(fileName, log);
}

bool CASAppScriptEngine::AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log)
{
    return m_engine->AddScriptCode(sectionName, code, log);
}

bool CASAppScriptEngine::RequestLibrary(const char* libraryName)
{
    return m_engine->RequestLibrary(libraryName);
}

void CASAppScriptEngine::SetSkinFolder(const char* folder)
{
    m_engine->GetWritePolicy().SetSkinFolder(folder);
}

Core::ICommand* CASAppScriptEngine::DeclareFunction(const char* code, const char* thisName,
                                                    const char* sectionName, int lineOffset)
{
    auto* command = new AngelScriptEngine::CASCommand(nullptr, false, nullptr);
    const std::string name = thisName ? thisName : "";
    std::string text = code ? code : "";
    if (!name.empty())
        text = ReplaceThis(text, name);
    m_pendingDeclarations.push_back(
        {name, std::move(text), sectionName ? sectionName : "", lineOffset, command});
    return command;
}

bool CASAppScriptEngine::Compile(Core::IMessageLog* log)
{
    // Taken out as they are logged, so each is reported once; without a log they wait for a later
    // Compile.
    if (log)
        for (const std::string& id : std::exchange(m_unreportedLeftOut, {}))
            log->Log(Core::IMessageLog::kWarning,
                     (id + ": not a valid script name; left out of the script model").c_str(), 0);
    if (!m_moduleBuilt)
    {
        const bool built = m_engine->BuildModule(log);
        // Set even after a failed build, so BuildModule runs once until Disconnect; script
        // sections have to be added before that. A failed build leaves the declarations queued.
        m_moduleBuilt = true;
        if (!built)
            return false;
    }
    bool result = true;
    // Each fragment is short enough to compile quickly, but a skin may have
    // any number: together they get the time one script may take.
    const auto deadline = std::chrono::steady_clock::now() + m_engine->GetCompileTimeLimit();
    bool pastDeadline = false;
    for (SDeclaration& declaration : m_pendingDeclarations)
    {
        if (!declaration.command || declaration.command->GetScript())
            continue;
        // Looked at only between fragments, so one under way is finished. The flag makes the error
        // appear once and holds for the rest of the queue.
        if (!pastDeadline && std::chrono::steady_clock::now() > deadline)
        {
            pastDeadline = true;
            result = false;
            if (log)
            {
                const std::string message = "Compiling the skin's script attributes takes more than " +
                                            std::to_string(m_engine->GetCompileTimeLimit().count()) +
                                            " ms; the rest are not compiled";
                log->Log(Core::IMessageLog::kError, message.c_str(), 0);
            }
        }
        if (pastDeadline)
            continue;
        AngelScriptEngine::IASScript* script = m_engine->CompileFunction(
            declaration.code.c_str(), log, declaration.sectionName.c_str(), declaration.lineOffset);
        declaration.command->SetScript(script, true);
        declaration.thisName.clear();
        declaration.code.clear();
        result = result && script != nullptr;
    }
    // Fragments past the deadline go as well: their commands stay without a script, and a later
    // Compile does not try them.
    m_pendingDeclarations.clear();
    return result;
}

void CASAppScriptEngine::Disconnect()
{
    m_moduleBuilt = false;
    for (SDeclaration& declaration : m_pendingDeclarations)
        if (declaration.command)
            declaration.command->SetScript(nullptr, false);
    m_pendingDeclarations.clear();
    // Proxies die at once, even while a script of this engine runs.
    if (m_rootGroup)
    {
        // DisconnectAll comes before Release, since Release alone ends nothing while another
        // reference is held.
        m_rootGroup->DisconnectAll();
        std::exchange(m_rootGroup, nullptr)->Release();
    }
    for (CASProxyGroup* group : std::exchange(m_earlierRootGroups, {}))
    {
        group->DisconnectAll();
        group->Release();
    }
    m_proxiesByObject.clear();
    m_objectOfProxy.clear();
    m_rootBlockSize = 0;
    if (m_dictionary)
    {
        // Otherwise the dictionary would go on calling listeners that belong to this object, even
        // after its end.
        m_dictionary->GetObjectAddedEvent().RemoveListener(&m_addedListener);
        m_dictionary->GetObjectRemovedEvent().RemoveListener(&m_removedListener);
        m_dictionary = nullptr;
    }
    m_collectionElementSizes.clear();
    m_topLevelTypes.clear();
    m_registeredGlobals.clear();
    m_leftOutPaths.clear();
    m_unreportedLeftOut.clear();
    m_updateDepth = 0;
    if (m_engine)
        m_engine->ShutdownWhenIdle();
}

void CASAppScriptEngine::DumpNameTree(const AppEngine::IConstSkinDynamicObjectsDictionary& objects)
{
    // The qualified name picks the free function; DumpNameTree alone would find this method.
    AppEngineAngelScript::DumpNameTree(*BuildNameTree(objects));
}

// Nothing is needed per object: EndCollectionUpdate rebuilds the name tree from the whole
// dictionary.
void CASAppScriptEngine::OnObjectAdded(AppEngine::IConstSkinDynamicObjectsDictionary::Entry&) {}

void CASAppScriptEngine::OnObjectRemoved(AppEngine::IConstSkinDynamicObjectsDictionary::Entry& entry)
{
    const auto found = m_proxiesByObject.find(entry.object);
    if (found == m_proxiesByObject.end())
        return;
    // The list is moved out and its entry erased before the loop, so nothing that Disconnect sets
    // off can change what is being walked.
    const std::vector<CASProxyBase*> proxies = std::move(found->second);
    m_proxiesByObject.erase(found);
    for (CASProxyBase* proxy : proxies)
    {
        m_objectOfProxy.erase(proxy);
        proxy->Disconnect();
    }
}

void CASAppScriptEngine::OnSlotDropped(CASProxyGroup& slot)
{
    ForgetProxies(slot);
}

void CASAppScriptEngine::ForgetProxies(const CASProxyGroup& group)
{
    for (CASProxyBase* proxy : group.GetProxies())
    {
        const auto found = m_objectOfProxy.find(proxy);
        if (found == m_objectOfProxy.end())
            continue;
        const auto list = m_proxiesByObject.find(found->second);
        if (list != m_proxiesByObject.end())
        {
            std::erase(list->second, proxy);
            if (list->second.empty())
                m_proxiesByObject.erase(list);
        }
        m_objectOfProxy.erase(found);
    }
}

void CASAppScriptEngine::Remember(CASProxyBase& proxy, Runtime::IDynamicObject* object)
{
    if (!object)
        return;
    // For a proxy not recorded yet: a second call with another object would leave it in the first
    // object's list, where ForgetProxies no longer looks.
    m_proxiesByObject[object].push_back(&proxy);
    m_objectOfProxy[&proxy] = object;
}

void CASAppScriptEngine::BeginCollectionUpdate()
{
    ++m_updateDepth;
}

void CASAppScriptEngine::EndCollectionUpdate()
{
    // Updates may nest: Begin, Begin, End, End gives depths 1, 2, 1, 0, and only the last End
    // rebuilds the tree and refreshes the root group. A surplus End leaves the depth at 0.
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_updateDepth != 0 || !m_dictionary)
        return;
    const std::unique_ptr<CScriptNameNode> tree = BuildNameTree(*m_dictionary);
    if (m_rootGroup)
        RefreshObject(*tree, *m_rootGroup, 0);
}

AppEngine::IAppScriptEngine* CASAppScriptEngineFactory::Create()
{
    auto* engine = new CASAppScriptEngine();
    if (engine->Init())
        return engine;
    // Deleting also runs Disconnect, which clears up after a partly finished Init.
    delete engine;
    return nullptr;
}

} // namespace Morvo::AppEngineAngelScript
