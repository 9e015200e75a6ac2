/*
 * Checks that a capture object fires its begin and end events only when its state changes, and
 * that it changes the flag before it notifies. Each Log listener writes its mark and the flag it
 * sees into one shared string.
 */
#include "core/events/CCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::Core;

namespace
{

struct Log : ICommand
{
    Log(std::string* out, char mark, const CCapture& capture) : out(out), mark(mark), capture(capture) {}
    // Records the flag as the listener sees it.
    void Execute() override { *out += std::string(1, mark) + (capture.IsCapturing() ? "1" : "0"); }
    std::string* out;
    char mark;
    const CCapture& capture;
};

} // namespace

TEST(CCapture, BeginsAndEndsOncePerGestureWithTheFlagAlreadySet)
{
    CCapture capture;
    std::string log;
    Log begin(&log, 'b', capture), end(&log, 'e', capture);
    capture.GetBeginCaptureEvent()->AddListener(begin);
    capture.GetEndCaptureEvent()->AddListener(end);

    capture.EndCapture(); // idle: nothing
    capture.BeginCapture();
    capture.BeginCapture();
    EXPECT_TRUE(capture.IsCapturing());
    capture.EndCapture();
    capture.EndCapture();
    EXPECT_FALSE(capture.IsCapturing());
    // Two begins and two ends give one entry each; the idle EndCapture gives none.
    EXPECT_EQ(log, "b1e0");

    ICapture& asInterface = capture;
    asInterface.BeginCapture();
    EXPECT_EQ(log, "b1e0b1");
}
