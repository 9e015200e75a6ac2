#pragma once

#include "core/events/TCommand.h"
#include "script/model/CASCollectionProxy.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Morvo::AngelScriptEngine
{
class CASEngine;
class CASCommand;
} // namespace Morvo::AngelScriptEngine

namespace Morvo::AppEngineAngelScript
{

class CASProxyBase;
class CASProxyGroup;
struct CScriptNameNode;

// The script engine of one skin model: every object id becomes a path of
// names, each name with sub-names a script class, and every proxy a fixed
// place in one storage block, so a member is a property at an offset.
class CASAppScriptEngine final : public AppEngine::IAppScriptEngine,
                                 public AppEngine::IScriptLoader,
                                 private ISlotDropListener
{
public:
    CASAppScriptEngine();
    ~CASAppScriptEngine() override;

    // Disconnects, sets the engine up and registers the base proxy types.
    bool Init();

    bool PreCompileScriptModel(const AppEngine::IConstSkinDynamicObjectsDictionary& objects) override;
    bool BuildScriptModel(const AppEngine::IConstSkinDynamicObjectsDictionary& objects) override;

    bool AddScriptFile(const char* fileName, Core::IMessageLog* log) override;
    bool AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log) override;
    bool RequestLibrary(const char* libraryName) override;
    Core::ICommand* DeclareFunction(const char* code, const char* thisName, const char* sectionName,
                                    int lineOffset) override;
    bool Compile(Core::IMessageLog* log) override;
    void SetSkinFolder(const char* folder) override;

    void Disconnect() override;

    AngelScriptEngine::CASEngine& GetEngine() const { return *m_engine; }
    // For diagnosis: prints the name tree of a dictionary.
    static void DumpNameTree(const AppEngine::IConstSkinDynamicObjectsDictionary& objects);

private:
    struct SDeclaration
    {
        std::string thisName;
        std::string code;
        std::string sectionName;
        int lineOffset;
        AngelScriptEngine::CASCommand* command;
    };
    struct SMember
    {
        std::size_t size;
        std::string typeName;
        std::string name;
    };

    std::pair<std::size_t, std::string> DeclareScriptClasses(const CScriptNameNode& node);
    void DeclareMembers(const CScriptNameNode& node, const std::string& className, std::size_t offset,
                        const std::vector<SMember>& members);
    std::size_t ExposeObject(const CScriptNameNode& node, CASProxyGroup& group, std::size_t offset);
    std::size_t RefreshObject(const CScriptNameNode& node, CASProxyGroup& group, std::size_t offset);
    void ExposeElements(const CScriptNameNode& node, CASCollectionProxy& proxy, bool refresh);
    void RegisterGlobal(const std::string& name, const std::string& typeName, void* address);
    // Notes a name left out, reported by the next compile.
    void LeaveOut(const std::string& id);
    bool IsLeftOut(const CScriptNameNode& node) const;
    void Remember(CASProxyBase& proxy, Runtime::IDynamicObject* object);

    void BeginCollectionUpdate();
    void EndCollectionUpdate();
    void OnObjectAdded(AppEngine::IConstSkinDynamicObjectsDictionary::Entry& entry);
    void OnObjectRemoved(AppEngine::IConstSkinDynamicObjectsDictionary::Entry& entry);
    void OnSlotDropped(CASProxyGroup& slot) override;
    void ForgetProxies(const CASProxyGroup& group);

    int m_classCounter = 0;
    std::unordered_map<std::string, std::string> m_topLevelTypes;
    std::unordered_map<std::string, std::size_t> m_collectionElementSizes;
    // Heap-held: deleted once no script of it runs any more.
    AngelScriptEngine::CASEngine* m_engine;
    CASProxyGroup* m_rootGroup = nullptr;
    // Earlier root groups: registered globals still point into them.
    std::vector<CASProxyGroup*> m_earlierRootGroups;
    std::size_t m_rootBlockSize = 0;
    const AppEngine::IConstSkinDynamicObjectsDictionary* m_dictionary = nullptr;
    Core::TArgCommand<CASAppScriptEngine, AppEngine::IConstSkinDynamicObjectsDictionary::Entry&>
        m_addedListener{this, &CASAppScriptEngine::OnObjectAdded};
    Core::TArgCommand<CASAppScriptEngine, AppEngine::IConstSkinDynamicObjectsDictionary::Entry&>
        m_removedListener{this, &CASAppScriptEngine::OnObjectRemoved};
    Core::TCommand<CASAppScriptEngine> m_beginUpdateCommand{this, &CASAppScriptEngine::BeginCollectionUpdate};
    Core::TCommand<CASAppScriptEngine> m_endUpdateCommand{this, &CASAppScriptEngine::EndCollectionUpdate};
    std::vector<SDeclaration> m_pendingDeclarations;
    bool m_moduleBuilt = false;
    int m_updateDepth = 0;

    // Paths of names left out of the model, and the ids still to report.
    std::set<std::string> m_leftOutPaths;
    std::vector<std::string> m_unreportedLeftOut;
    std::unordered_set<std::string> m_registeredGlobals;
    // The proxies built over each object, so a leaving object kills them.
    std::unordered_map<const Runtime::IDynamicObject*, std::vector<CASProxyBase*>> m_proxiesByObject;
    std::unordered_map<const CASProxyBase*, const Runtime::IDynamicObject*> m_objectOfProxy;
};

class CASAppScriptEngineFactory final : public AppEngine::IAppScriptEngineFactory
{
public:
    AppEngine::IAppScriptEngine* Create() override;
};

} // namespace Morvo::AppEngineAngelScript
