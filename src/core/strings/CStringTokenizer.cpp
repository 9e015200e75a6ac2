/*
 * Steps through a borrowed string by remembering one separator index, m_position, and copying the
 * token beside it into the tokenizer's own text. First and Last set the direction and take the
 * first token; Next and Previous then move on, with an extra step when the walk turns round.
 */
#include "core/strings/CStringTokenizer.h"

namespace Morvo::CoreUtilities
{

CStringTokenizer::CStringTokenizer(const Core::CCharString& source, char separator)
    : m_source(&source), m_separator(separator)
{
}

void CStringTokenizer::First()
{
    if (m_source->GetLength() == 0)
    {
        SetEnd();
        return;
    }
    m_direction = 1;
    m_end = false;
    Assign("", false);
    if (m_source->GetString()[0] == m_separator)
    {
        m_position = 0;
        return;
    }
    // Stands for a separator just before the text, so the step begins at index 0.
    m_position = -1;
    StepForward();
}

void CStringTokenizer::Last()
{
    if (m_source->GetLength() == 0)
    {
        SetEnd();
        return;
    }
    m_direction = -1;
    m_position = m_source->GetLength();
    m_end = false;
    Assign("", false);
    StepBackward();
}

void CStringTokenizer::Next()
{
    // The first step only crosses the current token to its other side. In "a,b,c", at b after
    // walking back, the position goes from 1 to 3 and then to 5, yielding c.
    if (m_direction == -1)
    {
        m_direction = 1;
        StepForward();
    }
    StepForward();
}

void CStringTokenizer::Previous()
{
    if (m_direction == 1)
    {
        m_direction = -1;
        StepBackward();
    }
    StepBackward();
}

void CStringTokenizer::StepForward()
{
    const int length = m_source->GetLength();
    const int a = m_position;
    if (a >= length)
    {
        SetEnd();
        return;
    }
    int b = m_source->Find(m_separator, a + 1);
    if (b < 0 || b > length)
        b = length;
    TakeToken(a + 1, b - 1);
    m_position = b;
}

void CStringTokenizer::StepBackward()
{
    const int a = m_position;
    if (a < 0)
    {
        SetEnd();
        return;
    }
    // At 0 the search is skipped, as ReverseFind would take -1 to mean the whole string.
    const int b = a == 0 ? -1 : m_source->ReverseFind(m_separator, a - 1);
    TakeToken(b + 1, a - 1);
    m_position = b;
}

void CStringTokenizer::TakeToken(int first, int last)
{
    // An empty token at the start has last -1, which AssignSubString would read as "up to the
    // end".
    if (last < first)
        Assign("", false);
    else
        AssignSubString(*m_source, first, last, false);
}

void CStringTokenizer::SetEnd()
{
    m_direction = 0;
    Assign("", false);
    m_end = true;
    m_position = m_source->GetLength() + 1;
}

} // namespace Morvo::CoreUtilities
