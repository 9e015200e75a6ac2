#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "datamodel/binding/CActionInfo.h"
#include "datamodel/binding/IConstActionWrapper.h"

#include <vector>

namespace Morvo::DataModel::Objects
{

// The standard action: an enable switch, a running count and two events
// around a command it may own. Everything runs on the user-interface thread.
//
// A command may disconnect or replace its own action's command while it
// runs (a skin unloading from inside an action): the action lets go of it
// at once, but an owned command let go during a run is deleted only when
// the outermost run has returned, never under a running frame. Destroying
// the action while it runs is the caller's error; such commands post the
// destruction instead.
class CAction : public virtual IConstActionWrapper
{
public:
    explicit CAction(Core::ICommand* command = nullptr, bool owned = false);
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    ~CAction() override;

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }
    void SetEnabled(bool enabled) override;

    void Execute() override;
    bool IsRunning() const override { return m_runningCount != 0; }
    Core::IEventProvider& GetRunningChangedEvent() override { return m_runningChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }

    void Disconnect() override;

    // Where a creator names the action and gives it an icon.
    IActionInfo& GetWritableInfo() { return m_info; }

protected:
    // For derived actions that install their own command: an owned previous
    // command is deleted when it differs from `command`; `owned` is taken
    // in any case.
    void SetCommand(Core::ICommand* command, bool owned);

private:
    // Deletes an owned command the action let go of, or parks it while a
    // run is on the stack.
    void Retire(Core::ICommand* command);
    void DeleteRetired();

    CActionInfo m_info;
    Core::TOwnership<Core::ICommand> m_command;
    Core::CEventProvider m_enabledChanged;
    Core::CEventProvider m_runningChanged;
    bool m_enabled = true;
    int m_runningCount = 0;
    std::vector<Core::ICommand*> m_retired;
};

} // namespace Morvo::DataModel::Objects
