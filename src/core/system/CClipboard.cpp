/*
 * Puts named blocks of bytes on the window system's clipboard and reads them back. Operations that
 * touch the content bracket their work with Open and Close, which nest through a per-thread count,
 * so that only the outermost pair reaches the window system. A formats iterator keeps the opening
 * made by GetFormats until its destructor runs, and other operations on that thread nest inside it
 * meanwhile.
 */
#include "core/system/CClipboard.h"

#include "core/system/CWin32GlobalDataBuffer.h"
#include "ws/clipboard.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Morvo::System
{

namespace
{

// Per thread, as the window system lets one thread hold the clipboard; it
// dies with its thread, whose holding the window system then releases.
thread_local int t_openCount = 0;

} // namespace

bool CClipboard::Open()
{
    if (t_openCount == 0 && !ws::clipboard::open(nullptr))
        return false;
    ++t_openCount;
    return true;
}

void CClipboard::Close()
{
    // A Close without an opening does nothing. Were the count to fall to -1, the next Open would
    // skip the window system.
    if (t_openCount > 0 && --t_openCount == 0)
        ws::clipboard::close();
}

int CClipboard::GetOpenCount() const
{
    return t_openCount;
}

bool CClipboard::Clear()
{
    if (!Open())
        return false;
    const bool emptied = ws::clipboard::empty();
    Close();
    return emptied;
}

bool CClipboard::SetData(const char* bytes, int count, const char* formatName)
{
    if (!bytes || count <= 0 || !formatName)
        return false;
    if (!Open())
        return false;
    bool stored = false;
    // A format of 0 means the name got no format; nothing is stored then and the result is false.
    if (const uint32_t format = ws::clipboard::register_format(formatName))
        stored = ws::clipboard::set(format, ws::clipboard::Block(bytes, bytes + count));
    Close();
    return stored;
}

bool CClipboard::IsFormatAvailable(const char* formatName)
{
    if (!formatName || !Open())
        return false;
    const uint32_t format = ws::clipboard::register_format(formatName);
    const bool available = format != 0 && ws::clipboard::available(format);
    Close();
    return available;
}

unsigned CClipboard::GetSequenceNumber()
{
    return ws::clipboard::sequence();
}

Core::IConstBuffer* CClipboard::GetData(const char* formatName)
{
    if (!formatName || !Open())
        return nullptr;
    Core::IConstBuffer* buffer = nullptr;
    if (const uint32_t format = ws::clipboard::register_format(formatName))
        if (auto block = ws::clipboard::get(format))
            buffer = new CWin32GlobalDataBuffer(std::move(block));
    // The buffer holds its own share of the block, so closing here does not cut off the returned
    // bytes.
    Close();
    return buffer;
}

Containers::IConstValueIterator<const char*>* CClipboard::GetFormats()
{
    if (!Open())
        return nullptr;
    return new CWin32ClipboardFormatsIter(this);
}

CClipboard::CWin32ClipboardFormatsIter::CWin32ClipboardFormatsIter(CClipboard* clipboard) : m_clipboard(clipboard)
{
}

CClipboard::CWin32ClipboardFormatsIter::~CWin32ClipboardFormatsIter()
{
    m_clipboard->Close();
}

void CClipboard::CWin32ClipboardFormatsIter::Reset()
{
    m_format = 0;
    m_name[0] = '\0';
}

void CClipboard::CWin32ClipboardFormatsIter::First()
{
    // The format after 0 is the first one, so First is just Next from the reset state.
    m_format = 0;
    Next();
}

void CClipboard::CWin32ClipboardFormatsIter::Next()
{
    m_format = ws::clipboard::next_format(m_format);
    m_name[0] = '\0';
    if (m_format == 0)
        return;
    const std::string name = ws::clipboard::format_name(m_format);
    // One byte is kept for the terminator: a name of 300 characters is cut to 255.
    const size_t length = std::min(name.size(), sizeof(m_name) - 1);
    std::memcpy(m_name, name.data(), length);
    m_name[length] = '\0';
}

IClipboard* GetClipboard()
{
    static CClipboard clipboard;
    return &clipboard;
}

} // namespace Morvo::System
