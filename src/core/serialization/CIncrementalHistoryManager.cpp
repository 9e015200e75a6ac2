/*
 * Keeps a target's past states in a list and moves m_current through it for undo and redo.
 * SaveState serialises the target against the current snapshot, throws the result away when it
 * reports itself unchanged, and otherwise drops the redo branch and appends. Undo and Redo step
 * m_current by one and let Restore feed the target from there. m_current equals end() exactly when
 * the list is empty, and m_count follows the list's length. Events fire once both are up to date.
 */
#include "core/serialization/CIncrementalHistoryManager.h"

#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/ISerializable.h"

#include <iterator>

namespace Morvo::Serialization
{

namespace
{
// Keeps the restoring flag set until the events of an undo or redo have run;
// an undo started from one of those listeners leaves it set for the outer one.
class RestoringScope
{
public:
    explicit RestoringScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    RestoringScope(const RestoringScope&) = delete;
    RestoringScope& operator=(const RestoringScope&) = delete;
    ~RestoringScope() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};
} // namespace

CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* target)
    : m_current(m_snapshots.end()), m_target(target)
{
    m_attributes.SetValue("ApplicativeContext", "Undo");
}

CIncrementalHistoryManager::~CIncrementalHistoryManager()
{
    // Snapshots borrow m_attributes, which as a later member is destroyed before m_snapshots;
    // emptying the list here lets them go while it is still alive.
    Clear();
}

bool CIncrementalHistoryManager::CanRedo() const
{
    return m_current != m_snapshots.end() && std::next(m_current) != m_snapshots.end();
}

bool CIncrementalHistoryManager::CanUndo() const
{
    return m_current != m_snapshots.end() && m_current != m_snapshots.begin();
}

void CIncrementalHistoryManager::SetTarget(ISerializable* target)
{
    Clear();
    m_target = target;
}

void CIncrementalHistoryManager::SaveState()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    if (!m_target || m_maxSize == 0)
        return;

    const CIncrementalMemDataObject* previous = m_current != m_snapshots.end() ? m_current->get() : nullptr;
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(previous, false, &m_attributes);
    m_target->SerializeTo(*snapshot);
    if (snapshot->IsUnchanged())
        return;

    if (m_current != m_snapshots.end())
    {
        // With five snapshots and the second current, three go: m_count falls from 5 to 2, then
        // rises to 3 with the new one. The distance is taken before erase invalidates `newer`.
        const auto newer = std::next(m_current);
        m_count -= static_cast<int>(std::distance(newer, m_snapshots.end()));
        m_snapshots.erase(newer, m_snapshots.end());
    }
    m_snapshots.push_back(std::move(snapshot));
    m_current = std::prev(m_snapshots.end());
    ++m_count;

    // Any negative limit means unlimited: trimming the only snapshot would
    // leave the current position on a deleted one.
    if (m_maxSize > 0 && m_count > m_maxSize)
    {
        m_snapshots.pop_front();
        --m_count;
        // The new front still points at the snapshot just deleted, so the link must be cut; values
        // it shared live on through their reference counts.
        m_snapshots.front()->SetPrevious(nullptr);
    }

    m_historyChanged.Notify();
    // With a limit of 1 the trim makes the new snapshot the first one, so undo stays impossible
    // and nothing fires.
    if (!couldUndo && m_current != m_snapshots.begin())
        m_canUndoChanged.Notify();
    if (couldRedo)
        m_canRedoChanged.Notify();
}

void CIncrementalHistoryManager::UpdateState()
{
    if (!m_target)
        return;
    if (m_current == m_snapshots.end())
    {
        SaveState();
        return;
    }
    CIncrementalMemDataObject& snapshot = **m_current;
    // Clear keeps the previous link, so the refill can still share values with the older snapshot.
    snapshot.Clear();
    snapshot.ResetUnchanged();
    m_target->SerializeTo(snapshot);
}

void CIncrementalHistoryManager::Restore(const CIncrementalMemDataObject& left)
{
    const CIncrementalMemDataObject& current = **m_current;
    if (m_incremental)
    {
        CIncrementalMemDataObject changes(&m_attributes);
        if (CIncrementalMemDataObject::Merge(left, current, changes))
        {
            m_target->DeSerializeFrom(changes);
            return;
        }
    }
    m_target->DeSerializeFrom(current);
}

void CIncrementalHistoryManager::Undo()
{
    if (!CanUndo() || !m_target)
        return;
    const bool couldRedo = CanRedo();
    RestoringScope restoring(m_restoring);
    const CIncrementalMemDataObject& left = **m_current;
    --m_current;
    Restore(left);
    if (!CanUndo())
        m_canUndoChanged.Notify();
    if (!couldRedo)
        m_canRedoChanged.Notify();
}

void CIncrementalHistoryManager::Redo()
{
    if (!CanRedo() || !m_target)
        return;
    const bool couldUndo = CanUndo();
    RestoringScope restoring(m_restoring);
    const CIncrementalMemDataObject& left = **m_current;
    ++m_current;
    Restore(left);
    // From the second of three snapshots, Redo reaches the last: redo has just become impossible,
    // while undo was possible before and stays so, so only the first event fires.
    if (!CanRedo())
        m_canRedoChanged.Notify();
    if (!couldUndo)
        m_canUndoChanged.Notify();
}

void CIncrementalHistoryManager::Clear()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    m_snapshots.clear();
    // clear() invalidated the iterator, and the listeners called below must already see an empty
    // history.
    m_current = m_snapshots.end();
    m_count = 0;
    if (couldRedo)
        m_canRedoChanged.Notify();
    if (couldUndo)
        m_canUndoChanged.Notify();
}

} // namespace Morvo::Serialization
