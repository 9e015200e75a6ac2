/*
 * Checks two adapters that present the state of a model object as a number with a change event:
 * one turns the capture state into 0 or 1, the other gives the length of a text. A test builds the
 * source first, then the wrapper on top of it, changes the source and looks at both the value and
 * the number of notifications. Disconnecting comes last: from then on the wrapper answers its
 * default.
 */
#include "skin/model/ModelValueWrappers.h"

#include "core/events/CEventProviderMux.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo;
using AppEngine::CCapturingWrapper;
using AppEngine::CStringLength;
using AppEngine::CStringLengthWrapper;

namespace
{

struct CountingListener : Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

} // namespace

TEST(ModelValueWrappers, CapturingFollowsBeginAndEndThroughTheMux)
{
    DataModel::Objects::CCaptureParam param;
    CountingListener listener;
    {
        // The mux goes after the wrapper that listens to it.
        CoreUtilities::CEventProviderMux mux(param.GetBeginCaptureEvent(), param.GetEndCaptureEvent());
        CCapturingWrapper capturing(&param, &Core::IConstCapture::IsCapturing, &mux, nullptr, nullptr);
        capturing.GetValueChangedEvent()->AddListener(listener);

        EXPECT_EQ(capturing.GetValue(), 0.0);
        param.BeginCapture();
        EXPECT_EQ(capturing.GetValue(), 1.0);
        EXPECT_EQ(listener.count, 1);
        param.EndCapture();
        EXPECT_EQ(capturing.GetValue(), 0.0);
        EXPECT_EQ(listener.count, 2);

        capturing.Disconnect();
        param.BeginCapture();
        EXPECT_EQ(listener.count, 2);
        EXPECT_EQ(capturing.GetValue(), capturing.GetInfo().GetDefault());
        // Ends the capture begun while the wrapper was disconnected, so that the pair after the
        // scope starts again from an uncaptured parameter.
        param.EndCapture();
        capturing.GetValueChangedEvent()->RemoveListener(&listener);
    }
    // The mux left both sources: firing them reaches nothing freed.
    param.BeginCapture();
    param.EndCapture();
}

TEST(ModelValueWrappers, LengthCountsBytesOfTheCurrentText)
{
    DataModel::Objects::CCaptureString string;
    CStringLength length(&string);
    CStringLengthWrapper wrapper(&length, &CStringLength::GetLength, string.GetValueChangedEvent(), nullptr,
                                 nullptr);
    CountingListener listener;
    wrapper.GetValueChangedEvent()->AddListener(listener);
    string.SetValue("xyz");
    EXPECT_EQ(wrapper.GetValue(), 3.0);
    EXPECT_EQ(listener.count, 1);
    string.SetValue("");
    EXPECT_EQ(wrapper.GetValue(), 0.0);
    string.SetValue("\xc3\xa9"); // two bytes, one character
    EXPECT_EQ(wrapper.GetValue(), 2.0);
    EXPECT_EQ(CStringLength(nullptr).GetLength(), 0);

    // No text has a length of -1, so reading it after Disconnect proves that the value no longer
    // comes from the string, which still holds two bytes.
    wrapper.GetWrapperInfo().SetDefault(-1.0);
    wrapper.Disconnect();
    EXPECT_EQ(wrapper.GetValue(), -1.0);
    wrapper.GetValueChangedEvent()->RemoveListener(&listener);
}
