/*
 * Checks a helper that adds a command to an event provider when built and removes it when
 * destroyed. The commands live on the stack and count their deletions, so the helper must detach
 * its command without deleting it.
 */
#include "core/events/CCallbackHelper.h"
#include "core/events/CEventProvider.h"

#include <gtest/gtest.h>

using namespace Morvo::Core;
using Morvo::CoreUtilities::CCallbackHelper;

namespace
{
struct CountingCommand : ICommand
{
    void Execute() override { ++count; }
    ~CountingCommand() override { ++*deletions; }
    int count = 0;
    int* deletions;
    explicit CountingCommand(int* deletions) : deletions(deletions) {}
};
} // namespace

TEST(CCallbackHelperTest, ListensWhileAliveAndRemovesEveryEntryOfItsCommandWithoutDeletingIt)
{
    int deletions = 0;
    CEventProvider provider;
    CountingCommand command(&deletions);
    CountingCommand other(&deletions);
    provider.AddListener(other);
    {
        CCallbackHelper helper(&provider, &command);
        // A second entry of the same command, added by someone else, goes too.
        provider.AddListener(command);
        provider.Notify();
        // One notification runs both entries of the command.
        EXPECT_EQ(command.count, 2);
    }
    provider.Notify();
    EXPECT_EQ(command.count, 2);
    // The other listener heard both notifications, so the removal was limited to the helper's
    // command.
    EXPECT_EQ(other.count, 2);
    EXPECT_EQ(deletions, 0);
    EXPECT_TRUE(provider.HasListeners());
}
