/*
 * Checks an adapter that presents a constant as a capture parameter. CountingConstant stands
 * behind it with a value the test can alter and a count of living instances, so the tests can tell
 * whether the adapter reads afresh and whether it deletes what it was given. The flag passed to
 * the adapter decides the latter: false lends the constant, true hands it over.
 */
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"

#include "math/functions/IConstant.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Objects;

namespace
{
// A constant whose value the test changes and whose instances are counted.
class CountingConstant : public virtual Morvo::Math::IConstant
{
public:
    explicit CountingConstant(double value) : value(value) { ++live; }
    // Copies count as well; a clone would otherwise lower the count on destruction without having
    // raised it.
    CountingConstant(const CountingConstant& other) : value(other.value) { ++live; }
    ~CountingConstant() override { --live; }

    double GetValue() const override { return value; }
    IConstant* Clone() const override { return new CountingConstant(*this); }
    const char* GetTypeId() const override { return "CountingConstant"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

    double value;
    // Shared by all tests in the process, so each one has to bring it back to 0 for the exact
    // counts to hold.
    static inline int live = 0;
};
} // namespace

TEST(CConstantToCaptureParamAdapterTest, WithoutAConstantItReadsZeroWithAnEmptyRange)
{
    CConstantToCaptureParamAdapter adapter(nullptr, false);
    EXPECT_EQ(adapter.GetValue(), 0.0);
    const IConstParamInfo& info = adapter.GetInfo();
    // The cast converts to the interface's address, so that the two pointers can be compared as
    // the same object.
    EXPECT_EQ(&info, static_cast<const IConstParamInfo*>(&adapter.GetParamInfo()));
    EXPECT_EQ(info.GetType(), kParamReal);
    EXPECT_EQ(info.GetMin(), 0.0);
    EXPECT_EQ(info.GetMax(), 0.0);
    EXPECT_EQ(info.GetDefault(), 0.0);
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_FALSE(adapter.IsCapturing());
}

TEST(CConstantToCaptureParamAdapterTest, ReadsALentConstantOnEveryCallUnclampedAndLeavesIt)
{
    CountingConstant constant(5.0);
    {
        CConstantToCaptureParamAdapter adapter(&constant, false);
        // 5 lies above this maximum and is still returned as 5: the range describes the value and
        // does not limit it.
        adapter.GetParamInfo().SetMax(1.0);
        EXPECT_EQ(adapter.GetValue(), 5.0);
        constant.value = -2.5;
        EXPECT_EQ(adapter.GetValue(), -2.5);
    }
    EXPECT_EQ(CountingConstant::live, 1);
}

TEST(CConstantToCaptureParamAdapterTest, AnOwnedConstantGoesWithTheAdapter)
{
    {
        // Has to come from new, since the adapter deletes it.
        CConstantToCaptureParamAdapter adapter(new CountingConstant(0.25), true);
        EXPECT_EQ(adapter.GetValue(), 0.25);
        EXPECT_EQ(CountingConstant::live, 1);
    }
    EXPECT_EQ(CountingConstant::live, 0);
}
