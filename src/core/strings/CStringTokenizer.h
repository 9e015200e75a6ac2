#pragma once

#include "core/strings/CCharString.h"

namespace Morvo::CoreUtilities
{

// Walks the tokens of a string between one separator character, forwards
// (First, Next) or backwards (Last, Previous); the tokenizer's own text is the
// current token. Adjacent separators give empty tokens, a separator at either
// end an empty first or last token, and an empty source no token. Turning
// round (Previous after Next, or the reverse) yields the neighbour of the
// current token, not the current token again.
//
// The source is borrowed: it must outlive the walk and stay unchanged.
class CStringTokenizer : public Core::CCharString
{
public:
    CStringTokenizer(const Core::CCharString& source, char separator);

    void First();
    void Last();
    void Next();
    void Previous();
    // True once a walk has run past either end (or the source is empty).
    bool IsEnd() const { return m_end; }
    const Core::CCharString& GetToken() const { return *this; }

private:
    void StepForward();
    void StepBackward();
    void SetEnd();
    void TakeToken(int first, int last);

    const Core::CCharString* m_source;
    char m_separator;
    // The separator bounding the current token on the side of the walk; the
    // source length or -1 at the ends.
    int m_position = 0;
    // 1 forwards, -1 backwards, 0 not walking.
    int m_direction = 0;
    bool m_end = false;
};

// Calls callback.Execute(token) with every non-empty token of `text` between
// `separator`s, left to right; returns the text's length + 1. `Command` is any
// type with Execute(const char*), such as a one-argument command over texts.
template <class Command>
int ForEachToken(const Core::CCharString& text, char separator, Command& callback)
{
    const char* source = text.GetString();
    const int length = text.GetLength();
    Core::CCharString token;
    int start = 0;
    for (int i = 0; i <= length; ++i)
    {
        if (i < length && source[i] != separator)
            continue;
        if (i > start)
        {
            token.AssignSubString(text, start, i - 1, false);
            callback.Execute(token.GetString());
        }
        start = i + 1;
    }
    return length + 1;
}

} // namespace Morvo::CoreUtilities
