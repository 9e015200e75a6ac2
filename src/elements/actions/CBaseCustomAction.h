#pragma once

#include "core/strings/CCharString.h"
#include "datamodel/CaptureInterfaces.h"
#include "skin/reader/ICustomAction.h"

#include <utility>

namespace Morvo::AppEngine
{

// What every built-in action shares: the log it reports to (borrowed, null
// for none). The model reader lends its own log for the time of Connect.
class CBaseCustomAction : public ICustomAction
{
public:
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return std::exchange(m_log, log); }

protected:
    Core::IMessageLog* GetMessageLog() const { return m_log; }
    // One error or warning line, nothing without a log.
    void LogError(const char* text) const;
    void LogWarning(const char* text) const;

private:
    Core::IMessageLog* m_log = nullptr;
};

// What every built-in factory shares: the log the model reader gives it.
class CBaseCustomActionFactory : public ICustomActionFactory
{
public:
    void SetMessageLog(Core::IMessageLog* log) override { m_log = log; }

protected:
    Core::IMessageLog* GetMessageLog() const { return m_log; }

private:
    Core::IMessageLog* m_log = nullptr;
};

// Attribute text, `fallback` when the attribute is absent.
Core::CCharString ReadActionText(const Containers::IConstNamedAttributes& attributes, const char* name,
                                 const char* fallback = "");
// A parameter value as a list index, converted toward zero; -1 for a value
// no int holds.
int ToIndex(double value);
// Sets the value as one user gesture; nothing for null.
void SetInGesture(DataModel::ICaptureParam* param, double value);

// Binds `binding` through a typed lookup: an empty id binds nothing and
// counts as made; otherwise true when the lookup found the object.
template <class T, class Lookup>
bool BindById(T*& binding, const Core::CCharString& id, Lookup lookup, IAppModelConnect& model,
              Core::IMessageLog* log, const char* label)
{
    binding = nullptr;
    if (id.GetLength() == 0)
        return true;
    binding = lookup(model, id.GetString(), log, label);
    return binding != nullptr;
}

} // namespace Morvo::AppEngine
