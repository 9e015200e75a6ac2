/*
 * Checks that a wrapper around an object's property lets go of the object without calling it or
 * firing events, both on Disconnect and on deletion. The same steps run for a plain value wrapper
 * and for one that reaches a coordinate inside a struct. Each test starts a capture, clears the
 * records, releases the wrapper, and then fires the object's events to show that nobody listens
 * any more.
 */
#include "datamodel/binding/TCaptureValueSubStructWrapper.h"
#include "datamodel/binding/TCaptureValueWrapper.h"

#include "DataModelTestSupport.h"
#include "WrapperFakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::DataModel;
using DataModelTests::EventLog;
using DataModelTests::Widget;
using Morvo::Core::C2DPoint;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::IConstParamInfo;
using IParamWrapper = TICaptureObjectWrapper<double, IConstParamInfo>;

namespace
{
using GainWrapper = TCaptureValueWrapper<Widget, IConstParamInfo, CParamInfo, double, double>;
using PointX = TCaptureValueSubStructWrapper<Widget, IConstParamInfo, CParamInfo, C2DPoint, int, int>;

// Value and begin-capture on one provider, end-capture on another.
IParamWrapper* NewGainWrapper(Widget& widget)
{
    // Since `changed` serves as both value and begin event, one Notify on it reports a change and
    // starts a capture.
    return new GainWrapper(&widget, &Widget::GetGain, &Widget::SetGain, &Widget::BeginGesture,
                           &Widget::EndGesture, &widget.changed, &widget.changed, &widget.ended);
}

IParamWrapper* NewPointWrapper(Widget& widget)
{
    // Two accessor pairs are stacked: the first reaches the point in the widget, the second the
    // coordinate in the point.
    return new PointX(&widget, &Widget::GetPosition, &Widget::SetPosition, &C2DPoint::GetX, &C2DPoint::SetX,
                      &Widget::BeginGesture, &Widget::EndGesture, &widget.changed, &widget.changed,
                      &widget.ended);
}

struct Spy
{
    Widget widget;
    EventLog log;

    void Watch(IParamWrapper& wrapper)
    {
        log.Watch(wrapper.GetValueChangedEvent(), "changed");
        log.Watch(wrapper.GetBeginCaptureEvent(), "begin");
        log.Watch(wrapper.GetEndCaptureEvent(), "end");
    }

    // A capture left running by the object's own begin event.
    void StartCapture(IParamWrapper& wrapper)
    {
        widget.changed.Notify();
        // A failed ASSERT leaves only this method; the calling test goes on after it.
        ASSERT_TRUE(wrapper.IsCapturing());
        // Cleared last, so that the checks count only what happens after the capture has begun.
        log.entries.clear();
        widget.reads = widget.writes = widget.gestures = 0;
    }

    void ExpectUntouched()
    {
        EXPECT_EQ(widget.reads, 0);
        EXPECT_EQ(widget.writes, 0);
        EXPECT_EQ(widget.gestures, 0);
        EXPECT_TRUE(log.entries.empty());
        EXPECT_FALSE(widget.changed.HasListeners());
        EXPECT_FALSE(widget.ended.HasListeners());
    }
};
} // namespace

TEST(WrapperReleaseTest, DisconnectDetachesSilentlyForGood)
{
    for (auto make : {&NewGainWrapper, &NewPointWrapper})
    {
        Spy spy;
        // Declared after the spy, so it is destroyed while the widget still exists.
        std::unique_ptr<IParamWrapper> wrapper(make(spy.widget));
        spy.Watch(*wrapper);
        spy.StartCapture(*wrapper);

        wrapper->Disconnect();
        EXPECT_FALSE(wrapper->IsCapturing());
        // The second call must find nothing left to do. The two Notify calls after it would start
        // and end a capture if the wrapper were still attached.
        wrapper->Disconnect();
        spy.widget.changed.Notify();
        spy.widget.ended.Notify();
        spy.ExpectUntouched();

        // Detached: the default, no call, value-changed on every write, and
        // captures bracketed by the wrapper itself.
        EXPECT_EQ(wrapper->GetValue(), 0.0);
        wrapper->SetValue(1.0);
        wrapper->BeginCapture();
        wrapper->EndCapture();
        EXPECT_EQ(spy.log.entries, std::vector<std::string>({"changed", "begin", "end"}));
        EXPECT_EQ(spy.widget.writes + spy.widget.gestures + spy.widget.reads, 0);
        spy.log.Forget(); // the wrapper goes first
    }
}

TEST(WrapperReleaseTest, ReleaseThroughAnyViewTouchesNothingAndFiresNothing)
{
    using Release = void (*)(IParamWrapper*);
    // Each entry deletes through a different base, which needs a virtual destructor in that base
    // and must still run the whole release.
    const Release releases[] = {
        [](IParamWrapper* w) { delete static_cast<Morvo::Core::IDisconnect*>(w); },
        [](IParamWrapper* w) { delete static_cast<Morvo::Core::IValueChangedEventProvider*>(w); },
        [](IParamWrapper* w) { delete static_cast<Morvo::Core::IConstCapture*>(w); },
    };
    for (auto make : {&NewGainWrapper, &NewPointWrapper})
        for (Release release : releases)
        {
            Spy spy;
            IParamWrapper* wrapper = make(spy.widget);
            {
                EventLog ownListeners; // left registered: the wrapper must not run them
                ownListeners.Watch(wrapper->GetEndCaptureEvent(), "end");
                // This clears only the spy's log, but `ownListeners` follows the end event alone,
                // which has not fired by then.
                spy.StartCapture(*wrapper);
                release(wrapper);
                spy.widget.changed.Notify();
                spy.widget.ended.Notify();
                spy.ExpectUntouched();
                EXPECT_TRUE(ownListeners.entries.empty());
                // The log's destructor would remove itself from a freed event.
                ownListeners.Forget();
            }
        }
}
