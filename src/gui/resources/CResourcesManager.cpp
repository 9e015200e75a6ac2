/*
 * Loads each cursor file at its first request and answers later requests for the same path with
 * clones of the cached cursor.
 */
#include "gui/resources/CResourcesManager.h"

#include "gui/widgets/CCursor.h"

#include <memory>

namespace Morvo::GUI
{

CResourcesManager::CResourcesManager() : m_cursors(11) {}

CResourcesManager::~CResourcesManager()
{
    Clear(true);
}

ICursor* CResourcesManager::GetCursor(const char* path)
{
    if (!path || !*path)
        return nullptr;
    if (const auto at = m_cursors.find(path); at != m_cursors.end())
        return at->second->Clone();
    std::unique_ptr<ICursor> loaded(CreateFileCursor(path));
    if (!loaded)
        return nullptr;
    // The map keeps the clone and the caller gets the loaded cursor, so each side deletes its own
    // object.
    ICursor* kept = loaded->Clone();
    // A refused insert leaves the clone without an owner, so it is deleted here.
    if (!m_cursors.Insert(path, kept).second)
        delete kept;
    return loaded.release();
}

void CResourcesManager::Clear(bool all)
{
    m_graphics.Purge(all);
    ClearCursors();
}

void CResourcesManager::ClearCursors()
{
    // The map holds plain pointers; clearing it alone would leak the cursors.
    for (auto& entry : m_cursors)
        delete entry.second;
    m_cursors.Clear();
}

CResourcesManager& GetResourcesManager()
{
    // The window system's tables outlive static destruction, so releasing
    // the cached cursors and bitmaps at exit is safe.
    static CResourcesManager instance;
    return instance;
}

} // namespace Morvo::GUI
