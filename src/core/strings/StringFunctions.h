#pragma once

namespace Morvo::CoreUtilities
{

// Null-tolerant C-string helpers. Indexes are 0-based; -1 means not found.

// strlen; 0 for null.
int StringLength(const char* text);
// Byte-wise equality; a null text equals only another null.
bool StringEquals(const char* a, const char* b);
// First index >= start up to and including the terminator holding c; -1 for
// null text or a start past the terminator (a negative start counts as 0).
int FindChar(const char* text, char c, int start);
// Index of the first occurrence at or after start; -1 when start is not below
// the length (null text has length 0) or the pattern is null.
int FindString(const char* text, const char* pattern, int start);
// strcspn from start: a count of characters from start, not an index. -1 when
// start is not below the length or the set is null.
int FindOneOf(const char* text, const char* set, int start);
// Searches down from position, or from the length when position is below 1 or
// above the length, so 0 searches the whole text.
int ReverseFindChar(const char* text, char c, int position);

// strtol / strtod in the classic locale. The value is stored (when `value` is
// not null) and the number of characters consumed returned; 0 and nothing
// stored for null text. Integers saturate at the int range.
int ParseInt(const char* text, int* value, int base);
int ParseDouble(const char* text, double* value);
// 0..15 for a hexadecimal digit of either case, else -1.
int HexDigitValue(char c);

// In-place case changes of ASCII letters; nothing for null.
void CapitalizeFirst(char* text);
void MakeUpper(char* text);
void MakeLower(char* text);

// True when the text contains '*'; false for null.
bool HasWildcard(const char* text);
// Matches text against a pattern where '*' stands for any run of characters.
// Without case sensitivity only A-Z are folded. `end` ends both texts like the
// terminator (pass 0 for none). Null texts count as empty.
bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive, char end);

} // namespace Morvo::CoreUtilities
