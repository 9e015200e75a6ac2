#include "core/events/TValue.h"
#include "core/events/CEventProvider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvo::Core;

namespace
{
struct Counter : ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};
} // namespace

TEST(TValueTest, FiresOnlyWhenTheValueChanges)
{
    TValue<double, CEventProvider> value(0.5);
    Counter changes;
    value.GetValueChangedEvent()->AddListener(changes);

    value.SetValue(0.5);
    EXPECT_EQ(changes.count, 0);
    value.SetValue(1.0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(value.GetValue(), 1.0);
    value.SetValue(NAN);
    value.SetValue(NAN); // NaN never equals: fires again
    EXPECT_EQ(changes.count, 3);

    TValue<int, CEventProvider> count;
    count.GetValueChangedEvent()->AddListener(changes);
    count.SetValue(0);
    EXPECT_EQ(changes.count, 3);
}
