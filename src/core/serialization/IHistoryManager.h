#pragma once

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Serialization
{

// Undo and redo over recorded states of one object. Calls must not overlap;
// the owner makes them from one thread at a time.
class IHistoryManager
{
public:
    virtual bool CanRedo() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    // Records the present state when it differs from the current one.
    virtual void SaveState() = 0;
    // Replaces the current record with the present state, firing nothing.
    virtual void UpdateState() = 0;
    virtual void Clear() = 0;
    // True while Undo or Redo restores the object, including inside the
    // listeners of the events they fire.
    virtual bool IsRestoring() const = 0;
    // Never null; listeners are borrowed ICommands.
    virtual Core::IEventProvider* GetCanRedoChangedEvent() = 0;
    virtual Core::IEventProvider* GetCanUndoChangedEvent() = 0;
    virtual ~IHistoryManager() = default;
};

} // namespace Morvo::Serialization
