/*
 * Pins down when a captured text announces itself: setting a value fires on every call, even for
 * equal text, while assignment changes the text without an event. Null is read back as an empty
 * string on either path. Copying carries over the text but neither the capture state nor the
 * listeners.
 */
#include "datamodel/binding/CCaptureText.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using DataModelTests::EventLog;
using Morvo::DataModel::CCaptureText;

TEST(CCaptureTextTest, SetValueFiresOnEveryCall)
{
    CCaptureText text("skin.xml");
    EventLog log;
    std::vector<std::string> seen;
    log.Watch(text.GetValueChangedEvent(), "changed", [&] { seen.push_back(text.GetValue()); });

    for (int i = 0; i < 10; ++i)
        text.SetValue("skin.xml");
    // Equal text at another address fires too, which makes eleven events with the ten from the
    // loop.
    text.SetValue(std::string("skin.xml").c_str());
    EXPECT_EQ(log.entries.size(), 11u);

    text.SetValue(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    text.SetValue("");
    EXPECT_EQ(log.entries.size(), 13u);
    EXPECT_EQ(seen.front(), "skin.xml");
    EXPECT_EQ(seen.back(), "");
}

TEST(CCaptureTextTest, AssignmentIsSilent)
{
    CCaptureText text(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    EventLog log;
    log.Watch(text.GetValueChangedEvent(), "changed");
    text = "other";
    EXPECT_STREQ(text.GetValue(), "other");
    text = nullptr;
    EXPECT_STREQ(text.GetValue(), "");
    EXPECT_TRUE(log.entries.empty());
}

TEST(CCaptureTextTest, ACopyTakesTheTextOnly)
{
    CCaptureText source("path");
    EventLog log;
    log.Watch(source.GetValueChangedEvent(), "changed");
    log.Watch(source.GetEndCaptureEvent(), "end");
    // Begin is not watched, so the log stays empty; the open capture is there to show that the
    // copy does not inherit it.
    source.BeginCapture();

    CCaptureText copy(source);
    EXPECT_STREQ(copy.GetValue(), "path");
    EXPECT_NE(copy.GetValue(), source.GetValue());
    EXPECT_FALSE(copy.IsCapturing());
    EXPECT_NE(copy.GetValueChangedEvent(), source.GetValueChangedEvent());

    copy.SetValue("other");
    copy.BeginCapture();
    copy.EndCapture();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_STREQ(source.GetValue(), "path");
}
