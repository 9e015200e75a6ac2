#pragma once

#include "core/containers/INamedAttributes.h"
#include "core/containers/TOwnership.h"
#include "core/events/ICommand.h"
#include "core/strings/CCharString.h"
#include "skin/reader/ICustomAction.h"

namespace Morvo::AppEngine
{

class CSkinModelFactory;

// One registered custom action type of a model reader: its name and
// factory (deleted with the record when owned). Its ACTION elements are
// pre-parsed to note the ids they use, and in the main pass become
// CCustomActionWrapper actions connected after parsing.
class CCustomActionType
{
public:
    CCustomActionType(const char* name, ICustomActionFactory* factory, CSkinModelFactory& reader, bool owned);
    CCustomActionType(const CCustomActionType&) = delete;
    CCustomActionType& operator=(const CCustomActionType&) = delete;

    // Valid as long as the record; the key of the reader's map.
    const char* GetName() const { return m_name.GetString(); }

    // Connects a silenced temporary action through CPreProAppModel; false
    // only when the factory made none.
    bool PreParseAction(const Containers::IConstNamedAttributes& attributes);
    // False when the factory made none or "id" is empty; an id nothing
    // refers to is true without an action.
    bool CreateAction(const Containers::IConstNamedAttributes& attributes);

private:
    Core::CCharString m_name;
    Core::TOwnership<ICustomActionFactory> m_factory;
    CSkinModelFactory& m_reader;
};

} // namespace Morvo::AppEngine

// The deferred connection of a custom action, run with the reader's other
// link commands: the action reports to the reader's log meanwhile. Both are
// borrowed; the model owns the action (through its wrapper).
class CCustomActionConnect : public Morvo::Core::TIReturnCommand<bool>
{
public:
    CCustomActionConnect(Morvo::AppEngine::CSkinModelFactory& reader, Morvo::AppEngine::ICustomAction* action)
        : m_reader(reader), m_action(action)
    {
    }

    bool Execute() override;

private:
    Morvo::AppEngine::CSkinModelFactory& m_reader;
    Morvo::AppEngine::ICustomAction* m_action;
};
