/*
 * Exercises a read-only string viewer and an editing string control against real capture strings,
 * logging their events in order. The viewer part connects one viewer to several strings in turn
 * and expects an event only if the text differs. The control part wraps an edit in a gesture and
 * follows it through to the string behind the control.
 */
#include "controls/controllers/CStringControl.h"
#include "controls/controllers/CStringViewer.h"

#include "ControlsTestSupport.h"
#include "datamodel/objects/CCaptureString.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Controls;
using namespace Morvo::DataModel::Objects;
using ControlsTests::EventLog;
using ControlsTests::Events;

namespace
{
// A string capture object holding `text`.
void Fill(CCaptureString& string, const char* text)
{
    string.SetValue(text);
    string.GetStringInfo().SetName(text);
}
} // namespace

TEST(StringViewerTest, FiresOnlyWhenTheShownTextChanges)
{
    CCaptureString first, same, different;
    Fill(first, "Drive");
    Fill(same, "Drive");
    Fill(different, "Tone");
    CStringViewer viewer(first);
    EventLog log;
    log.Watch(viewer.GetValueChangedEvent(), "text");

    // The event stays silent because both texts are "Drive", yet the viewer has moved on:
    // GetInfo() now returns the info object of same.
    viewer.Connect(same);
    EXPECT_EQ(log.entries, Events{}) << "an equal text";
    EXPECT_EQ(&viewer.GetInfo(), &same.GetInfo());
    viewer.Connect(different);
    EXPECT_EQ(log.entries, Events{"text"});
    EXPECT_STREQ(viewer.GetValue(), "Tone");

    log.entries.clear();
    // Neither string is connected any longer, so their edits must not reach the viewer.
    first.SetValue("x");
    same.SetValue("y");
    EXPECT_EQ(log.entries, Events{});
    different.SetValue("z");
    EXPECT_EQ(log.entries, Events{"text"});
}

TEST(StringControlTest, ValueAndGestureReachTheString)
{
    CCaptureString string;
    CCaptureString other;
    CStringControl control(string);
    EventLog log;
    log.Watch(control.GetValueChangedEvent(), "text");
    log.Watch(control.GetBeginCaptureEvent(), "control begin");
    log.Watch(control.GetEndCaptureEvent(), "control end");
    log.Watch(string.GetBeginCaptureEvent(), "string begin");
    log.Watch(string.GetEndCaptureEvent(), "string end");

    control.BeginCapture();
    // Begin and end are doubled to show that a repeated call announces nothing more.
    control.BeginCapture();
    control.SetValue("Gate");
    control.EndCapture();
    control.EndCapture();
    EXPECT_EQ(log.entries, (Events{"control begin", "string begin", "text",
                                   "control end", "string end"}));
    EXPECT_STREQ(string.GetValue(), "Gate");

    // After reconnecting, edits go to other and the first string keeps "Gate".
    control.Connect(other);
    control.SetValue("Comp");
    EXPECT_STREQ(other.GetValue(), "Comp");
    EXPECT_STREQ(string.GetValue(), "Gate");
}
