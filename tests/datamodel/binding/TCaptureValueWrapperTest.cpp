/*
 * Tests the general wrapper that binds a property's getter, setter, capture members and events to
 * a parameter or string interface. Values pass through as double and are converted to the
 * property's type and back. The wrapper's events depend on what it was given: with a source event
 * it repeats the object's, without one it fires on its own calls. Most tests use a widget that
 * counts writes; the last two bind a capture parameter and a plain value holder.
 */
#include "datamodel/binding/TCaptureValueWrapper.h"

#include "DataModelTestSupport.h"
#include "WrapperFakes.h"
#include "core/events/TValue.h"
#include "datamodel/objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

using namespace Morvo::DataModel;
using DataModelTests::EShape;
using DataModelTests::EventLog;
using DataModelTests::Widget;
using Morvo::Core::CEventProvider;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::CStringInfo;
using Morvo::DataModel::Objects::IConstParamInfo;
using Morvo::DataModel::Objects::IConstStringInfo;
using Events = std::vector<std::string>;
using IParamWrapper = TICaptureObjectWrapper<double, IConstParamInfo>;

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Getter and setter types are separate parameters because they may differ: the enum property is
// read as EShape and written as int.
template <class TValue, class TSetValue>
using ParamWrapper = TCaptureValueWrapper<Widget, IConstParamInfo, CParamInfo, TValue, TSetValue>;

// One read-write wrapper per property type, without sources or capture
// members.
std::unique_ptr<IParamWrapper> WrapperFor(Widget& widget, const std::string& kind)
{
    if (kind == "bool")
        return std::make_unique<ParamWrapper<bool, bool>>(&widget, &Widget::IsShown, &Widget::SetShown,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    if (kind == "int")
        return std::make_unique<ParamWrapper<int, int>>(&widget, &Widget::GetCount, &Widget::SetCount,
                                                        nullptr, nullptr, nullptr, nullptr, nullptr);
    if (kind == "enum")
        return std::make_unique<ParamWrapper<EShape, int>>(&widget, &Widget::GetShape, &Widget::SetShape,
                                                           nullptr, nullptr, nullptr, nullptr, nullptr);
    if (kind == "float")
        return std::make_unique<ParamWrapper<float, float>>(&widget, &Widget::GetOpacity, &Widget::SetOpacity,
                                                            nullptr, nullptr, nullptr, nullptr, nullptr);
    // Any kind not matched above ends up here, so a misspelt one would silently test the double
    // property.
    return std::make_unique<ParamWrapper<double, double>>(&widget, &Widget::GetGain, &Widget::SetGain,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr);
}

struct ConversionCase
{
    const char* kind;
    double written;
    double read; // what the property then reads as
};

// For bool, whatever differs from zero is true, NaN included, while -0.0 is false. For int and
// enum the fraction is dropped toward zero, so -2.7 gives -2; int also saturates at its limits and
// turns NaN into 0. Float overflows to infinity, but 3.4028235e38 lies so close above FLT_MAX that
// it rounds to it.
const ConversionCase kConversions[] = {
    {"bool", 0.5, 1.0},       {"bool", -0.0, 0.0},      {"bool", kNaN, 1.0},
    {"bool", 0.0, 0.0},       {"int", 2.999, 2.0},      {"int", -2.7, -2.0},
    {"int", 1e300, INT_MAX},  {"int", -kInf, INT_MIN},  {"int", kNaN, 0.0},
    {"enum", 2.999, 2.0},     {"enum", -0.5, 0.0},      {"float", 0.1, static_cast<double>(0.1f)},
    {"float", 1e300, kInf},   {"float", -1e300, -kInf}, {"float", 3.4028235e38, FLT_MAX},
    {"double", 1e300, 1e300}, {"double", -kInf, -kInf},
};
} // namespace

TEST(TCaptureValueWrapperTest, ConvertsOnTheWayInAndOut)
{
    for (const ConversionCase& c : kConversions)
    {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.written));
        Widget widget;
        // Starts away from zero, so the NaN row, which expects 0, proves that the count was really
        // overwritten.
        widget.count = 99;
        auto wrapper = WrapperFor(widget, c.kind);
        wrapper->SetValue(c.written);
        EXPECT_EQ(widget.writes, 1);
        EXPECT_EQ(wrapper->GetValue(), c.read);
    }
}

TEST(TCaptureValueWrapperTest, WithAValueSourceOnlyTheObjectsEventFires)
{
    Widget widget;
    widget.firesOnSet = true;
    // The widget's change event is passed as the value source, which moves the duty to fire from
    // the wrapper to the widget.
    ParamWrapper<double, double> wrapper(&widget, &Widget::GetGain, &Widget::SetGain, nullptr, nullptr,
                                         &widget.changed, nullptr, nullptr);
    EventLog log;
    // The listener reads the value during the event, so the widget must have stored 0.25 before it
    // fires.
    log.Watch(wrapper.GetValueChangedEvent(), "changed", [&] { EXPECT_EQ(wrapper.GetValue(), 0.25); });
    wrapper.SetValue(0.25);
    EXPECT_EQ(log.entries, Events({"changed"}));

    widget.firesOnSet = false; // an object that stays silent: so does the wrapper
    wrapper.SetValue(0.25);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(TCaptureValueWrapperTest, WithoutAValueSourceEveryCallFires)
{
    Widget widget;
    // No source event is given, so the wrapper fires after each write and does not compare values:
    // writing 3.0 twice gives two events.
    ParamWrapper<int, int> wrapper(&widget, &Widget::GetCount, &Widget::SetCount, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    EventLog log;
    log.Watch(wrapper.GetValueChangedEvent(), "changed");
    wrapper.SetValue(3.0);
    wrapper.SetValue(3.0);
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST(TCaptureValueWrapperTest, WithoutAnObjectTheDescriptionsDefaultIsRead)
{
    // The arguments are type, minimum, maximum, default and name, so 0.5 is what a wrapper without
    // an object should read.
    CParamInfo info(Objects::kParamReal, 0.0, 1.0, 0.5, "Gain");
    std::unique_ptr<IParamWrapper> wrapper(CreateCaptureValueWrapper<Widget, IConstParamInfo, CParamInfo>(
        static_cast<Widget*>(nullptr), info, &Widget::GetGain, &Widget::SetGain, nullptr, nullptr, nullptr,
        nullptr, nullptr));
    EXPECT_EQ(wrapper->GetValue(), 0.5);
    EXPECT_STREQ(wrapper->GetInfo().GetName(), "Gain");
    EXPECT_NE(&wrapper->GetInfo(), static_cast<const IConstParamInfo*>(&info)); // a copy

    EventLog log;
    log.Watch(wrapper->GetValueChangedEvent(), "changed");
    // The value goes nowhere and the default is still read, but the call fires because there is no
    // value source.
    wrapper->SetValue(0.75);
    EXPECT_EQ(wrapper->GetValue(), 0.5);
    EXPECT_EQ(log.entries.size(), 1u);

    // Before a description is copied in, the default is that of type 2, 0..0.
    ParamWrapper<double, double> bare(nullptr, &Widget::GetGain, &Widget::SetGain, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
    EXPECT_EQ(bare.GetValue(), 0.0);
    EXPECT_EQ(bare.GetInfo().GetType(), Objects::kParamReal);
}

TEST(TCaptureValueWrapperTest, StringWrappersNeverHandOutNull)
{
    Widget widget;
    using StringWrapper =
        TCaptureValueWrapper<Widget, IConstStringInfo, CStringInfo, const char*, const char*>;
    StringWrapper wrapper(&widget, &Widget::GetTitle, &Widget::SetTitle, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
    // Null from the getter is replaced by an empty string, so callers can use the result without a
    // check.
    EXPECT_STREQ(wrapper.GetValue(), ""); // the getter gives null
    const char* title = "Amp";
    wrapper.SetValue(title);
    EXPECT_EQ(widget.title, title); // passed through, not copied
    // This compares addresses, not text: the wrapper returns the very pointer it was given, so the
    // characters must live as long as the widget refers to them.
    EXPECT_EQ(wrapper.GetValue(), title);

    StringWrapper detached(nullptr, &Widget::GetTitle, &Widget::SetTitle, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    // The wrapper has neither an object nor a copied description, so the text read is empty; the
    // one created below takes "untitled" from its description.
    EXPECT_STREQ(detached.GetValue(), "");
    CStringInfo info("Title", nullptr, "untitled");
    std::unique_ptr<TIConstCaptureObjectWrapper<const char*, IConstStringInfo>> created(
        CreateConstCaptureValueWrapper<Widget, IConstStringInfo, CStringInfo>(
            static_cast<Widget*>(nullptr), info, &Widget::GetTitle, nullptr, nullptr, nullptr));
    EXPECT_STREQ(created->GetValue(), "untitled");
}

TEST(TCaptureValueWrapperTest, WithoutCaptureMembersTheWrapperBracketsItself)
{
    Widget widget;
    // The widget's begin and end events are passed, but no capture members, so the wrapper has to
    // track the capture state itself.
    ParamWrapper<double, double> wrapper(&widget, &Widget::GetGain, &Widget::SetGain, nullptr, nullptr,
                                         nullptr, &widget.begun, &widget.ended);
    EventLog log;
    log.Watch(wrapper.GetBeginCaptureEvent(), "begin");
    log.Watch(wrapper.GetEndCaptureEvent(), "end");
    wrapper.BeginCapture();
    // Already capturing, so this repeat fires nothing, and neither does the second end below. The
    // widget's gesture count stays 0 because the wrapper has no member to call.
    wrapper.BeginCapture();
    EXPECT_TRUE(wrapper.IsCapturing());
    wrapper.EndCapture();
    wrapper.EndCapture();
    EXPECT_EQ(log.entries, Events({"begin", "end"}));
    EXPECT_EQ(widget.gestures, 0);

    // The object's own events are mirrored, each time it fires them.
    widget.begun.Notify();
    widget.begun.Notify();
    EXPECT_EQ(log.entries, Events({"begin", "end", "begin", "begin"}));
    // No end followed the widget's begin events, so the wrapper counts as capturing although
    // nobody called its own BeginCapture.
    EXPECT_TRUE(wrapper.IsCapturing());
}

TEST(TCaptureValueWrapperTest, OverACaptureParamTheWrapperFiresExactlyWhenTheParameterDoes)
{
    CCaptureParam param;
    param.GetParamInfo().SetMax(1.0);
    // All members and all three events are the parameter's, so the wrapper has no reason to fire
    // on its own, and the two logs can be compared entry by entry.
    std::unique_ptr<IParamWrapper> wrapper(
        CreateCaptureValueWrapper<CCaptureParam, IConstParamInfo, CParamInfo>(
            &param, param.GetInfo(), &CCaptureParam::GetValue, &CCaptureParam::SetValue,
            &CCaptureParam::BeginCapture, &CCaptureParam::EndCapture, param.GetValueChangedEvent(),
            param.GetBeginCaptureEvent(), param.GetEndCaptureEvent()));
    EventLog paramLog, wrapperLog;
    paramLog.Watch(param.GetValueChangedEvent(), "changed");
    paramLog.Watch(param.GetBeginCaptureEvent(), "begin");
    paramLog.Watch(param.GetEndCaptureEvent(), "end");
    wrapperLog.Watch(wrapper->GetValueChangedEvent(), "changed");
    wrapperLog.Watch(wrapper->GetBeginCaptureEvent(), "begin");
    wrapperLog.Watch(wrapper->GetEndCaptureEvent(), "end");

    wrapper->BeginCapture();
    wrapper->BeginCapture();
    wrapper->SetValue(0.5);
    // Writing the same value again is no change for the parameter, so neither log gets an entry.
    wrapper->SetValue(0.5);
    wrapper->SetValue(2.0);
    // Changing the parameter directly must reach the wrapper's listeners just as a write through
    // the wrapper does.
    param.SetValue(0.25);
    wrapper->EndCapture();
    wrapper->EndCapture();

    // The three changes come from 0.5, 2.0 and 0.25; the repeated begin and end calls add nothing.
    EXPECT_EQ(paramLog.entries, Events({"begin", "changed", "changed", "changed", "end"}));
    EXPECT_EQ(wrapperLog.entries, paramLog.entries);
    EXPECT_EQ(wrapper->GetValue(), 0.25);
    EXPECT_FALSE(wrapper->IsCapturing());
}

TEST(TCaptureValueWrapperTest, BindsAPlainValue)
{
    using Value = Morvo::Core::TValue<double, CEventProvider>;
    Value value(1.5);
    // The bound object need not be a widget or parameter: any class with a matching getter and
    // setter will do. Capture members and capture events are left null.
    TCaptureValueWrapper<Value, IConstParamInfo, CParamInfo, double, double> wrapper(
        &value, &Value::GetValue, &Value::SetValue, nullptr, nullptr, value.GetValueChangedEvent(), nullptr,
        nullptr);
    EventLog log;
    log.Watch(wrapper.GetValueChangedEvent(), "changed");
    EXPECT_EQ(wrapper.GetValue(), 1.5);
    wrapper.SetValue(1.5); // unchanged: the value does not fire, nor does the wrapper
    wrapper.SetValue(2.5);
    EXPECT_EQ(value.GetValue(), 2.5);
    EXPECT_EQ(log.entries.size(), 1u);
}
