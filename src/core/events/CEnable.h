#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"

namespace Morvo::Core
{

// An enabled flag with its event, for objects that forward IEnable to a
// member. The event fires only when the flag changes.
class CEnable : public virtual IEnable
{
public:
    explicit CEnable(bool enabled = true) : m_enabled(enabled) {}
    CEnable(const CEnable&) = delete;
    CEnable& operator=(const CEnable&) = delete;

    bool IsEnabled() const override { return m_enabled; }
    IEventProvider& GetEnabledChangedEvent() override
    {
        return m_enabledChanged;
    }
    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        m_enabledChanged.Notify();
    }

private:
    bool m_enabled;
    CEventProvider m_enabledChanged;
};

} // namespace Morvo::Core
