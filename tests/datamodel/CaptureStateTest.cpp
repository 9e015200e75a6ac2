/*
 * Runs the same two tests over several read-write capture classes to show that a capture is one
 * flag and not a counter. Watch connects a log to the object's events and also stores the flag as
 * each listener saw it. It has to be called before the first BeginCapture or that event is missed.
 * The log is local to the test body, so it goes before the fixture's object and can still remove
 * its listeners.
 */
#include "datamodel/binding/CCaptureText.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel;
using DataModelTests::EventLog;
using Events = std::vector<std::string>;

// The one-flag capture rule, the same for every read-write kind.
template <class T>
class CaptureStateTest : public ::testing::Test
{
protected:
    // Records each event with the flag the listener read.
    void Watch(EventLog& log)
    {
        Morvo::Core::ICapture& capture = object;
        log.Watch(capture.GetBeginCaptureEvent(), "begin", [&] { flags.push_back(capture.IsCapturing()); });
        log.Watch(capture.GetEndCaptureEvent(), "end", [&] { flags.push_back(capture.IsCapturing()); });
        // No flag is stored here; a value change caused by a capture would show up as an extra
        // entry.
        log.Watch(object.GetValueChangedEvent(), "changed");
    }

    T object;
    std::vector<bool> flags;
};

using ReadWriteKinds =
    ::testing::Types<Objects::CCaptureParam, Objects::CCaptureCurve, Objects::CCaptureSurface,
                     Objects::CCaptureString, Objects::CCaptureCustomProperty, CCaptureText>;
TYPED_TEST_SUITE(CaptureStateTest, ReadWriteKinds);

TYPED_TEST(CaptureStateTest, CapturesDoNotNest)
{
    EventLog log;
    this->Watch(log);
    EXPECT_FALSE(this->object.IsCapturing());

    this->object.BeginCapture();
    this->object.BeginCapture();
    EXPECT_TRUE(this->object.IsCapturing());
    // The first EndCapture already closes both begins; the second finds the flag down and must
    // stay silent.
    this->object.EndCapture();
    this->object.EndCapture();

    EXPECT_FALSE(this->object.IsCapturing());
    EXPECT_EQ(log.entries, Events({"begin", "end"}));
    // The flag is set before "begin" fires and cleared before "end" fires, so listeners read the
    // new state.
    EXPECT_EQ(this->flags, std::vector<bool>({true, false}));
}

TYPED_TEST(CaptureStateTest, EndWithoutBeginFiresNothing)
{
    EventLog log;
    this->Watch(log);
    this->object.EndCapture();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(this->object.IsCapturing());
}
