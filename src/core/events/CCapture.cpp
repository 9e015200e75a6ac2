/*
 * Turns begin and end requests into alternating events, guarded by one flag.
 */
#include "core/events/CCapture.h"

namespace Morvo::Core
{

void CCapture::BeginCapture()
{
    if (m_capturing)
        return;
    // Set before notifying, so listeners already see the new state.
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCapture::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

} // namespace Morvo::Core
