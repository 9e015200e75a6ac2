/*
 * These tests check the adapters that present a fake effect's parameters to the host. A value set
 * on the host side goes to the effect, is reported through the host callback as an automation
 * call, and raises one changed event; gestures are reported in the same way, and reports from the
 * plug-in itself raise the same events. The callback finds the collection through the params
 * pointer, which has to be cleared before the collection is destroyed. Another group of tests
 * covers the descriptions and the conversion between values and texts.
 */
#include "TestFxHost.h"

#include "dsp/descriptions/IParamPositionMapper.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Vst2Tests
{
namespace
{

using Morvo::Audio::VSTHost::CVSTHostParamAdapter;
using Morvo::Audio::VSTHost::CVSTHostParamsAdapter;

// Three parameters, each event of parameter 1 counted.
class CVSTHostParamAdapterTest : public CTestFxHost
{
protected:
    void SetUp() override
    {
        CTestFxHost::SetUp();
        fx.testfx_set_param_count(3);
        // The second argument picks the text: 0 is the name, 1 the unit and 2 the display of the
        // current value. Name and unit have to be set before the collection is built, which is
        // when they are read.
        fx.testfx_set_param_text(1, 0, "Drive");
        fx.testfx_set_param_text(1, 1, "dB");
        ASSERT_NE(Load(), nullptr);
        collection = std::make_unique<CVSTHostParamsAdapter>(effect, &CTestFxHost::Callback);
        params = collection.get();
        Param().GetValueChangedEvent()->AddListener(changed);
        Param().GetBeginCaptureEvent()->AddListener(begun);
        Param().GetEndCaptureEvent()->AddListener(ended);
        // Drops the calls made by loading and building, so a test that expects no calls starts
        // from an empty log.
        fx.testfx_log_clear();
    }

    void TearDown() override
    {
        params = nullptr;
        collection.reset();
        CTestFxHost::TearDown();
    }

    // Parameter 1 of three has a neighbour on each side, so an index that is off by one hits the
    // wrong parameter and shows.
    CVSTHostParamAdapter& Param() { return collection->GetParam(1); }

    std::unique_ptr<CVSTHostParamsAdapter> collection;
    CCountingListener changed;
    CCountingListener begun;
    CCountingListener ended;
};

TEST_F(CVSTHostParamAdapterTest, CollectionBindsOneFixedDescriptionPerParameter)
{
    ASSERT_EQ(collection->GetCount(), 3);
    const auto& info = collection->Get(1).GetInfo();
    EXPECT_STREQ(info.GetName(), "Drive");
    EXPECT_STREQ(info.GetUnit(), "dB");
    EXPECT_STREQ(info.GetComment(), "");
    EXPECT_EQ(info.GetType(), 2);
    EXPECT_EQ(info.GetMin(), 0.0);
    EXPECT_EQ(info.GetDefault(), 0.0);
    EXPECT_EQ(info.GetMax(), 1.0);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().ValueToPosition(0.3), 0.3);
    // The same address on both sides: the collection and the parameter share one description and
    // do not make copies.
    EXPECT_EQ(&info.GetValueToText(), &Param().GetInfo().GetValueToText());
    EXPECT_STREQ(collection->Get(2).GetInfo().GetName(), "Param 2");

    // The count is the record's at construction; a negative one is none.
    for (int count : {0, -5})
    {
        // Written straight into the effect's record, which a new collection reads when it is
        // built.
        effect->numParams = count;
        EXPECT_EQ(CVSTHostParamsAdapter(effect, &CTestFxHost::Callback).GetCount(), 0);
    }
    // A null effect gives an empty collection.
    EXPECT_EQ(CVSTHostParamsAdapter(nullptr, nullptr).GetCount(), 0);
}

TEST_F(CVSTHostParamAdapterTest, UnchangedFloatCallsNothing)
{
    // 0.5 is exact in float, so the double passed in equals the plug-in's value after conversion,
    // and SetValue stops before it calls anyone.
    fx.testfx_set_param_value(1, 0.5f);
    Param().SetValue(0.5);
    EXPECT_TRUE(fx.Calls(kTestFxSetParameter).empty());
    EXPECT_TRUE(HostCalls(Abi::audioMasterAutomate).empty());
    EXPECT_EQ(changed.count, 0);
}

// The value travels as a float: both the plug-in and the host see 0.3f, and reading it back gives
// 0.3 only to float precision.
TEST_F(CVSTHostParamAdapterTest, ChangeIsSetThenReportedAndComesBackOnce)
{
    Param().SetValue(0.3);
    const auto sets = fx.Calls(kTestFxSetParameter);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].index, 1);
    EXPECT_EQ(sets[0].opt, 0.3f);
    const auto reports = HostCalls(Abi::audioMasterAutomate);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 1);
    EXPECT_EQ(reports[0].opt, 0.3f);
    EXPECT_EQ(changed.count, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(Param().GetValue()), 0.3f);
}

TEST_F(CVSTHostParamAdapterTest, NaNIsAlwaysAChangeAndRangeIsNotEnforced)
{
    // NaN is unequal even to itself, so the comparison that filters out unchanged values lets both
    // calls through.
    Param().SetValue(std::numeric_limits<double>::quiet_NaN());
    Param().SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(fx.Calls(kTestFxSetParameter).size(), 2u);
    EXPECT_EQ(changed.count, 2);
    // 1.5 lies above the described maximum of 1.0 and still reaches the plug-in as it is.
    Param().SetValue(1.5);
    EXPECT_EQ(fx.testfx_get_param_value(1), 1.5f);
}

TEST_F(CVSTHostParamAdapterTest, GesturesDoNotNestButPluginReportsAlwaysFire)
{
    // An end without a begin sends nothing, and a second begin inside a gesture is dropped, so the
    // host sees one matched pair.
    Param().EndCapture();
    EXPECT_TRUE(HostCalls(Abi::audioMasterEndEdit).empty());
    Param().BeginCapture();
    Param().BeginCapture();
    EXPECT_TRUE(Param().IsCapturing());
    Param().EndCapture();
    EXPECT_EQ(HostCalls(Abi::audioMasterBeginEdit).size(), 1u);
    EXPECT_EQ(HostCalls(Abi::audioMasterEndEdit).size(), 1u);
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(ended.count, 1);
    EXPECT_FALSE(Param().IsCapturing());

    fx.testfx_begin_edit(1);
    fx.testfx_begin_edit(1);
    // One begin from above plus two from the plug-in: its reports raise an event each time.
    // Capturing is a state and not a count, so a single end clears it.
    EXPECT_EQ(begun.count, 3);
    EXPECT_TRUE(Param().IsCapturing());
    fx.testfx_end_edit(1);
    EXPECT_FALSE(Param().IsCapturing());
}

// Valid indices are 0 to 2. The cases take the one before, the first one past the end and a very
// large one; the report for index 1 at the end shows that the listeners do work.
TEST_F(CVSTHostParamAdapterTest, ReportsOutsideTheCollectionAreIgnored)
{
    for (int index : {-1, 3, 1 << 30})
    {
        fx.testfx_automate(index, 0.5f);
        fx.testfx_begin_edit(index);
        fx.testfx_end_edit(index);
        collection->SetPluginValue(index, 0.5);
    }
    EXPECT_EQ(changed.count + begun.count + ended.count, 0);
    EXPECT_TRUE(fx.Calls(kTestFxSetParameter).empty());
    fx.testfx_automate(1, 0.75f);
    EXPECT_EQ(changed.count, 1);
}

// The plug-in already holds 0.5, yet both calls reach it. Neither produces an automation report or
// a changed event, so this path cannot echo a value back to the host.
TEST_F(CVSTHostParamAdapterTest, SetPluginValueNeitherComparesNorReports)
{
    fx.testfx_set_param_value(1, 0.5f);
    Param().SetPluginValue(0.5);
    collection->SetPluginValue(1, 0.5);
    EXPECT_EQ(fx.Calls(kTestFxSetParameter).size(), 2u);
    EXPECT_TRUE(HostCalls(Abi::audioMasterAutomate).empty());
    EXPECT_EQ(changed.count, 0);
}

TEST_F(CVSTHostParamAdapterTest, ValueTextsComeFromThePluginForItsValueOnly)
{
    struct Case
    {
        const char* display;
        double value;
        const char* text;
    };
    // The plug-in can only describe the value it holds, here 0.25. For another value such as 0.5,
    // or when its display is empty, the text is the number with two decimals, and NaN gives "nan".
    const Case cases[] = {
        {"-12.0 dB", 0.5, "0.50"},
        {"-12.0 dB", 0.25, "-12.0 dB"},
        {"", 0.25, "0.25"},
        {"-12.0 dB", std::nan(""), "nan"},
    };
    fx.testfx_set_param_value(1, 0.25f);
    const auto& toText = Param().GetInfo().GetValueToText();
    for (const Case& c : cases)
    {
        fx.testfx_set_param_text(1, 2, c.display);
        char* text = nullptr;
        toText.ValueToText(c.value, &text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << c.display << " " << c.value;
        // The text is allocated with new[] for the caller, who has to free it with delete[].
        delete[] text;
    }
    // A display of 256 bytes and more is cut to 255 characters.
    fx.testfx_set_param_text(1, 2, std::string(400, 'd').c_str());
    char* text = nullptr;
    toText.ValueToText(0.25, &text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), std::string(255, 'd'));
    delete[] text;
}

TEST_F(CVSTHostParamAdapterTest, TextToValueReadsTheLeadingNumber)
{
    const auto& toText = Param().GetInfo().GetValueToText();
    double value = -1.0;
    EXPECT_TRUE(toText.TextToValue("0.75 dB", &value));
    EXPECT_EQ(value, 0.75);
    // A text without a number fails and leaves the earlier value in place.
    EXPECT_FALSE(toText.TextToValue("", &value));
    EXPECT_EQ(value, 0.75);
    // A clone reads texts through the same parameter.
    std::unique_ptr<Morvo::DataModel::Objects::IParamValueToText> clone(toText.Clone());
    ASSERT_NE(clone, nullptr);
    // Text and value change after the clone was made, so getting "loud" shows that the clone asks
    // the live parameter and holds no copy of its state.
    fx.testfx_set_param_text(1, 2, "loud");
    fx.testfx_set_param_value(1, 0.5f);
    char* text = nullptr;
    clone->ValueToText(0.5, &text);
    EXPECT_STREQ(text, "loud");
    delete[] text;
}

// 256 characters are the first length that no longer fits, 300 is well beyond it. A second
// collection is needed because the first one read its names before these were set.
TEST_F(CVSTHostParamAdapterTest, UnterminatedNamesAreCutTo255Characters)
{
    fx.testfx_set_param_text(0, 0, std::string(256, 'a').c_str());
    fx.testfx_set_param_text(0, 1, std::string(300, 'u').c_str());
    CVSTHostParamsAdapter again(effect, &CTestFxHost::Callback);
    EXPECT_EQ(std::string(again.Get(0).GetInfo().GetName()), std::string(255, 'a'));
    EXPECT_EQ(std::string(again.Get(0).GetInfo().GetUnit()), std::string(255, 'u'));
}

TEST_F(CVSTHostParamAdapterTest, DestroyedDuringAGestureSendsNoEnd)
{
    collection->GetParam(0).BeginCapture();
    fx.testfx_log_clear();
    // Both logs are emptied after the gesture began, so whatever they hold afterwards comes from
    // the destruction.
    hostCalls.clear();
    params = nullptr;
    collection.reset();
    EXPECT_TRUE(HostCalls(Abi::audioMasterEndEdit).empty());
    // The plug-in is not called either while the collection goes away.
    EXPECT_EQ(fx.testfx_log_count(), 0);
}

} // namespace
} // namespace Vst2Tests
