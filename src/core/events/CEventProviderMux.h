#pragma once

#include "core/events/CCallbackHelper.h"
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

namespace Morvo::CoreUtilities
{

// One event fed by two others: whenever either source fires, the mux fires
// its own listeners, synchronously on the source's thread. The sources are
// borrowed and must outlive the mux; tear-down leaves both sources first.
class CEventProviderMux : public Core::CEventProvider
{
public:
    CEventProviderMux(Core::IEventProvider* first, Core::IEventProvider* second);
    CEventProviderMux(const CEventProviderMux&) = delete;
    CEventProviderMux& operator=(const CEventProviderMux&) = delete;
    ~CEventProviderMux() override = default;

private:
    void Forward() { Notify(); }

    // Declared before the helpers, so it outlives their removals.
    Core::TCommand<CEventProviderMux> m_forward;
    CCallbackHelper m_first;
    CCallbackHelper m_second;
};

} // namespace Morvo::CoreUtilities
