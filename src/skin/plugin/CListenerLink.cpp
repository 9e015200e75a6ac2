/*
 * Connects by creating the callback helper, whose lifetime is that of the connection.
 */
#include "skin/plugin/CListenerLink.h"

namespace Morvo::Audio::Plugin
{

CListenerLink::CListenerLink(Core::IEventProvider* event, Core::ICommand* command)
    : m_link(std::make_unique<CoreUtilities::CCallbackHelper>(event, command))
{
}

} // namespace Morvo::Audio::Plugin
