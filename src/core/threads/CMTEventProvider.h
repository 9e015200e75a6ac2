#pragma once

#include "core/events/CEventProvider.h"
#include "core/threads/CCriticalSection.h"

namespace Morvo::System
{

// Event provider for listeners connected and fired from several threads:
// every operation, Notify included, holds the provider's lock, so listeners
// run under it on the notifying thread. A listener must not wait for another
// thread that uses the same provider.
class CMTEventProvider : public Core::CEventProvider
{
public:
    CMTEventProvider() = default;
    ~CMTEventProvider() override = default;

    void AddListener(Core::ICommand* command) override;
    void AddListener(Core::ICommand& command) override;
    void RemoveListener(Core::ICommand* command) override;
    void RemoveListener(Core::ICommand*& command, bool deleteCommand) override;
    void Notify() override;

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    int GetSkippedCount() const override;
    bool HasListeners() const override;

private:
    // Taken by the queries as well.
    mutable CCriticalSection m_lock;
};

} // namespace Morvo::System
