/*
 * Keeps a text and its terminator in the storage inherited from TDynamicVector, and measures
 * incoming C strings with strlen, so they end at their first zero byte. Readers go through
 * GetString, which substitutes a shared empty text for sizes 0 and 1. Many writers first set the
 * size, which may move the storage, and then fill m_storage. Where the input may lie in that same
 * storage, it is copied aside or the result is built in a new buffer. Find returns an index that
 * CountOccurrences and ReplaceAll use to compute their next start.
 */
#include "core/strings/CCharString.h"

#include "core/strings/ClassicLocale.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Morvo::Core
{

namespace
{
const char kEmpty[] = "";

// Size of a text of `length` bytes with its terminator. Sizes are computed
// in 64 bits; one that does not fit the vector's 32-bit count fails as an
// exhausted heap would, never wraps.
int SizeFor(uint64_t length)
{
    // The longest length accepted is INT_MAX - 1, so adding the terminator below cannot overflow
    // an int.
    if (length >= static_cast<uint64_t>(INT_MAX))
        throw std::bad_alloc();
    return static_cast<int>(length) + 1;
}

int SizeOf(const char* text)
{
    return SizeFor(std::strlen(text));
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

CCharString::CCharString(const char* text)
{
    if (text)
        AssignText(text, SizeOf(text));
}

CCharString::CCharString(char* buffer, bool adopt)
{
    // An adopted buffer belongs to the string from here on; without adopt the bytes are copied and
    // the caller keeps the buffer.
    if (adopt)
        Attach(buffer);
    else if (buffer)
        AssignText(buffer, SizeOf(buffer));
}

CCharString::CCharString(const CCharString& other) : TDynamicVector()
{
    // Copies the text, not the other string's capacity. An empty source reads as "", so a size of
    // 1 is passed even when its own size is 0.
    const char* text = other.GetString();
    AssignText(text, SizeOf(text));
}

CCharString& CCharString::operator=(const CCharString& other)
{
    return *this = other.GetString();
}

CCharString& CCharString::operator=(CCharString&& other) noexcept
{
    TDynamicVector::operator=(static_cast<TDynamicVector&&>(other));
    return *this;
}

CCharString& CCharString::operator=(const char* text)
{
    if (!text)
    {
        SetCount(0, true);
        return *this;
    }
    // Measured before any storage changes, since the text may be part of this string.
    const int size = SizeOf(text);
    const int capacity = m_growth.ComputeCapacity(m_capacity, size);
    if (capacity != m_capacity)
    {
        // New storage without the old bytes; the old storage is released only
        // after the copy, as the text may lie inside it.
        char* storage = detail::AllocateElements<char>(capacity);
        std::memcpy(storage, text, static_cast<size_t>(size));
        InstallStorage(storage, capacity);
    }
    else
    {
        // The capacity stays the same, so the bytes are written in place; memmove because source
        // and target may overlap, as in assigning a string its own tail.
        std::memmove(m_storage, text, static_cast<size_t>(size));
    }
    m_count = size;
    return *this;
}

// Replaces the content with `size` bytes of `text` (terminator included),
// sized as a first assignment is.
void CCharString::AssignText(const char* text, int size)
{
    SetData(size, text, false);
}

void CCharString::Assign(const char* text, bool shrink)
{
    // Null empties the string and lets the storage shrink, whatever the flag says.
    if (!text)
        SetCount(0, true);
    else
        SetData(SizeOf(text), text, shrink);
}

void CCharString::Assign(const CCharString& text, bool shrink)
{
    Assign(text.GetString(), shrink);
}

void CCharString::AssignLeft(const CCharString& source, int n, bool shrink)
{
    // Works from a copy, because SetCount below would change the very string that is then read,
    // and memcpy does not allow overlapping ranges.
    if (&source == this)
    {
        const CCharString copy(source);
        AssignLeft(copy, n, shrink);
        return;
    }
    if (n > source.GetLength())
        n = source.GetLength();
    if (n <= 0)
    {
        SetCount(0, true);
        return;
    }
    SetCount(n + 1, shrink);
    std::memcpy(m_storage, source.GetString(), static_cast<size_t>(n));
    m_storage[n] = 0;
}

void CCharString::AssignSubString(const CCharString& source, int first, int last, bool shrink)
{
    // As in AssignLeft, a string that is its own source is copied first. GetSubString relies on
    // this when its target is the string itself.
    if (&source == this)
    {
        const CCharString copy(source);
        AssignSubString(copy, first, last, shrink);
        return;
    }
    const int length = source.GetLength();
    if (first < 0)
        first = 0;
    if (first >= length)
    {
        SetCount(0, true);
        return;
    }
    if (last == -1 || last > length - 1)
        last = length - 1;
    // Both ends are inclusive: for "hello", first 1 and last 3 give n = 3 and "ell". A last before
    // first gives n <= 0 and an empty result, for which the caller's shrink flag is honoured.
    const int n = last - first + 1;
    if (n <= 0)
    {
        SetCount(0, shrink);
        return;
    }
    SetCount(n + 1, shrink);
    std::memcpy(m_storage, source.GetString() + first, static_cast<size_t>(n));
    m_storage[n] = 0;
}

void CCharString::GetSubString(int first, int last, CCharString& target) const
{
    target.AssignSubString(*this, first, last, false);
}

void CCharString::Clear(bool shrink)
{
    SetCount(0, shrink);
}

void CCharString::Attach(char* buffer)
{
    if (!buffer)
    {
        delete[] ReleaseStorage();
        return;
    }
    // The buffer must be zero-terminated. Only its text is measured, so the capacity recorded
    // below is the text's size even if the array is larger.
    const int size = SizeOf(buffer);
    // Attaching the string's own storage must not install it again, as InstallStorage releases the
    // storage it replaces.
    if (buffer != m_storage)
        InstallStorage(buffer, size);
    m_capacity = size;
    m_count = size;
}

char* CCharString::Detach()
{
    return ReleaseStorage();
}

char* CCharString::Duplicate() const
{
    // Reading through GetString means an empty string yields a one-byte array holding the
    // terminator, not null.
    const char* text = GetString();
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

const char* CCharString::GetString() const
{
    // The result is not null, but for sizes 0 and 1 it points at the shared constant and not into
    // m_storage, so it cannot stand in for GetBuffer.
    return m_count >= 2 && m_storage ? m_storage : kEmpty;
}

const char* CCharString::GetStringAt(int index) const
{
    // An index equal to the length is allowed and gives the terminator, that is "".
    if (index < 0 || index > GetLength())
        return nullptr;
    return GetString() + index;
}

bool CCharString::operator==(const CCharString& other) const
{
    return std::strcmp(GetString(), other.GetString()) == 0;
}

bool CCharString::operator==(const char* text) const
{
    return std::strcmp(GetString(), text ? text : kEmpty) == 0;
}

bool CCharString::operator<(const CCharString& other) const
{
    return std::strcmp(GetString(), other.GetString()) < 0;
}

bool CCharString::IsInside(const char* text) const
{
    // Compared as addresses so that unrelated pointers are well defined.
    const auto address = reinterpret_cast<uintptr_t>(text);
    const auto begin = reinterpret_cast<uintptr_t>(m_storage);
    // Tests against the capacity, not the size, so a pointer into the unused tail of the storage
    // counts as inside too.
    return m_storage && address >= begin && address < begin + static_cast<uintptr_t>(m_capacity);
}

void CCharString::Reserve(int n, bool shrink)
{
    const int length = GetLength();
    if (n < length)
        n = length;
    // The first call makes the room, the second brings the size back without giving the room up.
    // For "abc" and n = 10 the size goes to 11 and then to 4.
    SetCount(SizeFor(static_cast<uint64_t>(n)), shrink);
    SetCount(length + 1, false);
    // An empty string may have had no terminator in its storage, so one is written to match size
    // 1.
    if (length == 0)
        m_storage[0] = 0;
}

void CCharString::Append(const char* text, bool shrink)
{
    if (!text || !*text)
        return;
    const int size = SizeOf(text);
    Append(text, size - 1, shrink);
}

void CCharString::Append(const CCharString& text, bool shrink)
{
    Append(text.GetString(), text.GetLength(), shrink);
}

void CCharString::Append(const char* buffer, int n, bool shrink)
{
    if (n < 0 || (!buffer && n > 0))
        return;
    // SetCount may move the storage that buffer points into, so the bytes are taken aside first.
    // The nested call cannot recurse again, because the copy has storage of its own.
    if (n > 0 && IsInside(buffer))
    {
        CCharString copy;
        copy.Append(buffer, n, false);
        Append(copy.GetString(), n, shrink);
        return;
    }
    // Read before SetCount changes it: this is the offset where the new bytes overwrite the old
    // terminator. "ab" plus 3 bytes gives size 6, with the terminator at index 5.
    const int length = GetLength();
    SetCount(SizeFor(static_cast<uint64_t>(length) + static_cast<uint64_t>(n)), shrink);
    if (n > 0)
        std::memcpy(m_storage + length, buffer, static_cast<size_t>(n));
    m_storage[length + n] = 0;
}

void CCharString::Insert(const char* text, int position)
{
    const int length = GetLength();
    if (!text || position < 0 || position > length)
        return;
    // Both pieces are copied before the size changes, since text may lie in this storage and the
    // tail is about to be overwritten. Inserting "cd" at 2 in "abef" saves "ef", writes "cd" at 2
    // and puts "ef" with its terminator at 4.
    const CCharString inserted(text);
    const CCharString tail(GetString() + position);
    const int n = inserted.GetLength();
    SetCount(SizeFor(static_cast<uint64_t>(length) + static_cast<uint64_t>(n)), false);
    std::memcpy(m_storage + position, inserted.GetString(), static_cast<size_t>(n));
    std::memcpy(m_storage + position + n, tail.GetString(), static_cast<size_t>(tail.GetLength()) + 1);
}

void CCharString::Truncate(int position, bool shrink)
{
    if (position < 0)
        position = 0;
    // This also covers an empty string, whose storage may be null, before the write below.
    if (position >= GetLength())
        return;
    m_storage[position] = 0;
    SetCount(position + 1, shrink);
}

void CCharString::Format(const char* format, ...)
{
    if (!format)
        format = kEmpty;

    // Formatted into a separate buffer first: the arguments may point into
    // this string, and the result may need more room than was reserved.
    char local[256];
    va_list args;
    va_start(args, format);
    int length = ClassicVFormat(local, sizeof local, format, args);
    va_end(args);
    // A formatting error leaves the string empty.
    if (length < 0)
    {
        length = 0;
        local[0] = 0;
    }

    // The length excludes the terminator, so 255 characters still fit the local buffer and 256
    // need the second pass.
    if (length < static_cast<int>(sizeof local))
    {
        SetCount(length + 1, false);
        std::memcpy(m_storage, local, static_cast<size_t>(length) + 1);
        return;
    }

    CCharString large;
    large.SetCount(SizeFor(static_cast<uint64_t>(length)), false);
    // The first pass has used up the argument list, so it is started again. The target is still a
    // separate string, because this one may hold an argument.
    va_start(args, format);
    ClassicVFormat(large.m_storage, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    SetCount(length + 1, false);
    std::memcpy(m_storage, large.m_storage, static_cast<size_t>(length) + 1);
}

char* CCharString::ToLower()
{
    // An empty string is not touched; the pointer returned is the raw storage, which may then be
    // null.
    for (int i = 0; i < GetLength(); ++i)
        m_storage[i] = AsciiLower(m_storage[i]);
    return m_storage;
}

char* CCharString::ToUpper()
{
    for (int i = 0; i < GetLength(); ++i)
        m_storage[i] = AsciiUpper(m_storage[i]);
    return m_storage;
}

int CCharString::Find(char c, int start) const
{
    if (start < 0)
        start = 0;
    const char* text = GetString();
    // The bound includes the terminator, so searching for the zero character returns the length.
    for (int i = start; i <= GetLength(); ++i)
        if (text[i] == c)
            return i;
    return -1;
}

int CCharString::Find(const char* pattern, int start) const
{
    if (!pattern || start < 0 || start >= GetLength())
        return -1;
    const char* text = GetString();
    const char* found = std::strstr(text + start, pattern);
    return found ? static_cast<int>(found - text) : -1;
}

int CCharString::FindOneOf(const char* set, int start) const
{
    if (!set || start < 0 || start >= m_count)
        return -1;
    // This counts from start and is not an index into the string: for "a,b;c" with start 2 and set
    // ";" it is 1. With no match it is the number of characters left.
    return static_cast<int>(std::strcspn(GetString() + start, set));
}

int CCharString::ReverseFind(char c, int position) const
{
    const int length = GetLength();
    if (position < 0 || position > length)
        position = length;
    const char* text = GetString();
    for (int i = position; i >= 0; --i)
        if (text[i] == c)
            return i;
    return -1;
}

int CCharString::CountOccurrences(const char* pattern) const
{
    if (!pattern || !*pattern)
        return 0;
    // A pattern that is found is no longer than the text, so the step fits.
    const size_t step = std::strlen(pattern);
    int count = 0;
    // Stepping by the whole pattern keeps matches apart: "aa" occurs once in "aaa". A step that
    // reaches the end makes Find return -1 and ends the loop.
    for (int at = Find(pattern, 0); at >= 0; at = Find(pattern, at + static_cast<int>(step)))
        ++count;
    return count;
}

int CCharString::ReplaceAll(const char* pattern, const char* replacement)
{
    if (!replacement)
        replacement = kEmpty;
    // A null or empty pattern counts as 0 and leaves the string alone.
    const int occurrences = CountOccurrences(pattern);
    if (occurrences == 0)
        return 0;

    // A found pattern is no longer than the text. The replacement is checked
    // on its own first, so the 64-bit size below cannot overflow either.
    const int patternLength = static_cast<int>(std::strlen(pattern));
    const int replacementLength = SizeOf(replacement) - 1;
    // Replacing "-" by "::" in "a-b-c" gives 5 + (2 - 1) * 2 = 7 characters and size 8.
    const int newSize = SizeFor(static_cast<uint64_t>(
        GetLength() + (static_cast<int64_t>(replacementLength) - patternLength) * occurrences));
    const int newLength = newSize - 1;
    if (newLength == 0)
    {
        SetCount(0, true);
        return occurrences;
    }

    // The result is built apart from the old storage, which is still being read and may also
    // contain the pattern or the replacement.
    char* buffer = detail::AllocateElements<char>(newSize);
    const char* text = GetString();
    char* out = buffer;
    int done = 0;
    for (int at = Find(pattern, 0); at >= 0; at = Find(pattern, at + patternLength))
    {
        std::memcpy(out, text + done, static_cast<size_t>(at - done));
        out += at - done;
        std::memcpy(out, replacement, static_cast<size_t>(replacementLength));
        out += replacementLength;
        done = at + patternLength;
    }
    // Copies what follows the last match, plus the terminator.
    std::memcpy(out, text + done, static_cast<size_t>(GetLength() - done) + 1);

    // Only now may the old storage go, as text points into it.
    InstallStorage(buffer, newSize);
    m_count = newSize;
    return occurrences;
}

bool CCharString::ToInt(int& value, int base) const
{
    const char* text = GetString();
    char* end = nullptr;
    // Trailing characters are accepted: "12px" stores 12 and returns true, while "" stores 0 and
    // returns false.
    const long result = ClassicStrToL(text, &end, base);
    // Saturates as a 32-bit long would.
    value = result > INT_MAX ? INT_MAX : result < INT_MIN ? INT_MIN : static_cast<int>(result);
    return end != text;
}

bool CCharString::ToDouble(double& value) const
{
    const char* text = GetString();
    char* end = nullptr;
    value = ClassicStrToD(text, &end);
    return end != text;
}

} // namespace Morvo::Core
