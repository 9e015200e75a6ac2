/*
 * Turns the skin's object dictionary into script types and then into live proxies, in two walks
 * over a name tree. The first, PreCompileScriptModel, registers classes and adds up the bytes each
 * subtree needs; the second, BuildScriptModel, constructs the proxies in a root block of that
 * size. A registered offset is right only while both walks visit the children in the same order
 * and skip the same names, so they share the left-out paths. Pre-compile therefore has to come
 * first. RefreshObject later repeats the walk to update collection elements.
 */
#include "script/CASEngine.h"
#include "script/model/CASAppScriptEngine.h"
#include "script/model/CASProxyBase.h"
#include "script/model/CASProxyGroup.h"
#include "script/model/CScriptNameNode.h"
#include "script/model/ProxyRegistration.h"
#include "script/model/ProxyTypes.h"
#include "script/model/ScriptNames.h"
#include "skin/model/ICollection.h"

#include <angelscript.h>

namespace Morvo::AppEngineAngelScript
{

namespace
{

// Above this a property offset does not fit the compiler's operand.
constexpr std::size_t kMaxPropertyOffset = 32767;

// A member beyond the largest property offset, reached through an accessor
// that finds it from its class's proxy.
void GetFarMember(AngelScript::asIScriptGeneric* generic)
{
    // The auxiliary pointer is the byte offset itself, packed in by DeclareMembers, and is not an
    // address to follow.
    const auto offset = reinterpret_cast<std::size_t>(generic->GetAuxiliary());
    generic->SetReturnAddress(static_cast<std::byte*>(generic->GetObject()) + offset);
}

} // namespace

bool CASAppScriptEngine::PreCompileScriptModel(const AppEngine::IConstSkinDynamicObjectsDictionary& objects)
{
    const std::unique_ptr<CScriptNameNode> tree = BuildNameTree(objects);
    // BuildScriptModel allocates the root block from this total, so objects added in between find
    // no room in it.
    m_rootBlockSize = DeclareScriptClasses(*tree).first;
    return true;
}

void CASAppScriptEngine::LeaveOut(const std::string& id)
{
    // The set keeps the path for both walks to skip; the insert result lets an id into the report
    // list once, however often it is refused.
    if (m_leftOutPaths.insert(id).second)
        m_unreportedLeftOut.push_back(id);
}

bool CASAppScriptEngine::IsLeftOut(const CScriptNameNode& node) const
{
    return m_leftOutPaths.count(node.path) > 0;
}

// Works depth first, because a class must be registered before another can have a member of its
// type. Returns the bytes of the node's own proxy plus those of its accepted members, and the type
// name. With an own size of 48 and members of 32 and 40 bytes, the members sit at 48 and 80 and
// the result is 120.
std::pair<std::size_t, std::string> CASAppScriptEngine::DeclareScriptClasses(const CScriptNameNode& node)
{
    AngelScript::asIScriptEngine* engine = m_engine->GetScriptEngine();
    std::vector<SMember> members;
    for (const auto& [name, child] : node.namedChildren)
    {
        if (name.empty())
            continue;
        // A name the compiler would refuse would fail every later build.
        const bool globalClash =
            node.root && engine && !m_registeredGlobals.count(name) && !IsFreeGlobalName(*engine, name);
        // Only top-level names become globals. Those this engine registered itself are exempt from
        // the clash test, or a second pre-compile would leave them all out.
        if (!IsValidScriptName(name) || globalClash)
        {
            LeaveOut(child->path);
            continue;
        }
        const auto [size, typeName] = DeclareScriptClasses(*child);
        if (size != 0 && !typeName.empty())
            members.push_back({size, typeName, name});
        else
            LeaveOut(child->path);
    }
    std::size_t elementSize = 0;
    std::string elementType;
    const CScriptNameNode* firstIndexed = nullptr;
    // The first element stands for all: its type becomes the element type, and its size is the
    // block size of every slot.
    if (!node.indexedChildren.empty())
    {
        firstIndexed = node.indexedChildren.begin()->second.get();
        std::tie(elementSize, elementType) = DeclareScriptClasses(*firstIndexed);
    }
    // The root has no proxy of its own, so the first top-level object starts at offset 0.
    if (node.root)
    {
        std::size_t size = 0;
        for (const SMember& member : members)
        {
            size += member.size;
            m_topLevelTypes[member.name] = member.typeName;
        }
        return {size, ""};
    }
    const int code = GetProxyTypeCode(node.object);
    std::string typeName = GetProxyTypeName(code);
    std::size_t size = GetProxySize(code);
    const bool indexedClass =
        elementSize != 0 && !elementType.empty() && !node.indexedChildren.begin()->first.empty();
    // Without members or typed elements the plain proxy type is enough, and no class is made.
    if ((members.empty() && !indexedClass) || !engine)
        return {size, typeName};

    // The counter runs on across pre-compiles, so a class name is not used twice in one engine:
    // type T with the counter at 4 gives _T_Class5.
    const std::string className = "_" + typeName + "_Class" + std::to_string(++m_classCounter);
    const bool collection = code == kProxyCollection;
    RegisterProxyKind(engine, code, className.c_str(),
                      collection && !elementType.empty() ? elementType.c_str() : nullptr);
    if (collection && elementSize != 0 && !elementType.empty() && !node.path.empty())
        m_collectionElementSizes[node.path] = elementSize;
    // This call may leave out more members, so the sizes are added only afterwards. With 48 own
    // bytes and members of 32, 40 and 16, refusing the second puts the third at 80 and makes the
    // total 96.
    DeclareMembers(node, className, size, members);
    for (const SMember& member : members)
        if (!m_leftOutPaths.count(node.path + "." + member.name))
            size += member.size;
    return {size, className};
}

void CASAppScriptEngine::DeclareMembers(const CScriptNameNode& node, const std::string& className,
                                        std::size_t offset, const std::vector<SMember>& members)
{
    AngelScript::asIScriptEngine* engine = m_engine->GetScriptEngine();
    // The lookup and the registrations below resolve names in the default namespace, so it is
    // switched for the loop and restored for later registrations.
    const std::string previous = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("Mv");
    const AngelScript::asITypeInfo* type = engine->GetTypeInfoByName(className.c_str());
    for (const SMember& member : members)
    {
        const std::string path = node.namedChildren.at(member.name)->path;
        if (!IsFreeMemberName(type, member.name))
        {
            LeaveOut(path);
            continue;
        }
        // Offset 32767 is still a plain property; from 32768 on the member becomes a get_
        // accessor, which scripts read with the same syntax.
        if (offset <= kMaxPropertyOffset)
            engine->RegisterObjectProperty(className.c_str(), (member.typeName + " " + member.name).c_str(),
                                           static_cast<int>(offset));
        else
            engine->RegisterObjectMethod(
                className.c_str(),
                ("Mv::" + member.typeName + "& get_" + member.name + "() property").c_str(),
                asFUNCTION(GetFarMember), AngelScript::asCALL_GENERIC, reinterpret_cast<void*>(offset));
        offset += member.size;
    }
    engine->SetDefaultNamespace(previous.c_str());
}

bool CASAppScriptEngine::BuildScriptModel(const AppEngine::IConstSkinDynamicObjectsDictionary& objects)
{
    // Listeners move only when the dictionary changes; building again from the same one must not
    // add them twice.
    if (m_dictionary != &objects)
    {
        if (m_dictionary)
        {
            m_dictionary->GetObjectAddedEvent().RemoveListener(&m_addedListener);
            m_dictionary->GetObjectRemovedEvent().RemoveListener(&m_removedListener);
        }
        m_dictionary = &objects;
        objects.GetObjectAddedEvent().AddListener(m_addedListener);
        objects.GetObjectRemovedEvent().AddListener(m_removedListener);
    }
    const std::unique_ptr<CScriptNameNode> tree = BuildNameTree(objects);
    // Globals registered by an earlier build still point into its block.
    if (m_rootGroup)
        m_earlierRootGroups.push_back(m_rootGroup);
    m_rootGroup = new CASProxyGroup(m_rootBlockSize);
    ExposeObject(*tree, *m_rootGroup, 0);
    // The types serve one build: without another pre-compile, the next build would register no
    // globals.
    m_topLevelTypes.clear();
    return true;
}

// The engine keeps the address, not a copy, so the block behind it must stay alive. A name already
// registered keeps its first address.
void CASAppScriptEngine::RegisterGlobal(const std::string& name, const std::string& typeName, void* address)
{
    if (!m_registeredGlobals.insert(name).second)
        return;
    AngelScript::asIScriptEngine* engine = m_engine->GetScriptEngine();
    engine->RegisterGlobalProperty(("Mv::" + typeName + " " + name).c_str(), address);
}

// Constructs the node's proxy at the offset, then its children's right behind it, and returns the
// bytes used. Zero means that nothing was placed, or that the node is the root.
std::size_t CASAppScriptEngine::ExposeObject(const CScriptNameNode& node, CASProxyGroup& group,
                                             std::size_t offset)
{
    // Offset 0 is the start of a block. The mark is set before the checks below, so GetElement
    // also has to test for an empty proxy list.
    if (offset == 0)
        group.SetInitialised(true);
    if (!m_engine->GetScriptEngine() || !group.GetAddress(0))
        return 0;
    if (node.root)
    {
        for (const auto& [name, child] : node.namedChildren)
        {
            if (IsLeftOut(*child))
                continue;
            const std::size_t used = ExposeObject(*child, group, offset);
            const auto type = m_topLevelTypes.find(name);
            if (used != 0 && type != m_topLevelTypes.end())
                RegisterGlobal(name, type->second, group.GetAddress(offset));
            offset += used;
        }
        return 0;
    }
    const int code = GetProxyTypeCode(node.object);
    const std::size_t size = GetProxySize(code);
    // Proxies go only where they fit: a block is sized at pre-compile.
    if (offset + size > group.GetSize())
        return 0;
    CASProxyBase* proxy = ConstructProxy(code, group.GetAddress(offset), group, node.object);
    Remember(*proxy, node.object);
    if (code == kProxyCollection)
    {
        // Configure must precede SetElementCount, which creates the slots with the element size;
        // in the other order they would have no block.
        auto* collection = static_cast<CASCollectionProxy*>(proxy);
        const auto elementSize = m_collectionElementSizes.find(node.path);
        collection->Configure(elementSize == m_collectionElementSizes.end() ? 0 : elementSize->second,
                              &m_beginUpdateCommand, &m_endUpdateCommand, this);
        collection->SetElementCount(node.indexedChildren.size());
        ExposeElements(node, *collection, false);
    }
    std::size_t used = size;
    for (const auto& [name, child] : node.namedChildren)
        if (!IsLeftOut(*child))
            used += ExposeObject(*child, group, offset + used);
    return used;
}

// Fills the slots from the indexed children. A refresh first fits the slot count to the children
// and keeps proxies that are already in place, so script handles to them stay valid.
void CASAppScriptEngine::ExposeElements(const CScriptNameNode& node, CASCollectionProxy& proxy, bool refresh)
{
    const std::size_t oldCount = proxy.GetElementCount();
    if (refresh)
        proxy.SetElementCount(node.indexedChildren.size());
    for (const auto& [key, child] : node.indexedChildren)
    {
        std::size_t index = 0;
        if (!ReadElementIndex(key, index))
            continue;
        // Indices may have gaps: keys 0 and 5 start with two slots and grow to six, and slots 1 to
        // 4 stay uninitialised.
        if (index >= proxy.GetElementCount())
            proxy.SetElementCount(index + 1);
        CASProxyGroup& slot = *proxy.GetSlot(index);
        // A slot below the old count can still be new, when the resize above dropped it and the
        // line before made it again; it then needs a full exposure.
        if (refresh && index < oldCount && slot.IsInitialised())
            RefreshObject(*child, slot, 0);
        else
            ExposeObject(*child, slot, 0);
    }
}

// Constructs nothing in this group; it only recomputes offsets to find the collections, whose
// slots may gain or lose proxies.
std::size_t CASAppScriptEngine::RefreshObject(const CScriptNameNode& node, CASProxyGroup& group,
                                              std::size_t offset)
{
    if (!m_engine->GetScriptEngine() || !group.GetAddress(0))
        return 0;
    if (node.root)
    {
        for (const auto& [name, child] : node.namedChildren)
            if (!IsLeftOut(*child))
                offset += RefreshObject(*child, group, offset);
        return 0;
    }
    const int code = GetProxyTypeCode(node.object);
    const std::size_t size = GetProxySize(code);
    if (offset + size > group.GetSize())
        return 0;
    // Only proxies placed by an earlier exposure are at their offsets.
    CASProxyBase* proxy = group.FindProxyAt(group.GetAddress(offset));
    // Both codes are compared because the object may have been replaced by one of another type
    // since the proxy was placed. A disconnected collection is passed over.
    if (proxy && proxy->GetTypeCode() == kProxyCollection && code == kProxyCollection)
    {
        auto* collection = static_cast<CASCollectionProxy*>(proxy);
        if (collection->GetCollection())
            ExposeElements(node, *collection, true);
    }
    // The size counts even where no proxy was found, so that the following children keep their
    // offsets.
    std::size_t used = size;
    for (const auto& [name, child] : node.namedChildren)
        if (!IsLeftOut(*child))
            used += RefreshObject(*child, group, offset + used);
    return used;
}

} // namespace Morvo::AppEngineAngelScript
