/*
 * Tests an undo history that snapshots a target through its SerializeTo and restores it through
 * its DeSerializeFrom. Most of the behaviour is driven by short operation scripts whose fired
 * events are compared as text, in both full and incremental mode. Probe targets then look at what
 * the streams carry during a restore: the restoring flag, the set of values present, and the
 * context attribute. The remaining tests cover a refilled snapshot, a null target, and the events
 * fired on tear-down.
 */
#include "core/serialization/CIncrementalHistoryManager.h"

#include "IncrementalTestState.h"
#include "core/containers/INamedAttributes.h"
#include "core/events/ICommand.h"
#include "core/events/IEventProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace Morvo::Serialization;
using IncrementalTest::State;

namespace
{
// Appends its letter to a log, followed by "*" when the manager was
// restoring.
struct LogCommand : Morvo::Core::ICommand
{
    LogCommand(std::string& log, char letter, const IHistoryManager& manager)
        : log(log), letter(letter), manager(manager)
    {
    }
    void Execute() override
    {
        // IsRestoring is asked at the moment of the event, so the star tells an event fired inside
        // an undo or redo from one fired by a save or clear.
        log += letter;
        if (manager.IsRestoring())
            log += '*';
    }
    std::string& log;
    char letter;
    const IHistoryManager& manager;
};

// A manager over a State whose listeners log "H", "U" and "R".
struct History
{
    // The manager takes the address of state, so state must be declared before it and so outlive
    // it.
    explicit History(bool incremental) : manager(&state)
    {
        manager.SetIncremental(incremental);
        manager.GetHistoryChangedEvent()->AddListener(historyChanged);
        manager.GetCanUndoChangedEvent()->AddListener(undoChanged);
        manager.GetCanRedoChangedEvent()->AddListener(redoChanged);
    }

    // Runs one operation: "S<n>" sets the gain and saves ("S" saves as is),
    // "P<n>" sets the gain and updates, "M<n>" sets the maximum size, "U"
    // undoes, "R" redoes, "C" clears. Returns the events it fired ("H"
    // history, "U" can-undo, "R" can-redo changed), or "-".
    std::string Run(const std::string& op)
    {
        // Clearing first limits the returned text to the events of this one operation.
        log.clear();
        // The number is applied to the target before the switch, so "S3" sets gain to 3 and then
        // saves it. "M" is left out because its number is a size, not a gain.
        if (op.size() > 1 && op[0] != 'M')
            state.gain = std::stoi(op.substr(1));
        switch (op[0])
        {
        case 'S':
            manager.SaveState();
            break;
        case 'P':
            manager.UpdateState();
            break;
        case 'M':
            manager.SetMaxSize(std::stoi(op.substr(1)));
            break;
        case 'U':
            manager.Undo();
            break;
        case 'R':
            manager.Redo();
            break;
        case 'C':
            manager.Clear();
            break;
        }
        return log.empty() ? "-" : log;
    }

    // Event groups are joined with single spaces, one group per operation. "S1 S1 U" gives "H -
    // -", since saving an unchanged state records nothing and one snapshot leaves nothing to undo.
    std::string RunAll(const std::string& ops)
    {
        std::istringstream in(ops);
        std::string op, events;
        while (in >> op)
            events += (events.empty() ? "" : " ") + Run(op);
        return events;
    }

    // The listeners outlive the manager, whose tear-down fires events.
    State state;
    std::string log;
    // These listeners bind a reference to the manager before it is constructed. That is allowed
    // because they use it only when an event arrives.
    LogCommand historyChanged{log, 'H', manager};
    LogCommand undoChanged{log, 'U', manager};
    LogCommand redoChanged{log, 'R', manager};
    CIncrementalHistoryManager manager;
};
} // namespace

TEST(CIncrementalHistoryManagerTest, EventsFollowSavesUndosRedosAndClears)
{
    struct Case
    {
        const char* ops;
        const char* events;
        bool canUndo;
        bool canRedo;
        int gain;
        int count;
    };
    // In the first row, S1 fires H alone, since one snapshot allows no undo. S2 adds U, S3 changes
    // no flag, the first undo enables redo (R*), and the second reaches the oldest snapshot and
    // disables undo (U*). Other rows show that a changed save after an undo drops the redo part,
    // while an equal save keeps it.
    const Case cases[] = {
        {"S1 S2 S3 U U", "H HU H R* U*", false, true, 1, 3},
        {"S1 S1 U", "H - -", false, false, 1, 1},
        {"S1 S2 U S3 U R", "H HU U*R* HUR U*R* R*U*", true, false, 3, 2},
        {"S1 S2 U S1 R", "H HU U*R* - R*U*", true, false, 2, 2},
        {"M2 S1 S2 S3 U U", "- H HU H U*R* -", false, true, 2, 2},
        {"M1 S1 S2 U", "- H H -", false, false, 2, 1},
        {"M0 S1 S2 U", "- - - -", false, false, 2, 0},
        {"S1 S2 S3 M2 S4", "H HU H - H", true, false, 4, 3},
        {"M-3 S1 S2", "- H HU", true, false, 2, 2},
        {"P1 U", "H -", false, false, 1, 1},
        {"S1 S2 P3 U R", "H HU - U*R* R*U*", true, false, 3, 2},
        {"S1 S2 U P5 R U", "H HU U*R* - R*U* U*R*", false, true, 5, 2},
        {"C", "-", false, false, 0, 0},
        {"S1 S2 C", "H HU U", false, false, 2, 0},
        {"S1 S2 S3 U C", "H HU H R* RU", false, false, 2, 0},
        {"U R S1 U R", "- - H - -", false, false, 1, 1},
    };
    // Both modes must give identical events and results. Incremental mode may change what a
    // restore hands over, but not what a user of the history sees.
    for (const bool incremental : {false, true})
        for (const Case& c : cases)
        {
            History history(incremental);
            EXPECT_EQ(history.RunAll(c.ops), c.events) << c.ops;
            EXPECT_EQ(history.manager.CanUndo(), c.canUndo) << c.ops;
            EXPECT_EQ(history.manager.CanRedo(), c.canRedo) << c.ops;
            EXPECT_EQ(history.state.gain, c.gain) << c.ops;
            EXPECT_EQ(history.manager.GetCount(), c.count) << c.ops;
        }
}

TEST(CIncrementalHistoryManagerTest, RestoringIsSeenByTheTargetAndByListeners)
{
    struct Probe : State
    {
        // Filled in after the manager exists, because the manager needs the probe's address first.
        // It must be set before the first save, as SerializeTo dereferences it.
        const IHistoryManager* manager = nullptr;
        // Mutable because SerializeTo is const yet has to record the call.
        mutable std::string seen;
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            seen += manager->IsRestoring() ? "w*" : "w";
            return State::SerializeTo(stream);
        }
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            seen += manager->IsRestoring() ? "r*" : "r";
            return State::DeSerializeFrom(stream);
        }
    } probe;
    CIncrementalHistoryManager manager(&probe);
    probe.manager = &manager;
    std::string log;
    LogCommand historyChanged(log, 'H', manager), undoChanged(log, 'U', manager),
        redoChanged(log, 'R', manager);
    manager.GetHistoryChangedEvent()->AddListener(historyChanged);
    manager.GetCanUndoChangedEvent()->AddListener(undoChanged);
    manager.GetCanRedoChangedEvent()->AddListener(redoChanged);

    manager.SaveState();
    // Without a change the second save would be dropped as equal, and there would be nothing to
    // undo.
    probe.gain = 1;
    manager.SaveState();
    manager.Undo();
    EXPECT_FALSE(manager.IsRestoring());
    manager.Redo();
    EXPECT_FALSE(manager.IsRestoring());
    manager.Clear();
    // Reads as H, then HU for the two saves, U*R* for the undo, R*U* for the redo, and a plain U
    // for the clear. The flag that changes to false is announced before the one that changes to
    // true.
    EXPECT_EQ(log, "HHUU*R*R*U*U");
    // Two writes for the saves and one read each for undo and redo: restoring does not write the
    // target again.
    EXPECT_EQ(probe.seen, "wwr*r*");
}

TEST(CIncrementalHistoryManagerTest, IncrementalRestoresHandOnlyTheChangedValues)
{
    struct Probe : State
    {
        bool incremental = false;
        bool mixRead = false;
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            // The stream is examined before the base class reads it, so the probe records what the
            // manager offered, whatever State does with it.
            incremental = stream.IsIncremental();
            double value = 0;
            mixRead = stream.ReadDouble("mix", value);
            return State::DeSerializeFrom(stream);
        }
    };
    for (const bool incremental : {false, true})
    {
        Probe probe;
        CIncrementalHistoryManager manager(&probe);
        manager.SetIncremental(incremental);
        probe.gain = 1;
        manager.SaveState();
        probe.gain = 2;
        manager.SaveState();

        probe.mix = 0.25; // not recorded: only a full restore brings 0.5 back
        manager.Undo();
        EXPECT_EQ(probe.gain, 1);
        EXPECT_EQ(probe.incremental, incremental);
        // Both snapshots hold the same mix, so an incremental stream leaves it out and a full one
        // contains it.
        EXPECT_EQ(probe.mixRead, !incremental);
        EXPECT_EQ(probe.mix, incremental ? 0.25 : 0.5);

        manager.Redo();
        EXPECT_EQ(probe.gain, 2);
        EXPECT_EQ(probe.incremental, incremental);
    }
}

TEST(CIncrementalHistoryManagerTest, IncrementalRestoreAfterRefillingAnOlderSnapshotIsComplete)
{
    State state;
    CIncrementalHistoryManager manager(&state);
    manager.SetIncremental(true);
    // The second snapshot changes just the gain, so it shares the inner object with the first.
    // After the undo, the first snapshot is the current one.
    state.inner.a = 1;
    state.inner.deep.x = 1;
    manager.SaveState();
    state.gain = 2;
    manager.SaveState();
    manager.Undo();

    // UpdateState refills the older snapshot in place with inner values of 3, while the newer one
    // still holds 1.
    state.inner.a = 3;
    state.inner.deep.x = 3;
    manager.UpdateState();

    // The redo must bring back the inner values as well as the gain. A restore that relied on the
    // sharing from before the update would set gain to 2 and leave the inner values at 3.
    manager.Redo();
    EXPECT_EQ(state.gain, 2);
    EXPECT_EQ(state.inner.a, 1);
    EXPECT_EQ(state.inner.deep.x, 1);

    // The undo must return the refilled contents, 3 and 3, not those first saved.
    manager.Undo();
    EXPECT_EQ(state.gain, 0);
    EXPECT_EQ(state.inner.a, 3);
    EXPECT_EQ(state.inner.deep.x, 3);
}

TEST(CIncrementalHistoryManagerTest, SnapshotsCarryTheUndoContext)
{
    // Logs the context attribute seen at each level of writing and reading.
    struct Child : ISerializable
    {
        std::string* seen = nullptr;
        int v = 0;
        void Note(const char* side, const Morvo::Containers::IConstNamedAttributes* attributes) const
        {
            // Missing attributes and a missing entry both log as "none", so either would show up
            // in the comparison.
            const char* value = attributes ? attributes->GetValue("ApplicativeContext") : nullptr;
            *seen += std::string(side) + (value ? value : "none") + " ";
        }
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            Note("w:", stream.GetAttributes());
            return stream.WriteInt("v", v);
        }
        // Reads no value: the test needs just the attribute, and v would not affect the log.
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            Note("r:", stream.GetAttributes());
            return true;
        }
    };
    struct Parent : Child
    {
        int gain = 0;
        Child child;
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            // The parent logs with capitals and the child with small letters, which makes the
            // nesting order visible.
            Note("W:", stream.GetAttributes());
            return stream.WriteInt("gain", gain) && stream.WriteObject("child", child);
        }
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            Note("R:", stream.GetAttributes());
            return stream.ReadObject("child", child);
        }
    };
    for (const bool incremental : {false, true})
    {
        std::string seen;
        Parent parent;
        parent.seen = parent.child.seen = &seen;
        CIncrementalHistoryManager manager(&parent);
        manager.SetIncremental(incremental);
        manager.SaveState();
        // Both levels change, so that in incremental mode the child is part of the restored stream
        // and its read gets logged too.
        parent.gain = 1;
        parent.child.v = 1;
        manager.SaveState();
        manager.Undo();
        // Two saves each write parent then child, and the undo reads them in the same order. The
        // nested stream must carry the same context as the outer one.
        EXPECT_EQ(seen, "W:Undo w:Undo W:Undo w:Undo R:Undo r:Undo ");
    }
}

TEST(CIncrementalHistoryManagerTest, NothingIsRecordedWithoutATargetAndTearDownClears)
{
    // With a null target both calls do nothing, so the count stays at 0.
    CIncrementalHistoryManager empty(nullptr);
    empty.SaveState();
    empty.UpdateState();
    EXPECT_EQ(empty.GetCount(), 0);

    State state;
    std::string log;
    // Held by pointer so that the manager can be destroyed while the log and the listener are
    // still alive.
    auto manager = std::make_unique<CIncrementalHistoryManager>(&state);
    LogCommand undoChanged(log, 'U', *manager);
    manager->GetCanUndoChangedEvent()->AddListener(undoChanged);
    manager->SaveState();
    state.gain = 1;
    manager->SaveState();
    // Setting the target clears the history even when it is the same object. The first U comes
    // from the second save, the other from this call.
    manager->SetTarget(&state);
    EXPECT_EQ(log, "UU");
    EXPECT_EQ(manager->GetCount(), 0);
    manager->SaveState();
    state.gain = 2;
    manager->SaveState();
    log.clear();
    // Two snapshots make undo possible again, so destroying the manager has to report its loss
    // with one U.
    manager.reset();
    EXPECT_EQ(log, "U");
}
