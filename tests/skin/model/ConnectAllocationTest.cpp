/*
 * Runs a connect command ten times against a filled dictionary and requires the allocation count
 * to stand still, so neither the lookup by id nor the call to the receiver may allocate.
 */
#include "skin/model/TConnectCommand.h"

#include "datamodel/objects/CCaptureParam.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/ModelDynamicObjects.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{

struct Receiver
{
    void Take(Morvo::DataModel::ICaptureParam*) { ++calls; }
    int calls = 0;
};

} // namespace

TEST(ConnectAllocationTest, ASuccessfulRunAllocatesNothing)
{
    using ParamKind = Morvo::AppEngine::TModelKind<double, Morvo::DataModel::Objects::IConstParamInfo>;
    Morvo::DataModel::Objects::CCaptureParam gain;
    Morvo::AppEngine::CDynamicObjectsDictionary dictionary;
    dictionary.Add("gain", Morvo::AppEngine::MakeCaptureObject<ParamKind>(&gain, &gain), 1);
    Receiver receiver;
    Morvo::AppEngine::TConnectCommand<Receiver, Morvo::DataModel::ICaptureParam> command(
        &dictionary, &receiver, &Receiver::Take, "gain");

    // Read after the dictionary entry and the command have been built, so whatever they allocate
    // is left out.
    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(command.Execute());
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // Shows that every run reached the receiver, so the steady count does not come from runs that
    // did nothing.
    EXPECT_EQ(receiver.calls, 10);
}
