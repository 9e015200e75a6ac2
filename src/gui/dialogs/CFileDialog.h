#pragma once

#include "gui/widgets/IObject.h"

#include "core/strings/CCharString.h"
#include "ws/responder.h"
#include "ws/types.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Morvo::GUI::Dialogs
{

// Flags of the file dialog record.
namespace ofn
{
constexpr uint32_t kOverwritePrompt = 0x00000002;
constexpr uint32_t kHideReadOnly = 0x00000004;
constexpr uint32_t kFileMustExist = 0x00001000;
constexpr uint32_t kDontAddToRecent = 0x02000000;
} // namespace ofn

// Prepares and runs the system dialog that chooses one file. Paths are
// stored with '/' separators. GUI thread; modal.
class CFileDialog
{
public:
    static constexpr int kRecordSize = 76;
    static constexpr int kBufferSize = 520; // the longest path taken is one less

    CFileDialog() = default;
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Null clears the title (the dialog's own is shown).
    void SetTitle(const char* title);
    // Trailing separators are removed; null clears it.
    void SetInitialDirectory(const char* path);
    // A trailing separator is kept: the dialog opens that folder.
    void SetFileName(const char* path);
    void AddFilter(const char* displayName, const char* pattern);
    void ClearFilters();
    // Zero-based.
    void SetFilterIndex(int index) { m_filterIndex = index; }
    void SetFileMustExist(bool on) { m_fileMustExist = on; }
    void SetAddToRecent(bool on) { m_addToRecent = on; }
    void SetShowReadOnly(bool on) { m_showReadOnly = on; }
    // Without a dot.
    void SetDefaultExtension(const char* extension);

    // True with a new[] path in `path` (the caller delete[]s it); false with
    // null when cancelled or when the chosen path does not fit.
    bool Run(ws::WindowId owner, char*& path);
    // Owned by the object's top-level window; none for null.
    bool Run(const IObject* owner, char*& path)
    {
        return Run(owner ? owner->GetParentWindowHandle() : nullptr, path);
    }
    bool Run(std::nullptr_t, char*& path) { return Run(ws::WindowId{}, path); }

protected:
    virtual bool ShowDialog(ws::FileDialogRecord& record) = 0;

private:
    int m_filterIndex = 0;
    Core::CCharString m_initialDirectory;
    Core::CCharString m_fileName;
    Core::CCharString m_title;
    Core::CCharString m_defaultExtension;
    bool m_titleSet = false;
    bool m_addToRecent = true;
    bool m_showReadOnly = false;
    bool m_fileMustExist = true;
    std::vector<std::pair<Core::CCharString, Core::CCharString>> m_filters;
};

class CFileOpenDialog final : public CFileDialog
{
protected:
    bool ShowDialog(ws::FileDialogRecord& record) override;
};

// Asks before a file is overwritten.
class CFileSaveDialog final : public CFileDialog
{
protected:
    bool ShowDialog(ws::FileDialogRecord& record) override;
};

} // namespace Morvo::GUI::Dialogs
