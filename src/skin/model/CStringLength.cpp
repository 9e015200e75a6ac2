/*
 * Measures the current text anew on each call, giving 0 without a string object and stopping at
 * INT_MAX instead of overflowing int.
 */
#include "skin/model/CStringLength.h"

#include "dsp/descriptions/IConstStringInfo.h"

#include <climits>
#include <cstring>

namespace Morvo::AppEngine
{

int CStringLength::GetLength() const
{
    const char* text = m_string ? m_string->GetValue() : nullptr;
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

} // namespace Morvo::AppEngine
