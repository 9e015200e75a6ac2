/*
 * Checks that CreateValue gives null while a factory holds nothing and otherwise a separate copy
 * owned by the caller, for a function and for a text.
 */
#include "datamodel/TValueFactory.h"
#include "core/events/CEventProvider.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using DataModelTests::CountingFunction;
using DataModelTests::EventLog;
using Morvo::Core::CEventProvider;
using Morvo::DataModel::TValueFactory;

TEST(TValueFactoryTest, ReadersGetCopiesTheyOwn)
{
    {
        TValueFactory<const Morvo::Math::IFunction&, CEventProvider> curve;
        EXPECT_EQ(curve.CreateValue(), nullptr);
        EventLog log;
        log.Watch(curve.GetValueChangedEvent(), "changed");
        // The temporary dies at the end of this statement, so the later Evaluate relies on the
        // factory having kept its own clone.
        curve.SetValue(CountingFunction(2.0));
        EXPECT_EQ(log.entries.size(), 1u);
        std::unique_ptr<const Morvo::Math::IFunction> copy(curve.CreateValue());
        EXPECT_NE(copy.get(), curve.GetHolder().Get());
        EXPECT_EQ(copy->Evaluate(1.0), 2.0);

        CountingFunction lent(3.0);
        // The lent function lives on the stack, so CreateValue must still clone it: the pointer
        // below deletes what it receives.
        curve.GetHolder().Borrow(&lent);
        std::unique_ptr<const Morvo::Math::IFunction> second(curve.CreateValue());
        EXPECT_EQ(second->Evaluate(1.0), 3.0);
    }
    // The block has ended the factory, both copies and the lent function, so a remaining count
    // would be a leak.
    EXPECT_EQ(CountingFunction::live, 0);

    TValueFactory<const char*, CEventProvider> text;
    EXPECT_EQ(text.CreateValue(), nullptr);
    text.SetValue("fuzz");
    std::unique_ptr<char[]> copy(text.CreateValue());
    EXPECT_STREQ(copy.get(), "fuzz");
    EXPECT_NE(copy.get(), text.GetHolder().GetValue());
}
