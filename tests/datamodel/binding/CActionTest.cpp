/*
 * Exercises an action's runs, its enabled state, the ownership of its command and its description
 * with an icon. Commands and icons count their deletions in an integer outside themselves, so the
 * number can be read after they are gone, and a command's hook lets a test act on the action from
 * inside a run. The fixture's log outlives the actions, which are local to the test bodies. A test
 * that watches an action therefore calls Forget before that action goes.
 */
#include "datamodel/binding/CAction.h"

#include "DataModelTestSupport.h"
#include "core/events/TIArgEventProvider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::Core::ICommand;
using Morvo::Core::IEventProvider;
using Morvo::DataModel::IConstAction;
using Morvo::DataModel::Objects::CAction;
using Morvo::DataModel::Objects::CActionInfo;

namespace
{

// Counts its runs and its deletions; the hook runs inside Execute.
class CountingCommand : public ICommand
{
public:
    // Keeps a reference to the counter, so the integer must outlive the command.
    explicit CountingCommand(int& deletions) : m_deletions(deletions) {}
    ~CountingCommand() override { ++m_deletions; }
    void Execute() override
    {
        // Raised before the hook is called, so the hook reads 1 in the first run; the nested tests
        // tell the outer run from the inner one by this.
        ++runs;
        if (hook)
            hook();
    }
    int runs = 0;
    std::function<void()> hook;

private:
    int& m_deletions;
};

// An icon without drawing, size or events; the tests only look at its address and at when it is
// deleted.
class CountingIcon : public Morvo::Graphics::I2DGraphics
{
public:
    explicit CountingIcon(int& deletions) : m_deletions(deletions) {}
    ~CountingIcon() override { ++m_deletions; }
    void Draw(Morvo::Graphics::IDrawSurface*) override {}
    bool HitTest(const C2DPoint&) const override { return false; }
    bool SetOpacity(double) override { return false; }
    void SetSize(const C2DSize&) override {}
    C2DSize GetSize() const override { return {}; }
    IEventProvider* GetSizeChangedEvent() const override { return nullptr; }
    Morvo::Core::TIArgEventProvider<const C2DRectangle&>* GetInvalidateEvent() const override
    {
        return nullptr;
    }
    bool HasTransparency() const override { return true; }

private:
    int& m_deletions;
};

// Opens the command setter that derived actions use.
class TestAction : public CAction
{
public:
    using CAction::CAction;
    using CAction::SetCommand;
};

struct ActionFixture : ::testing::Test
{
    int deletions = 0;
    DataModelTests::EventLog log;

    // Both edges of a run write the same name, so two "running" entries stand for one start and
    // one end.
    void Watch(CAction& action)
    {
        log.Watch(&action.GetRunningChangedEvent(), "running");
        log.Watch(&action.GetEnabledChangedEvent(), "enabled");
    }
};

using Entries = std::vector<std::string>;

} // namespace

TEST(ActionTypeTexts, NameAndIdentifierAreThoseTheDictionaryCompares)
{
    const auto* info = Morvo::Runtime::TTypeInfo<IConstAction>::GetInstance();
    EXPECT_STREQ(info->GetName(), "IConstAction");
    EXPECT_STREQ(info->GetId(), "{4C631B07-8FDD-4987-9124-736B79C0F3E0}");
}

TEST_F(ActionFixture, NewActionIsEnabledIdleAndRunsItsCommand)
{
    // The action will own this command, so the raw pointer may be used only inside the block
    // below.
    auto* command = new CountingCommand(deletions);
    {
        CAction action(command, true);
        Watch(action);
        EXPECT_TRUE(action.IsEnabled());
        EXPECT_FALSE(action.IsRunning());
        bool runningInside = false;
        command->hook = [&]
        {
            runningInside = action.IsRunning();
        };
        action.Execute();
        EXPECT_EQ(command->runs, 1);
        EXPECT_TRUE(runningInside);
        EXPECT_FALSE(action.IsRunning());
        EXPECT_EQ(log.entries, (Entries{"running", "running"}));
        // The action's events go at the end of this block, before the log does; without this call
        // the log's destructor would reach for them.
        log.Forget();
    }
    EXPECT_EQ(deletions, 1);
}

TEST_F(ActionFixture, DisabledOrCommandlessActionsRunNothingAndFireNothing)
{
    // A command on the stack must be passed with false, or the action would delete memory that did
    // not come from new.
    CountingCommand command(deletions);
    CAction disabled(&command, false);
    CAction empty;
    // Done before Watch, so this change is not itself logged.
    disabled.SetEnabled(false);
    Watch(disabled);
    Watch(empty);
    disabled.Execute();
    empty.Execute();
    EXPECT_EQ(command.runs, 0);
    EXPECT_TRUE(log.entries.empty());
    // Having no command does not make an action disabled; it just has nothing to run.
    EXPECT_TRUE(empty.IsEnabled());
    log.Forget();
}

TEST_F(ActionFixture, EnabledChangedFiresOnlyOnChanges)
{
    CAction action;
    Watch(action);
    action.SetEnabled(true);
    EXPECT_TRUE(log.entries.empty());
    action.SetEnabled(false);
    // Repeats the state it already has and adds no entry. Of the four calls only the second and
    // the last change anything.
    action.SetEnabled(false);
    action.SetEnabled(true);
    EXPECT_EQ(log.entries, (Entries{"enabled", "enabled"}));
    log.Forget();
}

TEST_F(ActionFixture, NestedRunRaisesTheCountAndFiresOnlyAtTheOuterEdges)
{
    CountingCommand command(deletions);
    CAction action(&command, false);
    Watch(action);
    int peak = 0;
    int depth = 0;
    // The first run executes the action again; the nested run sees runs == 2 and stops there. The
    // depth goes 1, 2, 1, 0, so the peak is 2.
    command.hook = [&]
    {
        ++depth;
        peak = std::max(peak, depth);
        if (command.runs == 1)
        {
            action.Execute();
            // The nested run is over by now, yet only the outer start is logged: the inner edges
            // fired nothing.
            EXPECT_EQ(log.entries, (Entries{"running"}));
        }
        --depth;
    };
    action.Execute();
    EXPECT_EQ(command.runs, 2);
    EXPECT_EQ(peak, 2);
    EXPECT_FALSE(action.IsRunning());
    EXPECT_EQ(log.entries, (Entries{"running", "running"}));
    log.Forget();
}

TEST_F(ActionFixture, DisablingDuringARunLetsItFinish)
{
    CountingCommand command(deletions);
    CAction action(&command, false);
    Watch(action);
    command.hook = [&]
    {
        action.SetEnabled(false);
    };
    action.Execute();
    EXPECT_EQ(command.runs, 1);
    EXPECT_FALSE(action.IsRunning());
    // The change is announced inside the run, between its two edges, and the end edge still comes
    // although the action is disabled by then.
    EXPECT_EQ(log.entries, (Entries{"running", "enabled", "running"}));
    action.Execute();
    // The count stays at 1 because the disabled action refuses the second Execute.
    EXPECT_EQ(command.runs, 1);
    log.Forget();
}

TEST_F(ActionFixture, DisconnectDeletesOnlyAnOwnedCommandAndOnlyOnce)
{
    CountingCommand lent(deletions);
    CAction borrowing(&lent, false);
    // Drops the lent command without deleting it, and the Execute below finds nothing to run.
    borrowing.Disconnect();
    EXPECT_EQ(deletions, 0);
    borrowing.Execute();
    EXPECT_EQ(lent.runs, 0);

    auto* owned = new CountingCommand(deletions);
    TestAction owning(owned, true);
    owning.Disconnect();
    // The second call finds no command left; deleting again would raise the count to 2 or crash.
    owning.Disconnect();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(owning.IsEnabled());

    // The disconnected action holds nothing and owns nothing: a lent
    // command installed afterwards survives the action.
    owning.SetCommand(&lent, false);
    owning.Execute();
    EXPECT_EQ(lent.runs, 1);
}

TEST_F(ActionFixture, SetCommandKeepsTheHeldPointerAndTakesTheNewFlag)
{
    auto* first = new CountingCommand(deletions);
    {
        TestAction action(first, true);
        // Installing the held pointer again must not delete it first, or the action would be left
        // with a dead command.
        action.SetCommand(first, true);
        EXPECT_EQ(deletions, 0);
        action.SetCommand(first, false); // now lent: the action must not delete it
        action.Execute();
        EXPECT_EQ(first->runs, 1);
    }
    // The last flag was false, so the command survived its action and can be handed to another one
    // below.
    EXPECT_EQ(deletions, 0);

    {
        TestAction action(first, true);
        auto* second = new CountingCommand(deletions);
        action.SetCommand(second, true);
        // With no run under way the replaced command is deleted at once. The new one follows when
        // the action goes, which makes 2.
        EXPECT_EQ(deletions, 1);
        action.Execute();
        EXPECT_EQ(second->runs, 1);
    }
    EXPECT_EQ(deletions, 2);
}

TEST_F(ActionFixture, OwnedCommandLetGoDuringItsRunIsDeletedAfterTheRun)
{
    // Disconnect from inside the run.
    auto* command = new CountingCommand(deletions);
    TestAction action(command, true);
    command->hook = [&]
    {
        // The hook is stored inside the command, so deleting the command here would destroy the
        // very lambda that is running.
        action.Disconnect();
        EXPECT_EQ(deletions, 0);
        command->runs += 10; // touches the running command's own storage
    };
    action.Execute();
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(action.IsRunning());

    // Replacement from inside a nested run: deleted when the outermost run
    // returns, and the replacement runs from then on.
    auto* outer = new CountingCommand(deletions);
    auto* replacement = new CountingCommand(deletions);
    action.SetCommand(outer, true);
    // The first run starts a nested one and returns. The nested run has runs == 2, skips the
    // branch and replaces the command while two runs of it are still open.
    outer->hook = [&]
    {
        if (outer->runs == 1)
        {
            action.Execute();
            return;
        }
        action.SetCommand(replacement, true);
        // The 1 is left from the first half of this test; the replaced command is not deleted yet.
        EXPECT_EQ(deletions, 1);
    };
    action.Execute();
    EXPECT_EQ(deletions, 2);
    // The replacement did not run during the call that installed it, so this is its first run.
    action.Execute();
    EXPECT_EQ(replacement->runs, 1);
}

TEST_F(ActionFixture, CommandReinstalledInTheRunThatLetItGoStaysAlive)
{
    auto* command = new CountingCommand(deletions);
    {
        TestAction action(command, true);
        command->hook = [&]
        {
            // Letting the command go marks it for deletion after the run, and installing it again
            // must cancel that; otherwise the action would keep a deleted command.
            action.Disconnect();
            action.SetCommand(command, true);
        };
        action.Execute();
        EXPECT_EQ(deletions, 0);
        // Cleared between runs, as assigning to the hook while it executes would destroy the
        // running lambda. The next run then leaves the command in place.
        command->hook = nullptr;
        action.Execute();
        EXPECT_EQ(command->runs, 2);
    }
    EXPECT_EQ(deletions, 1);
}

TEST_F(ActionFixture, DescriptionEventsAndIconOwnership)
{
    int iconDeletions = 0;
    auto* lentIcon = new CountingIcon(iconDeletions);
    {
        CAction action;
        log.Watch(&action.GetInfo().GetEventProvider(), "info");
        // Each changed text fires the description's event once, hence two entries.
        action.GetWritableInfo().SetName("?");
        action.GetWritableInfo().SetComment("Action not found");
        EXPECT_EQ(log.entries, (Entries{"info", "info"}));

        action.GetWritableInfo().SetIcon(lentIcon, false);
        auto* ownedIcon = new CountingIcon(iconDeletions);
        action.GetWritableInfo().SetIcon(ownedIcon, true);
        // Setting the same owned icon again must not delete it. The unchanged entry count below
        // also shows that SetIcon fires nothing.
        action.GetWritableInfo().SetIcon(ownedIcon, true);
        EXPECT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(iconDeletions, 0);
        EXPECT_EQ(action.GetInfo().GetIcon(), ownedIcon);
        EXPECT_STREQ(action.GetInfo().GetName(), "?");
        EXPECT_STREQ(action.GetInfo().GetComment(), "Action not found");
        log.Forget();
    }
    // Only the owned icon went with the action. The lent one is deleted by the test, which makes
    // 2, and the replaced one below makes 3.
    EXPECT_EQ(iconDeletions, 1);
    delete lentIcon;

    auto* replaced = new CountingIcon(iconDeletions);
    CActionInfo info("n", "c", replaced, true);
    // Replacing an owned icon with null deletes it at once, while the description is still alive.
    info.SetIcon(nullptr, false);
    EXPECT_EQ(iconDeletions, 3);
    EXPECT_EQ(info.GetIcon(), nullptr);
}
