/*
 * Checks an event source that merges two providers: a listener added to it runs when either one
 * fires, here 1 + 2 = 3 times.
 */
#include "core/events/CEventProviderMux.h"

#include <gtest/gtest.h>

#include <memory>

using Morvo::Core::CEventProvider;
using Morvo::CoreUtilities::CEventProviderMux;

namespace
{
struct Counter : Morvo::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};
} // namespace

TEST(CEventProviderMux, FiresOnEitherSourceAndLeavesBothAtTearDown)
{
    CEventProvider first, second;
    Counter counter;
    auto mux = std::make_unique<CEventProviderMux>(&first, &second);
    mux->AddListener(counter);
    first.Notify();
    second.Notify();
    second.Notify();
    EXPECT_EQ(counter.count, 3);

    // Destroying it must detach it from both sources, or the next Notify would call a dead object.
    mux.reset();
    EXPECT_FALSE(first.HasListeners());
    EXPECT_FALSE(second.HasListeners());
    first.Notify();
    EXPECT_EQ(counter.count, 3);
}
