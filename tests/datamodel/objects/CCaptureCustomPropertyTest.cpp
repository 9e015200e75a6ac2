/*
 * Checks that a custom property follows clear ownership rules for its dynamic value: the writable
 * form clones what SetValue is given, and the read-only form keeps the pointer and deletes it if
 * told to own it. Live instance counts, read inside and after inner scopes, show which values were
 * freed.
 */
#include "datamodel/objects/CCaptureCustomProperty.h"

#include "DataModelTestSupport.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Objects;
using DataModelTests::CountingValue;
using DataModelTests::EventLog;

TEST(CCaptureCustomPropertyTest, ANewObjectHoldsAnOwnedEmptyValue)
{
    CCaptureCustomProperty property;
    EXPECT_STREQ(property.GetValue().GetTypeId(), CEmptyDynamicPropertyValue::ClassId);
    CConstCaptureCustomProperty readOnly(nullptr, false);
    // A null value reads as an empty one, so GetValue has an object to refer to.
    EXPECT_TRUE(readOnly.GetValue().Equals(CEmptyDynamicPropertyValue()));
    EXPECT_STREQ(readOnly.GetInfo().GetName(), "");
}

TEST(CCaptureCustomPropertyTest, SetValueClonesAndFiresEvenForEqualValues)
{
    {
        CountingValue value(7);
        CCaptureCustomProperty property;
        EventLog log;
        log.Watch(property.GetValueChangedEvent(), "changed");

        property.SetValue(value);
        property.SetValue(CountingValue(7));
        EXPECT_EQ(log.entries.size(), 2u);
        EXPECT_NE(&property.GetValue(), &value);
        // Alive are value and the second clone; the temporary and the first clone are gone.
        EXPECT_EQ(CountingValue::live, 2);

        value.content = 9;
        EXPECT_TRUE(property.GetValue().Equals(CountingValue(7)));

        // The argument lives inside the property, so it has to be cloned before the old value is
        // deleted.
        property.SetValue(property.GetValue());
        EXPECT_EQ(CountingValue::live, 2);
    }
    EXPECT_EQ(CountingValue::live, 0);
}

TEST(CCaptureCustomPropertyTest, ALentValueIsNeverDeleted)
{
    CountingValue lent(1);
    {
        CConstCaptureCustomProperty borrower(&lent, false);
        EXPECT_EQ(&borrower.GetValue(), &lent);
        CConstCaptureCustomProperty owner(new CountingValue(2), true);
        EXPECT_EQ(CountingValue::live, 2);
    }
    EXPECT_EQ(CountingValue::live, 1);
}
