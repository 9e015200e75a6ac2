#include "AdapterFixture.h"

#include "RTASFakes.h"
#include "support/AllocationCounter.h"

#include <climits>

using namespace RTASTests;

namespace
{

using RTASAllocationTest = AdapterFixture;

} // namespace

TEST_F(RTASAllocationTest, HostChangesAndPublishedOutputsAllocateNothing)
{
    std::vector<RTKControlEvent> events(64);
    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 8; ++i) {
        process.SetControlValue(2, i * 1000);
        process.SetControlValue(3, -i * 1000);
        Output(0).SetValue(-double(i));
        Output(1).SetPlainValue(double(i));
        process.ReadControlEvents(events.data(), int32_t(events.size()));
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}

TEST(RTASEffectProcessAllocationTest, HostChangesOfTheRealPluginAllocateNothing)
{
    RTASTests::CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    std::vector<RTKControlEvent> events(64);
    // Once beforehand: first uses may set up what they keep.
    host.api->setControlValue(instance, 2, 1000);
    host.api->setControlValue(instance, 1, INT32_MAX);
    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 8; ++i) {
        host.api->setControlValue(instance, 1, i % 2 ? INT32_MAX : INT32_MIN);
        host.api->setControlValue(instance, 2, i * 1000);
        host.api->setControlValue(instance, 3, -i * 1000);
        host.api->setControlValue(instance, 89, i * 7919);
        host.api->readControlEvents(instance, events.data(), int32_t(events.size()));
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}
