#include "AdapterFixture.h"

#include "support/AllocationCounter.h"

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
