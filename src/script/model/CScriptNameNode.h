#pragma once

#include <map>
#include <memory>
#include <string>

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::AppEngine
{
class IConstSkinDynamicObjectsDictionary;
}

namespace Morvo::AppEngineAngelScript
{

// One name of the tree of object ids: a.b[2].c is the path a, b, [2], c.
struct CScriptNameNode
{
    // Named and indexed children, in byte order of their keys.
    std::map<std::string, std::unique_ptr<CScriptNameNode>> namedChildren;
    std::map<std::string, std::unique_ptr<CScriptNameNode>> indexedChildren;
    // The object whose id ends here; null for a prefix only.
    Runtime::IDynamicObject* object = nullptr;
    // Name components joined with ".", each index written "[]".
    std::string path;
    bool root = false;

    // The child under the component, added when missing; null for a refused
    // component (empty, or an index whose first "]" is not its end).
    CScriptNameNode* AddChild(const std::string& component, const std::string& childPath);
};

// Adds an id; an id with a refused component gets no node.
void AddObjectName(CScriptNameNode& root, const std::string& id, Runtime::IDynamicObject* object);
// The tree of every id of the dictionary.
std::unique_ptr<CScriptNameNode>
BuildNameTree(const AppEngine::IConstSkinDynamicObjectsDictionary& dictionary);

// The index between the brackets of an index component; false when nothing
// could be read or the index lies outside 0 to 65535 (no slot is made).
bool ReadElementIndex(const std::string& component, std::size_t& index);

// Prints the tree, one blank of indentation per level.
void DumpNameTree(const CScriptNameNode& node, int depth = 0);

} // namespace Morvo::AppEngineAngelScript
