/*
 * Exercises the plug-in module through its table of C functions: opening and closing, listing
 * types, creating instances, and the host callbacks. The plain tests fetch the table with
 * NewPlugIn and open the module themselves, so they must pair each successful moduleOpen with a
 * moduleClose, because the open count and the host services are shared by the whole module. The
 * fixture tests work on an instance that is already there, and check the view calls. LastProcess
 * and process reach the C++ object behind an instance, so a test can compare what went in through
 * the C table with what the plug-in sees.
 */
#include "KitFixture.h"

#include "rtaskit/CPlugInView.h"
#include "rtaskit/HostServices.h"

#include <cstring>
#include <limits>

using namespace KitTest;

namespace
{

struct Recorder
{
    std::vector<std::vector<uint8_t>> tokens;
};

int32_t RecordToken(void* ctx, const uint8_t record[40])
{
    // Copies all 40 bytes, so the test compares what arrived at the time of the call and does not
    // depend on how long the caller keeps the record.
    static_cast<Recorder*>(ctx)->tokens.emplace_back(record, record + 40);
    return 0;
}

uintptr_t PortWindow(void*, uintptr_t port)
{
    // The added 1 tells a real callback answer from an echoed argument: 41 must come back as 42.
    return port + 1;
}

int32_t PortOrigin(void*, uintptr_t, int16_t* v, int16_t* h)
{
    *v = 12;
    *h = 34;
    return 0;
}

} // namespace

TEST(ModuleTest, OpensCountedAndListsTheTypes)
{
    EXPECT_EQ(NewPlugIn(RTK_ABI_VERSION + 1), nullptr);
    const RTKPlugInAPI* api = NewPlugIn(RTK_ABI_VERSION);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->size, sizeof(RTKPlugInAPI));
    EXPECT_EQ(api->typeCount(), 0);
    // A services struct whose size field is too small is refused. The failed open must not count
    // either: two opens succeed below, and the second close already brings typeCount back to 0.
    RTKHostServices small{};
    small.size = 8;
    EXPECT_EQ(api->moduleOpen(&small), RTK_ERR_ARG);
    ASSERT_EQ(api->moduleOpen(nullptr), RTK_OK);
    ASSERT_EQ(api->moduleOpen(nullptr), RTK_OK);
    // Takes the count from 2 to 1, so the names and types below must still be readable.
    api->moduleClose();
    EXPECT_STREQ(api->makerName(), "Test Maker");
    EXPECT_EQ(api->makerCode(), RTASKit::MakeFourCC('t', 'm', 'k', 'r'));
    EXPECT_STREQ(api->productNames(), "Test Product\nTest\nT");
    ASSERT_EQ(api->typeCount(), 2);
    RTKTypeInfo info{};
    ASSERT_EQ(api->typeInfo(0, &info), RTK_OK);
    EXPECT_EQ(info.typeId, RTASKit::MakeFourCC('0', '0', '0', '0'));
    EXPECT_EQ(info.inChannels, 1);
    ASSERT_EQ(api->typeInfo(1, &info), RTK_OK);
    EXPECT_EQ(info.outChannels, 2);
    ASSERT_EQ(info.propertyCount, 1);
    EXPECT_EQ(info.properties[0], 5);
    // Valid indices run from 0 to typeCount() - 1, so with two types index 2 is the first one
    // refused.
    EXPECT_EQ(api->typeInfo(2, &info), RTK_ERR_ARG);
    api->moduleClose();
    EXPECT_EQ(api->typeCount(), 0);
}

TEST(ModuleTest, CreateRefusesBadConfigurations)
{
    const RTKPlugInAPI* api = NewPlugIn(RTK_ABI_VERSION);
    ASSERT_EQ(api->moduleOpen(nullptr), RTK_OK);
    // Returns a valid stereo configuration with one change applied, so each refusal below has a
    // single cause.
    const auto with = [](auto change) {
        RTKInstanceConfig config = StereoConfig();
        change(config);
        return config;
    };
    const RTKInstanceConfig bad[] = {
        with([](auto& c) { c.size = 4; }),
        with([](auto& c) { c.sampleRate = 0.0; }),
        with([](auto& c) { c.sampleRate = std::numeric_limits<double>::quiet_NaN(); }),
        with([](auto& c) { c.maxBlockSize = 0; }),
        with([](auto& c) { c.maxBlockSize = 65537; }),
        with([](auto& c) { c.maxBlockSize = 1 << 20; }),
        with([](auto& c) { c.hostInputs = 65; }),
        with([](auto& c) { c.sideChain = 3; }),
    };
    for (const auto& config : bad)
        EXPECT_EQ(api->create(1, &config), nullptr);
    const RTKInstanceConfig good = StereoConfig();
    EXPECT_EQ(api->create(2, &good), nullptr);
    EXPECT_EQ(api->create(0, nullptr), nullptr);

    // The upper limit itself is accepted: 65536 creates an instance, while 65537 is refused above.
    RTKInstanceConfig largest = StereoConfig();
    largest.maxBlockSize = 65536;
    RTKInstance* large = api->create(1, &largest);
    ASSERT_NE(large, nullptr);
    api->destroy(large);

    RTKInstanceConfig unnamed = StereoConfig();
    // A host reference of 0 means none was given, and the instance must then get a nonzero one of
    // its own.
    unnamed.hostReference = 0;
    RTKInstance* instance = api->create(0, &unnamed);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(LastProcess()->GetHostReference(), 0u);
    EXPECT_EQ(LastProcess()->GetNumInputs(), 1);
    EXPECT_EQ(api->setSampleRate(instance, -1.0), RTK_ERR_ARG);
    // The process keeps a whole number of hertz, so 44100.4 reads back as 44100. The refused -1.0
    // before it leaves the instance usable.
    EXPECT_EQ(api->setSampleRate(instance, 44100.4), RTK_OK);
    EXPECT_EQ(LastProcess()->GetSampleRate(), 44100);
    api->destroy(instance);
    // Destroying null has to be accepted without effect.
    api->destroy(nullptr);
    api->moduleClose();
}

TEST(ModuleTest, HostServicesPassTokensAndPortsUnchanged)
{
    Recorder recorder;
    RTKHostServices services{};
    services.size = sizeof services;
    services.ctx = &recorder;
    services.dispatchToken = RecordToken;
    services.portWindow = PortWindow;
    services.portOrigin = PortOrigin;
    RTASKit::SHostToken token;
    // Because 7 is odd, the 40 values are all different modulo 256 (1, 8, 15 and so on), so a
    // moved, swapped or dropped byte shows up in the comparison.
    for (int i = 0; i < 40; ++i)
        token.bytes[i] = uint8_t(i * 7 + 1);

    // Without an open module there are no services to call, so the token is refused with a state
    // error and nothing is recorded.
    EXPECT_EQ(RTASKit::DispatchToken(&token), RTK_ERR_STATE);
    const RTKPlugInAPI* api = NewPlugIn(RTK_ABI_VERSION);
    ASSERT_EQ(api->moduleOpen(&services), RTK_OK);
    EXPECT_EQ(RTASKit::DispatchToken(&token), 0);
    ASSERT_EQ(recorder.tokens.size(), 1u);
    EXPECT_EQ(std::memcmp(recorder.tokens[0].data(), token.bytes, 40), 0);
    EXPECT_EQ(RTASKit::GetPortWindow(41), 42u);
    RTASKit::SPoint16 origin{};
    EXPECT_EQ(RTASKit::GetPortOrigin(1, &origin), 0);
    EXPECT_EQ(origin.v, 12);
    EXPECT_EQ(origin.h, 34);
    api->moduleClose();
    // Closing drops the callbacks. The same query now gives 0 instead of 42, and the module no
    // longer uses the local recorder through ctx.
    EXPECT_EQ(RTASKit::GetPortWindow(41), 0u);
}

TEST_F(KitFixture, ViewsAreHeldBetweenCreateAndDestroy)
{
    // Filled with ones so that the zero checked after the failed call proves that viewRect clears
    // its output even when there is no view.
    RTKRect16 rect{1, 1, 1, 1};
    EXPECT_EQ(api->viewRect(instance, &rect), RTK_ERR_NO_VIEW);
    EXPECT_EQ(rect.bottom, 0);
    EXPECT_EQ(api->viewCreate(instance), RTK_ERR_NO_VIEW);
    EXPECT_EQ(api->viewSize(instance, &rect), RTK_ERR_NO_VIEW);
    // The port is stored even though no view exists to use it.
    EXPECT_EQ(api->viewSetPort(instance, 5), RTK_OK);
    EXPECT_EQ(process->GetViewPort(), 5u);
    // Starts as a non-null pointer to show that a missing resource resets it to null.
    const void* data = &rect;
    uint32_t bytes = 1;
    EXPECT_EQ(api->getResource(instance, RTASKit::MakeFourCC('P', 'c', 'T', 'L'), &data, &bytes),
              RTK_ERR_NO_RESOURCE);
    EXPECT_EQ(data, nullptr);
    int32_t latency = -1;
    EXPECT_EQ(api->latency(instance, &latency), RTK_OK);
    EXPECT_EQ(latency, 0);
}

TEST_F(KitFixture, AHeldViewReportsItsSizeUntilDestroyed)
{
    // The options apply to the process that Create makes next, so they must be set before it.
    NextOptions().view = true;
    Create(StereoConfig());
    ASSERT_EQ(api->viewCreate(instance), RTK_OK);
    ASSERT_NE(process->GetView(), nullptr);
    RTASKit::CPlugInView* view = process->GetView();
    EXPECT_EQ(api->viewCreate(instance), RTK_OK);
    EXPECT_EQ(process->GetView(), view) << "a second create keeps the held view";
    RTKRect16 rect{};
    ASSERT_EQ(api->viewSize(instance, &rect), RTK_OK);
    EXPECT_EQ(rect.bottom, 300);
    EXPECT_EQ(rect.right, 400);
    api->viewDestroy(instance);
    EXPECT_EQ(process->GetView(), nullptr);
    EXPECT_EQ(api->viewSize(instance, &rect), RTK_ERR_NO_VIEW);
}

TEST(ModuleTest, InstancesOutliveAnEarlyClose)
{
    const RTKPlugInAPI* api = NewPlugIn(RTK_ABI_VERSION);
    ASSERT_EQ(api->moduleOpen(nullptr), RTK_OK);
    const RTKInstanceConfig config = StereoConfig();
    RTKInstance* instance = api->create(1, &config);
    ASSERT_NE(instance, nullptr);
    // The last close empties the type list, but the living instance must keep what it needs of its
    // type until it is destroyed.
    api->moduleClose();
    EXPECT_EQ(api->typeCount(), 0);
    RTKInstanceInfo info{};
    ASSERT_EQ(api->instanceInfo(instance, &info), RTK_OK);
    EXPECT_EQ(info.hostOutputs, 2) << "the instance still reads its type";
    api->destroy(instance);
    // Opening again after a full close must build the list afresh with two types, neither empty
    // nor doubled.
    ASSERT_EQ(api->moduleOpen(nullptr), RTK_OK);
    EXPECT_EQ(api->typeCount(), 2);
    api->moduleClose();
}
