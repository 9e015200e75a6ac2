#pragma once

#include "graphics/images/CGraphicResourcesManager.h"

#include "core/containers/TCharKeyMap.h"

namespace Morvo::GUI
{

class ICursor;

// The GUI's resource cache: the graphic resources of the skins and the
// cursors loaded from files, one share of each kept per path (exact text).
// Every cursor handed out is a new share owned by the caller. GUI thread
// only.
class CResourcesManager
{
public:
    CResourcesManager();
    // Releases everything still cached.
    ~CResourcesManager();
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;

    // Null for a null or empty path and for a file that gives no cursor;
    // failures are not remembered.
    ICursor* GetCursor(const char* path);
    // Purges the graphic resources (all, or only what nobody else shares),
    // then drops every cached cursor whatever the flag: shares held
    // elsewhere keep their cursor alive.
    void Clear(bool all);
    Graphics::CGraphicResourcesManager& GetGraphicResources() { return m_graphics; }

private:
    void ClearCursors();

    CoreUtilities::TCharKeyMap<ICursor*> m_cursors;
    Graphics::CGraphicResourcesManager m_graphics;
};

// The process-wide cache, made at the first call; released at exit.
CResourcesManager& GetResourcesManager();

} // namespace Morvo::GUI
