#pragma once

#include "gui/widgets/IObject.h"

#include "core/strings/CCharString.h"
#include "ws/types.h"

#include <cstddef>
#include <cstdint>

namespace Morvo::GUI::Dialogs
{

// Lets the user pick a folder with the system's folder browser. GUI thread;
// modal.
class CFolderSelectDialog
{
public:
    static constexpr uint32_t kBrowseFlags = 0x41; // file-system folders only, new dialog style
    static constexpr int kMaxPath = 259;

    CFolderSelectDialog() = default;
    virtual ~CFolderSelectDialog() = default;
    CFolderSelectDialog(const CFolderSelectDialog&) = delete;
    CFolderSelectDialog& operator=(const CFolderSelectDialog&) = delete;

    // Stored with '/' separators; null clears it. The browser starts there
    // when it is not empty.
    void SetInitialFolder(const char* path);
    // Null clears it (the browser's own is shown).
    void SetTitle(const char* title);

    // True with a new[] path in `path` (the caller delete[]s it); false with
    // null when cancelled, or when the choice has no path or a longer one
    // than kMaxPath.
    bool Show(ws::WindowId owner, char*& path);
    // Owned by the object's top-level window; none for null.
    bool Show(const IObject* owner, char*& path)
    {
        return Show(owner ? owner->GetParentWindowHandle() : nullptr, path);
    }
    bool Show(std::nullptr_t, char*& path) { return Show(ws::WindowId{}, path); }

private:
    Core::CCharString m_initialFolder;
    Core::CCharString m_title;
    bool m_hasTitle = false;
};

} // namespace Morvo::GUI::Dialogs
