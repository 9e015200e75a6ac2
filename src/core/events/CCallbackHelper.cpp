/*
 * Ties a listener's registration to an object's lifetime: the constructor connects the command and
 * the destructor disconnects it.
 */
#include "core/events/CCallbackHelper.h"

#include "core/events/IEventProvider.h"

#include <cassert>

namespace Morvo::CoreUtilities
{

CCallbackHelper::CCallbackHelper(Core::IEventProvider* provider, Core::ICommand* command)
    : m_provider(provider), m_command(command)
{
    // Checked only in builds with assertions; callers must pass both.
    assert(provider && command && "a callback needs an event and a command");
    m_provider->AddListener(m_command);
}

CCallbackHelper::~CCallbackHelper()
{
    m_provider->RemoveListener(m_command);
}

} // namespace Morvo::CoreUtilities
