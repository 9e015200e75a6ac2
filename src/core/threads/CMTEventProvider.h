#pragma once

#include "core/events/CEventProvider.h"
#include "core/threads/CCriticalSection.h"

#include <atomic>

namespace Morvo::System
{

// Event provider for listeners connected and fired from several threads:
// every operation, Notify included, holds the provider's lock, so listeners
// run under it on the notifying thread. A listener must not wait for another
// thread that uses the same provider. Notifying an enabled provider that
// nobody listens to changes nothing and takes no lock: the audio thread
// fires outputs nobody may be watching.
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
    // After a change under the lock: whether a Notify now would do nothing.
    void UpdateQuiet();

    // Taken by the queries as well.
    mutable CCriticalSection m_lock;
    // Enabled and without listeners; written under the lock, read by Notify
    // without it. A listener connected while a notification is on its way
    // may miss it, as it would had the notification come first.
    std::atomic<bool> m_quiet{true};
};

} // namespace Morvo::System
