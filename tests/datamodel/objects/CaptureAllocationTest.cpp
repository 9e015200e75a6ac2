/*
 * Checks that setting, reading and capturing a parameter, directly or through a wrapper, performs
 * no heap allocation. Each test attaches its counting listeners first, notes the allocation count,
 * runs a hundred rounds and compares the count again. The event counts afterwards prove that the
 * rounds really reached the listeners, so an unchanged allocation count can't come from idle code.
 */
#include "datamodel/binding/TCaptureValueWrapper.h"
#include "datamodel/objects/CCaptureParam.h"

#include "DataModelTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct Counter : Morvo::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};
} // namespace

TEST(CaptureAllocationTest, ParameterSetValueAndCapturesAllocateNothing)
{
    using Morvo::DataModel::Objects::CCaptureParam;
    CCaptureParam param;
    param.GetParamInfo().SetMin(-1.0);
    param.GetParamInfo().SetMax(1.0);
    Counter changed, set, begun, ended;
    param.GetValueChangedEvent()->AddListener(changed);
    param.GetValueSetEvent()->AddListener(set);
    param.GetBeginCaptureEvent()->AddListener(begun);
    param.GetEndCaptureEvent()->AddListener(ended);

    // Taken after the listeners are attached, so that any memory needed for attaching them is not
    // counted.
    const long before = TestSupport::AllocationCount();
    double sum = 0.0;
    for (int i = 0; i < 100; ++i)
    {
        param.BeginCapture();
        // Runs from -2.0 to 2.95 and so covers values below, inside and above the range of -1 to
        // 1.
        param.SetValue(i * 0.05 - 2.0);
        param.SetValue(std::numeric_limits<double>::quiet_NaN());
        sum += param.GetValue();
        param.EndCapture();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // Two calls in each of 100 rounds: the set event fires for the NaN as well.
    EXPECT_EQ(set.count, 200);
    EXPECT_GT(changed.count, 0);
    EXPECT_EQ(begun.count, 100);
    EXPECT_EQ(ended.count, 100);
    EXPECT_NE(sum, 0.0);
}

TEST(CaptureAllocationTest, WrapperReadsWritesAndCapturesAllocateNothing)
{
    using Morvo::DataModel::Objects::CCaptureParam;
    using Morvo::DataModel::Objects::CParamInfo;
    using Morvo::DataModel::Objects::IConstParamInfo;
    CCaptureParam param;
    param.GetParamInfo().SetMax(10.0);
    Morvo::DataModel::TCaptureValueWrapper<CCaptureParam, IConstParamInfo, CParamInfo, double, double>
        wrapper(&param, &CCaptureParam::GetValue, &CCaptureParam::SetValue, &CCaptureParam::BeginCapture,
                &CCaptureParam::EndCapture, param.GetValueChangedEvent(), param.GetBeginCaptureEvent(),
                param.GetEndCaptureEvent());
    // Declared after the wrapper and therefore destroyed before it, which is why both are removed
    // from its events at the end.
    Counter changed, begun;
    wrapper.GetValueChangedEvent()->AddListener(changed);
    wrapper.GetBeginCaptureEvent()->AddListener(begun);

    const long before = TestSupport::AllocationCount();
    double sum = 0.0;
    for (int i = 0; i < 100; ++i)
    {
        wrapper.BeginCapture();
        wrapper.SetValue(i * 0.1);
        sum += wrapper.GetValue();
        wrapper.EndCapture();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // The first round sets 0, which the parameter already holds; the other 99, from 0.1 to 9.9,
    // each bring a new value.
    EXPECT_EQ(changed.count, 99);
    EXPECT_EQ(begun.count, 100);
    EXPECT_GT(sum, 0.0);
    wrapper.GetValueChangedEvent()->RemoveListener(&changed);
    wrapper.GetBeginCaptureEvent()->RemoveListener(&begun);
}
