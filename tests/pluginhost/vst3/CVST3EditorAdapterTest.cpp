/*
 * Checks how the editor adapter opens, sizes, closes and lets go of a plug-in's view. Calls go
 * from the adapter to the view, and resize requests come back through the frame that the adapter
 * sets on it. The hooks play the plug-in's side and record what it was told, while a counter on
 * the size event shows that a change fires once and an unchanged size not at all.
 */
#include "pluginhost/vst3/CVST3EditorAdapter.h"
#include "VST3TestModule.h"

namespace Morvo::Audio::VST3Host
{
namespace
{

using Testing::CFiredCounter;
using Testing::VST3ModuleTest;

class CVST3EditorAdapterTest : public VST3ModuleTest
{
protected:
    void SetUp() override
    {
        VST3ModuleTest::SetUp();
        controller = CreateController();
        view = TVST3Ptr<ABI::IPlugView>::Adopt(controller->createView("editor"));
        editor = TVST3Ptr<CVST3EditorAdapter>::Adopt(new CVST3EditorAdapter(view.Get()));
    }

    void TearDown() override
    {
        // The editor goes before the view it was built on, and the view before the controller that
        // created it.
        editor.Reset();
        view.Reset();
        controller.Reset();
        VST3ModuleTest::TearDown();
    }

    TVST3Ptr<ABI::IEditController> controller;
    TVST3Ptr<ABI::IPlugView> view;
    TVST3Ptr<CVST3EditorAdapter> editor;
    int parentWindow = 0;
};

TEST_F(CVST3EditorAdapterTest, OpensAtTheViewsSizeWithOneEvent)
{
    // The size is the extent of the rectangle, not its corner: 410 - 10 = 400 wide and 320 - 20 =
    // 300 high.
    hooks->SetViewRect({10, 20, 410, 320});
    CFiredCounter resized(editor->GetSizeChangedEvent());

    EXPECT_TRUE(editor->Open(&parentWindow));

    EXPECT_EQ(editor->GetSize(), Core::C2DSize(400, 300));
    EXPECT_EQ(resized.count, 1);
    EXPECT_EQ(hooks->GetAttachedParent(), &parentWindow);
    EXPECT_EQ(hooks->GetFrame(), static_cast<ABI::IPlugFrame*>(editor.Get()));

    // Closing takes the size back to 0 x 0, which is the second change and so the second event.
    editor->Close();
    EXPECT_EQ(hooks->CountCalls("view.removed"), 1);
    EXPECT_EQ(hooks->GetAttachedParent(), nullptr);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
    EXPECT_EQ(resized.count, 2);
}

TEST_F(CVST3EditorAdapterTest, AViewWithoutTheWindowTypeIsNotTouched)
{
    // The module's view takes "HWND"; this one takes no window type.
    struct RefusingView : TVST3Object<ABI::IPlugView>
    {
        // Counts the calls that must not happen. They would succeed if made, so a failed Open can
        // come from the type check alone.
        int calls = 0;
        ABI::tresult isPlatformTypeSupported(ABI::FIDString) override { return ABI::kResultFalse; }
        ABI::tresult attached(void*, ABI::FIDString) override { return ++calls, ABI::kResultOk; }
        ABI::tresult removed() override { return ++calls, ABI::kResultOk; }
        ABI::tresult onSize(ABI::ViewRect*) override { return ++calls, ABI::kResultOk; }
        ABI::tresult getSize(ABI::ViewRect*) override { return ++calls, ABI::kResultOk; }
        ABI::tresult setFrame(ABI::IPlugFrame*) override { return ABI::kResultOk; }
    };
    auto refusing = TVST3Ptr<RefusingView>::Adopt(new RefusingView);
    auto adapter = TVST3Ptr<CVST3EditorAdapter>::Adopt(new CVST3EditorAdapter(refusing.Get()));

    EXPECT_FALSE(adapter->Open(&parentWindow));
    EXPECT_EQ(refusing->calls, 0);
}

TEST_F(CVST3EditorAdapterTest, ResizeRequestsFollowOnlyItsOwnView)
{
    CFiredCounter resized(editor->GetSizeChangedEvent());
    // The editor has not been opened, yet the request arrives, so the view already has its frame
    // after construction.
    EXPECT_EQ(hooks->ResizeView({0, 0, 640, 480}), ABI::kResultOk);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(640, 480));

    auto other = TVST3Ptr<ABI::IPlugView>::Adopt(controller->createView("editor"));
    ABI::ViewRect rect{0, 0, 10, 10};
    EXPECT_EQ(editor->resizeView(other.Get(), &rect), ABI::kInvalidArgument);
    EXPECT_EQ(editor->resizeView(view.Get(), nullptr), ABI::kInvalidArgument);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(640, 480));
    EXPECT_EQ(resized.count, 1);
}

TEST_F(CVST3EditorAdapterTest, NonsenseSizesAreHeldToTheWindowRange)
{
    // Width is right minus left and is held to 0..16384: 50 - 100 = -50 gives 0, and 20000 gives
    // 16384. The third row spans 4294967295, more than a 32-bit int holds, so a plain int
    // subtraction would overflow. The rows share one editor, so the last one must bring 16384 x 10
    // back to 0 x 0.
    const struct
    {
        ABI::ViewRect rect;
        Core::C2DSize size;
    } cases[] = {
        {{100, 100, 50, 40}, {0, 0}},
        {{0, 0, 20000, 300}, {16384, 300}},
        {{-2147483647 - 1, 0, 2147483647, 10}, {16384, 10}},
        {{5, 5, 5, 5}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        auto rect = c.rect;
        editor->resizeView(view.Get(), &rect);
        EXPECT_EQ(editor->GetSize(), c.size) << c.rect.left << " " << c.rect.right;
    }
}

TEST_F(CVST3EditorAdapterTest, ClosingANeverOpenedEditorFiresOnlyForASize)
{
    CFiredCounter resized(editor->GetSizeChangedEvent());
    editor->Close();
    EXPECT_EQ(resized.count, 0);

    // One event comes from the resize to 30 x 40 and one from the close back to 0 x 0. The view
    // was never attached, so it must not be told that it was removed.
    hooks->ResizeView({0, 0, 30, 40});
    editor->Close();
    EXPECT_EQ(resized.count, 2);
    EXPECT_EQ(hooks->CountCalls("view.removed"), 0);
}

TEST_F(CVST3EditorAdapterTest, AFailedSizeKeepsTheSize)
{
    hooks->ResizeView({0, 0, 30, 40});
    // Open goes on when getSize fails and leaves the earlier 30 x 40 in place.
    hooks->SetGetSizeFails(true);
    EXPECT_TRUE(editor->Open(&parentWindow));
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(30, 40));
}

TEST_F(CVST3EditorAdapterTest, DetachUnhooksTheView)
{
    hooks->SetViewRect({0, 0, 100, 100});
    ASSERT_TRUE(editor->Open(&parentWindow));
    editor->Detach();

    EXPECT_EQ(hooks->GetFrame(), nullptr);
    EXPECT_EQ(hooks->GetAttachedParent(), nullptr);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
    EXPECT_FALSE(editor->Open(&parentWindow));
    ABI::ViewRect rect{0, 0, 10, 10};
    // With its view gone the adapter must still refuse a null view, which a bare pointer
    // comparison would take for its own.
    EXPECT_EQ(editor->resizeView(nullptr, &rect), ABI::kInvalidArgument);
}

TEST_F(CVST3EditorAdapterTest, AnswersTheFrameAndFUnknown)
{
    void* object = nullptr;
    ASSERT_EQ(editor->queryInterface(ABI::IPlugFrame::iid, &object), ABI::kResultOk);
    EXPECT_EQ(object, static_cast<ABI::IPlugFrame*>(editor.Get()));
    EXPECT_EQ(editor->release(), 1u);
    ASSERT_EQ(editor->queryInterface(ABI::FUnknown::iid, &object), ABI::kResultOk);
    EXPECT_EQ(editor->release(), 1u);
    EXPECT_EQ(editor->queryInterface(ABI::IPlugView::iid, &object), ABI::kNoInterface);
    EXPECT_EQ(object, nullptr);
}

} // namespace
} // namespace Morvo::Audio::VST3Host
