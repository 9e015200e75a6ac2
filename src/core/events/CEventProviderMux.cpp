/*
 * Connects one command to both sources; it calls the mux's own Notify, so a disabled mux just
 * counts.
 */
#include "core/events/CEventProviderMux.h"

namespace Morvo::CoreUtilities
{

CEventProviderMux::CEventProviderMux(Core::IEventProvider* first, Core::IEventProvider* second)
    : m_forward(this, &CEventProviderMux::Forward), m_first(first, &m_forward), m_second(second, &m_forward)
{
}

} // namespace Morvo::CoreUtilities
