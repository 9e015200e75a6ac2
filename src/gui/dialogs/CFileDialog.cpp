/*
 * Collects the settings of a file dialog and turns them into the record that the system dialog
 * takes. Run fills the record, lets the derived class show the open or save dialog through
 * ShowDialog, and copies the chosen path out of a fixed buffer. The settings are not changed by a
 * run, so one object can be run again.
 */
#include "gui/dialogs/CFileDialog.h"

#include "core/system/CFilePath.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Morvo::GUI::Dialogs
{

namespace
{

Core::CCharString Normalized(const char* path)
{
    System::CFilePath normalized(path);
    normalized.NormalizeSeparators();
    return Core::CCharString(normalized.GetString());
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

void CFileDialog::SetTitle(const char* title)
{
    // The flag tells an empty title, which is passed on, from null, which leaves the record's
    // title unset.
    m_title = title ? title : "";
    m_titleSet = title != nullptr;
}

void CFileDialog::SetInitialDirectory(const char* path)
{
    if (!path)
    {
        m_initialDirectory.Clear(false);
        return;
    }
    System::CFilePath normalized(path);
    normalized.NormalizeSeparators();
    normalized.RemoveTrailingSeparators();
    m_initialDirectory = normalized.GetString();
}

void CFileDialog::SetFileName(const char* path)
{
    if (!path)
        m_fileName.Clear(false);
    else
        m_fileName = Normalized(path);
}

void CFileDialog::AddFilter(const char* displayName, const char* pattern)
{
    m_filters.emplace_back(Core::CCharString(displayName ? displayName : ""),
                           Core::CCharString(pattern ? pattern : ""));
}

void CFileDialog::ClearFilters()
{
    m_filters.clear();
}

void CFileDialog::SetDefaultExtension(const char* extension)
{
    m_defaultExtension = extension ? extension : "";
}

bool CFileDialog::Run(ws::WindowId owner, char*& path)
{
    path = nullptr;
    char file[kBufferSize] = {};
    char fileTitle[kBufferSize] = {};

    ws::FileDialogRecord record;
    record.struct_size = kRecordSize;
    record.owner = owner;
    record.file = file;
    record.file_size = kBufferSize;
    record.file_title = fileTitle;
    record.file_title_size = kBufferSize;
    // The record counts filters from 1, so index 0 selects the first one.
    record.filter_index = m_filterIndex + 1;
    if (!m_showReadOnly)
        record.flags |= ofn::kHideReadOnly;
    if (!m_addToRecent)
        record.flags |= ofn::kDontAddToRecent;
    if (m_fileMustExist)
        record.flags |= ofn::kFileMustExist;
    if (m_defaultExtension.GetLength() > 0)
        record.default_ext = m_defaultExtension.GetString();
    if (m_initialDirectory.GetLength() > 0)
        record.initial_dir = m_initialDirectory.GetString();

    const int nameLength = m_fileName.GetLength();
    if (nameLength > 0)
    {
        // Works on a copy, so the added dot never reaches m_fileName: "C:/maps/" is handed over as
        // "C:/maps/.".
        std::string name = m_fileName.GetString();
        // A folder path opens that folder with an empty-looking name.
        if (IsSeparator(name.back()))
            name += '.';
        // At most 519 characters are copied, which leaves room for the terminator; a longer name
        // is cut.
        const size_t copied = std::min(name.size(), size_t(kBufferSize - 1));
        std::memcpy(file, name.data(), copied);
        file[copied] = '\0';
        const char* text = m_fileName.GetString();
        // The search starts at the second character, so a separator in first place alone does not
        // count. When one is found, the name's folder takes precedence over the initial directory
        // set above.
        if (std::find_if(text + 1, text + nameLength, IsSeparator) != text + nameLength)
        {
            char* folder = System::CFilePath(text).GetFolder();
            record.initial_dir = folder;
            delete[] folder;
        }
    }
    if (m_titleSet)
        record.title = m_title.GetString();
    if (!m_filters.empty())
    {
        for (const auto& [name, pattern] : m_filters)
        {
            // Name and pattern alternate, each ended by a zero: "Text" and "*.txt" become Text,
            // zero, *.txt, zero. Lengths are passed explicitly, and the extra zeros below end the
            // whole list.
            record.filter.append(name.GetString(), size_t(name.GetLength()));
            record.filter += '\0';
            record.filter.append(pattern.GetString(), size_t(pattern.GetLength()));
            record.filter += '\0';
        }
        record.filter.append(2, '\0');
    }

    if (!ShowDialog(record))
        return false;
    // A path that filled the buffer would have been cut: refuse it.
    const size_t length = strnlen(file, kBufferSize);
    // An empty result is refused too. The length is 520 when no terminator was found, so 519 is
    // the longest accepted.
    if (length == 0 || length >= size_t(kBufferSize))
        return false;
    path = new char[length + 1];
    // The extra byte copies the terminator.
    std::memcpy(path, file, length + 1);
    return true;
}

bool CFileOpenDialog::ShowDialog(ws::FileDialogRecord& record)
{
    return ws::open_file_dialog(record);
}

bool CFileSaveDialog::ShowDialog(ws::FileDialogRecord& record)
{
    // Added here and not in Run, so that opening a file never asks about overwriting.
    record.flags |= ofn::kOverwritePrompt;
    return ws::save_file_dialog(record);
}

} // namespace Morvo::GUI::Dialogs
