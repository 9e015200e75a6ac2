#pragma once

#include "core/system/IClipboard.h"

#include <cstdint>

namespace Morvo::System
{

// The system clipboard of the window system. Openings nest through a count
// kept for each thread: the clipboard is opened when the calling thread's
// count leaves 0 and closed when it returns to 0, so an operation run while
// a formats iterator is alive does not open it twice, and an opening held by
// one thread never lets another thread in. The window system releases the
// clipboard when a thread that holds it ends.
class CClipboard : public virtual IClipboard
{
public:
    CClipboard() = default;
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;
    ~CClipboard() override = default;

    bool Clear() override;
    bool SetData(const char* bytes, int count, const char* formatName) override;
    bool IsFormatAvailable(const char* formatName) override;
    unsigned GetSequenceNumber() override;
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* GetFormats() override;

    // The calling thread's openings.
    int GetOpenCount() const;

    // Lists the formats while it holds an opening of the clipboard. Done
    // until First is called.
    class CWin32ClipboardFormatsIter : public virtual Containers::IConstValueIterator<const char*>
    {
    public:
        // Takes over one opening of `clipboard` by the calling thread, closed
        // by the destructor, which must run on that thread.
        explicit CWin32ClipboardFormatsIter(CClipboard* clipboard);
        ~CWin32ClipboardFormatsIter() override;
        CWin32ClipboardFormatsIter(const CWin32ClipboardFormatsIter&) = delete;
        CWin32ClipboardFormatsIter& operator=(const CWin32ClipboardFormatsIter&) = delete;

        bool IsEnd() const override { return m_format == 0; }
        void Reset() override;
        void First() override;
        void Next() override;
        // The current format's name, at most 255 characters.
        const char* GetValue() const override { return m_name; }

    private:
        uint32_t m_format = 0;
        char m_name[256] = {};
        CClipboard* m_clipboard;
    };

private:
    // A failed opening leaves the count as it was.
    bool Open();
    void Close();
};

// The process's one clipboard, made on first use.
IClipboard* GetClipboard();

} // namespace Morvo::System
