#pragma once

#include "core/events/CCallbackHelper.h"
#include "core/events/IDisconnect.h"

#include <memory>

namespace Morvo::Core
{
class ICommand;
class IEventProvider;
} // namespace Morvo::Core

namespace Morvo::Audio::Plugin
{

// A listener that a skin model holds as a disconnectable: construction adds
// the command to the event, Disconnect (or release) removes it once. The
// model disconnects before it releases anything, so the link never reaches
// into an event whose owner has gone. Event and command are borrowed and
// must outlive the connection.
class CListenerLink : public virtual Core::IDisconnect
{
public:
    CListenerLink(Core::IEventProvider* event, Core::ICommand* command);
    CListenerLink(const CListenerLink&) = delete;
    CListenerLink& operator=(const CListenerLink&) = delete;

    void Disconnect() override { m_link.reset(); }
    bool IsConnected() const { return m_link != nullptr; }

private:
    std::unique_ptr<CoreUtilities::CCallbackHelper> m_link;
};

} // namespace Morvo::Audio::Plugin
