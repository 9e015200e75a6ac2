#pragma once

#include "core/containers/TDynamicVector.h"

namespace Morvo::Core
{

// The framework's growable, zero-terminated 8-bit string (UTF-8 by project
// convention, handled as bytes). The vector's count is the size: the length
// plus the terminator, or 0 when no text is held. Sizes 0 and 1 both read as
// "". Shrink flags are passed to SetCount: true lets the storage shrink when
// the growth strategy asks for less.
//
// Operations taking text accept text that lies inside this string's own
// storage. No operation reports errors: out-of-range arguments return -1 or
// null, or leave the string as it was. A size that does not fit the 32-bit
// count throws std::bad_alloc, as a failed allocation does, with the string
// left as it was.
class CCharString : public TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>
{
public:
    CCharString() = default;
    CCharString(const char* text);
    // With `adopt` the string takes over `buffer` (a new[] array) as Attach does.
    CCharString(char* buffer, bool adopt);
    CCharString(const CCharString& other);
    CCharString(CCharString&& other) noexcept = default;
    ~CCharString() override = default;

    CCharString& operator=(const CCharString& other);
    CCharString& operator=(CCharString&& other) noexcept;
    CCharString& operator=(const char* text);

    void Assign(const char* text, bool shrink);
    void Assign(const CCharString& text, bool shrink);
    // The first n characters of `source` (n is limited to its length).
    void AssignLeft(const CCharString& source, int n, bool shrink);
    // Characters first..last inclusive; last -1 or past the end means the end.
    void AssignSubString(const CCharString& source, int first, int last, bool shrink);
    void GetSubString(int first, int last, CCharString& target) const;
    void Clear(bool shrink);

    // Takes ownership of a new[] array; null leaves no storage.
    void Attach(char* buffer);
    // Hands the storage (possibly null) to the caller, who delete[]s it.
    char* Detach();
    // A new[] copy of the text with its terminator, owned by the caller.
    char* Duplicate() const;

    operator const char*() const { return GetString(); }
    const char* GetString() const;
    // The raw storage, null when nothing is allocated.
    char* GetBuffer() { return m_storage; }
    const char* GetBuffer() const { return m_storage; }
    int GetLength() const { return m_count > 1 ? m_count - 1 : 0; }
    // The text from `index` on; null when index is negative or past the length.
    const char* GetStringAt(int index) const;

    bool operator==(const CCharString& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const CCharString& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }
    // Unsigned byte order, as strcmp.
    bool operator<(const CCharString& other) const;

    // Room for n characters; the text is unchanged and an empty string comes
    // out with size 1 and storage.
    void Reserve(int n, bool shrink);
    void Append(const char* text, bool shrink = false);
    // Unlike the C-string form, an empty string is appended too: a size-0
    // string comes out with size 1.
    void Append(const CCharString& text, bool shrink = false);
    // n bytes of `buffer`, which needs no terminator.
    void Append(const char* buffer, int n, bool shrink);
    void Insert(const char* text, int position);
    void Truncate(int position, bool shrink);
    // printf-style formatting in the classic locale; grows as needed.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // ASCII letters only: bytes of multi-byte UTF-8 sequences are left alone.
    char* ToLower();
    char* ToUpper();

    // First index >= start holding c, looking up to and including the
    // terminator; -1 when absent.
    int Find(char c, int start = 0) const;
    // -1 when start is at or past the length; "" is found at start.
    int Find(const char* pattern, int start = 0) const;
    // Characters from start before the first one in `set` (strcspn); -1 when
    // start is not below the size.
    int FindOneOf(const char* set, int start = 0) const;
    // Searches down from position (from the length when negative or past it).
    int ReverseFind(char c, int position = -1) const;
    int CountOccurrences(const char* pattern) const;
    // Replaces every non-overlapping occurrence; returns how many.
    int ReplaceAll(const char* pattern, const char* replacement);

    // strtol / strtod in the classic locale; the value is stored in every
    // case and true returned when at least one character was consumed.
    bool ToInt(int& value, int base = 10) const;
    bool ToDouble(double& value) const;

private:
    bool IsInside(const char* text) const;
    void AssignText(const char* text, int size);
};

} // namespace Morvo::Core
