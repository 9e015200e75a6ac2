#pragma once

#include "core/containers/CNamedAttributes.h"
#include "core/events/CEventProvider.h"
#include "core/serialization/IHistoryManager.h"

#include <list>
#include <memory>

namespace Morvo::Serialization
{

class CIncrementalMemDataObject;
class ISerializable;

// Undo history kept as a list of snapshots (CIncrementalMemDataObject) of the
// target's serialised state, oldest first, each sharing unchanged values with
// the one before. Every snapshot stream carries "ApplicativeContext" = "Undo"
// in its attributes.
//
// Events: SaveState fires history-changed, then can-undo-changed, then
// can-redo-changed; Undo fires can-undo-changed, then can-redo-changed; Redo
// and Clear fire can-redo-changed, then can-undo-changed; each can-... event
// only when its answer changed.
class CIncrementalHistoryManager : public virtual IHistoryManager
{
public:
    // `target` is borrowed and may be null (nothing is then recorded).
    explicit CIncrementalHistoryManager(ISerializable* target);
    CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
    CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;
    // Clears the history, firing its events.
    ~CIncrementalHistoryManager() override;

    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    void SaveState() override;
    void UpdateState() override;
    void Clear() override;
    bool IsRestoring() const override { return m_restoring; }
    Core::IEventProvider* GetCanRedoChangedEvent() override { return &m_canRedoChanged; }
    Core::IEventProvider* GetCanUndoChangedEvent() override { return &m_canUndoChanged; }
    Core::IEventProvider* GetHistoryChangedEvent() { return &m_historyChanged; }

    // -1 keeps every snapshot, 0 turns recording off. A lower limit is
    // applied by later saves, one snapshot per save.
    void SetMaxSize(int maxSize) { m_maxSize = maxSize; }
    // Incremental restores hand the target only what differs from the state
    // it leaves, as an incremental stream; full restores the whole snapshot.
    void SetIncremental(bool incremental) { m_incremental = incremental; }
    // Clears the history, then records `target` from now on.
    void SetTarget(ISerializable* target);
    int GetCount() const { return m_count; }

private:
    using Snapshots = std::list<std::unique_ptr<CIncrementalMemDataObject>>;

    // Restores the target from the snapshot at m_current, coming from `left`.
    void Restore(const CIncrementalMemDataObject& left);

    Snapshots m_snapshots;
    Snapshots::iterator m_current;
    ISerializable* m_target;
    Core::CEventProvider m_canUndoChanged;
    Core::CEventProvider m_canRedoChanged;
    Core::CEventProvider m_historyChanged;
    Containers::CNamedAttributes m_attributes;
    int m_count = 0;
    int m_maxSize = -1;
    bool m_incremental = false;
    bool m_restoring = false;
};

} // namespace Morvo::Serialization
