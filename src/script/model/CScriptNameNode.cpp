/*
 * Builds a tree of script names from dotted object ids, and reads or prints its parts.
 * BuildNameTree walks the dictionary and hands each id to AddObjectName, which cuts it into
 * components and descends from the root through AddChild. Ids with a common prefix share its
 * nodes, and each node owns its children.
 */
#include "script/model/CScriptNameNode.h"

#include "core/containers/IIterator.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

#include <cstdio>
#include <cstdlib>

namespace Morvo::AppEngineAngelScript
{

namespace
{
// Larger indexes would make a script's typo allocate millions of slots.
constexpr long kMaxElementIndex = 65535;
} // namespace

CScriptNameNode* CScriptNameNode::AddChild(const std::string& component, const std::string& childPath)
{
    if (component.empty())
        return nullptr;
    const bool indexed = component.front() == '[';
    // "[2]" passes; "[2" and "[2]x" are refused.
    if (indexed && component.find(']') != component.size() - 1)
        return nullptr;
    // "default" is a keyword in AngelScript, so the key differs from the id; the path keeps the
    // id's own spelling.
    const std::string key = component == "default" ? "defaultValue" : component;
    auto& children = indexed ? indexedChildren : namedChildren;
    std::unique_ptr<CScriptNameNode>& child = children[key];
    // A child that exists keeps the path and object it has.
    if (!child)
    {
        child = std::make_unique<CScriptNameNode>();
        child->path = childPath;
    }
    return child.get();
}

void AddObjectName(CScriptNameNode& root, const std::string& id, Runtime::IDynamicObject* object)
{
    // For a.b[2].c the paths run a, a.b, a.b[] and a.b[].c, while the keys are a, b, [2] and c.
    CScriptNameNode* node = &root;
    std::string path;
    std::size_t start = 0;
    while (node)
    {
        const std::size_t dot = id.find('.', start);
        const std::string part = id.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::size_t pieceStart = 0;
        bool first = true;
        while (node)
        {
            const std::size_t bracket = part.find('[', pieceStart);
            std::string piece = part.substr(pieceStart, bracket == std::string::npos ? std::string::npos
                                                                                     : bracket - pieceStart);
            if (first)
                path += (path.empty() ? "" : ".") + piece;
            else
            {
                // The search consumed the opening bracket; AddChild needs it back to tell an index
                // from a name.
                piece = "[" + piece;
                path += "[]";
            }
            node = node->AddChild(piece, path);
            if (bracket == std::string::npos)
                break;
            pieceStart = bracket + 1;
            first = false;
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // Null after a refused component; nodes made for the components before it stay. When an id
    // occurs twice, the later object wins.
    if (node)
        node->object = object;
}

std::unique_ptr<CScriptNameNode>
BuildNameTree(const AppEngine::IConstSkinDynamicObjectsDictionary& dictionary)
{
    auto root = std::make_unique<CScriptNameNode>();
    root->root = true;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(dictionary.CreateIdIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(dictionary.CreateIterator());
    // Ids and objects are paired by position, so both iterators must run in the same order. A null
    // id is skipped together with its object.
    for (ids->First(), objects->First(); !ids->IsEnd() && !objects->IsDone(); ids->Next(), objects->Next())
        if (const char* id = ids->GetValue())
            AddObjectName(*root, id, objects->GetCurrent());
    return root;
}

bool ReadElementIndex(const std::string& component, std::size_t& index)
{
    // Drops the first and last character without looking at them: "[12]" becomes "12", "[]"
    // becomes empty.
    const std::string text = component.size() >= 2 ? component.substr(1, component.size() - 2) : "";
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A number too large for long comes back from strtol as the largest long and fails the upper
    // limit too; index is left untouched.
    if (end == text.c_str() || value < 0 || value > kMaxElementIndex)
        return false;
    index = static_cast<std::size_t>(value);
    return true;
}

void DumpNameTree(const CScriptNameNode& node, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth), ' ');
    // Names come before indexes, and byte order puts "[10]" before "[2]".
    for (const auto* children : {&node.namedChildren, &node.indexedChildren})
        for (const auto& [name, child] : *children)
        {
            std::printf("%s%s\n", indent.c_str(), name.c_str());
            DumpNameTree(*child, depth + 1);
        }
}

} // namespace Morvo::AppEngineAngelScript
