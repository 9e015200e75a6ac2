#pragma once

#include "core/events/TCommand.h"
#include "datamodel/binding/CAction.h"

namespace Morvo::AppEngine
{

class ICustomAction;

// A custom action as a model action: the enabled state, running state and
// events of CAction, whose command executes the custom action. Disconnect
// reaches the custom action, which drops what it resolved; the action's
// own command stays, so a later run still executes it. Owns the custom
// action and deletes it, without disconnecting it, on release.
class CCustomActionWrapper : public DataModel::Objects::CAction
{
public:
    // Null allowed: such a wrapper runs and disconnects nothing.
    explicit CCustomActionWrapper(ICustomAction* action);
    ~CCustomActionWrapper() override;

    void Disconnect() override;

    ICustomAction* GetCustomAction() const { return m_customAction; }

private:
    void Run();

    ICustomAction* m_customAction;
    Core::TCommand<CCustomActionWrapper> m_command;
};

} // namespace Morvo::AppEngine
