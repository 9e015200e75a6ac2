/*
 * These tests check how an editor adapter turns open, close and idle calls into dispatcher opcodes
 * for a fake plug-in, and how the size it reports follows the plug-in's rectangle or its resize
 * requests. SetUp loads an effect with an editor and publishes the adapter through the editor
 * pointer, by which the plug-in's calls to the host reach it. That pointer has to be cleared
 * before the adapter it names is destroyed.
 */
#include "TestFxHost.h"

#include <memory>

namespace Vst2Tests
{
namespace
{

using Morvo::Audio::VSTHost::CVSTEditorAdapter;
using Morvo::Core::C2DSize;

class CVSTEditorAdapterTest : public CTestFxHost
{
protected:
    void SetUp() override
    {
        CTestFxHost::SetUp();
        fx.testfx_set_flags(Abi::effFlagsHasEditor | Abi::effFlagsCanReplacing);
        // The edges come as top, left, bottom, right, so this is 400 wide and 300 high. A last
        // argument of 0 makes the plug-in give no rectangle.
        fx.testfx_set_editor_rect(0, 0, 300, 400, 1);
        ASSERT_NE(Load(), nullptr);
        adapter = std::make_unique<CVSTEditorAdapter>(effect, true);
        editor = adapter.get();
        adapter->GetSizeChangedEvent()->AddListener(sized);
    }

    void TearDown() override
    {
        // Cleared first so that a host call made while the adapter closes its editor cannot reach
        // a half-destroyed object.
        editor = nullptr;
        adapter.reset();
        CTestFxHost::TearDown();
    }

    // The dispatcher opcodes received, in order, without the rectangle asks.
    std::vector<int> EditorCalls() const
    {
        // Rectangle asks also come from size polling; without them a test can compare the exact
        // order of the other calls.
        std::vector<int> opcodes;
        for (const TestFxCall& call : fx.Calls(kTestFxDispatcher))
            if (call.opcode != Abi::effEditGetRect)
                opcodes.push_back(call.opcode);
        return opcodes;
    }

    void* const parent = reinterpret_cast<void*>(0x1234);
    // Declared before sized and so destroyed after it; TearDown resets it while the listener still
    // exists.
    std::unique_ptr<CVSTEditorAdapter> adapter;
    CCountingListener sized;
};

TEST_F(CVSTEditorAdapterTest, OpenTakesTheRectangleAndTheParent)
{
    EXPECT_TRUE(adapter->Open(parent));
    EXPECT_EQ(adapter->GetSize(), C2DSize(400, 300));
    EXPECT_EQ(sized.count, 1);
    const auto opens = fx.Calls(kTestFxDispatcher, Abi::effEditOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].ptr, reinterpret_cast<intptr_t>(parent));
}

// Opening an open editor closes it first, so the plug-in never gets two opens in a row. Only the
// first Close sends an opcode, sets the size to 0 x 0 and raises the size event.
TEST_F(CVSTEditorAdapterTest, OpenTwiceClosesFirstAndCloseTwiceSendsOnce)
{
    adapter->Open(parent);
    adapter->Open(parent);
    EXPECT_EQ(EditorCalls(), (std::vector<int>{Abi::effEditOpen, Abi::effEditClose, Abi::effEditOpen}));
    sized.count = 0;
    fx.testfx_log_clear();
    adapter->Close();
    EXPECT_EQ(adapter->GetSize(), C2DSize(0, 0));
    EXPECT_EQ(sized.count, 1);
    adapter->Close();
    EXPECT_EQ(sized.count, 1);
    EXPECT_EQ(EditorCalls(), (std::vector<int>{Abi::effEditClose}));
}

// Headless there is no native window to hand over: nothing opens, and the
// size the plug-in gave is taken back.
TEST_F(CVSTEditorAdapterTest, AnEditorNeedingANativeParentDoesNotOpenHeadless)
{
    editor = nullptr;
    // With false the adapter does not accept an opaque pointer as parent, and Open fails before
    // anything is sent to the plug-in.
    adapter = std::make_unique<CVSTEditorAdapter>(effect, false);
    EXPECT_FALSE(adapter->TakesOpaqueParent());
    EXPECT_FALSE(adapter->CanOpen());
    fx.testfx_log_clear();
    EXPECT_FALSE(adapter->Open(parent));
    EXPECT_FALSE(adapter->IsOpen());
    EXPECT_EQ(adapter->GetNativeChild(), 0u);
    adapter->Close();
    EXPECT_EQ(adapter->GetSize(), C2DSize(0, 0));
    EXPECT_TRUE(EditorCalls().empty());
    // The window's idle timer may still run: the plug-in idles, its editor
    // is never asked to.
    adapter->Idle();
    EXPECT_EQ(EditorCalls(), (std::vector<int>{Abi::effIdle}));
}

// Each Idle reads the rectangle again until the plug-in asks whether the host can do "sizeWindow".
// From then on the plug-in is expected to announce its sizes, and the 50 x 50 rectangle is never
// read.
TEST_F(CVSTEditorAdapterTest, IdlePollsUntilThePluginAnnouncesItsSize)
{
    adapter->Open(parent);
    fx.testfx_set_editor_rect(0, 0, 200, 100, 1);
    fx.testfx_log_clear();
    adapter->Idle();
    EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effIdle).size(), 1u);
    EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effEditIdle).size(), 1u);
    EXPECT_EQ(adapter->GetSize(), C2DSize(100, 200));

    EXPECT_EQ(fx.testfx_host_can_do("sizeWindow"), 1);
    fx.testfx_set_editor_rect(0, 0, 50, 50, 1);
    fx.testfx_log_clear();
    adapter->Idle();
    EXPECT_TRUE(fx.Calls(kTestFxDispatcher, Abi::effEditGetRect).empty());
    EXPECT_EQ(adapter->GetSize(), C2DSize(100, 200));
    fx.testfx_size_window(640, 480);
    EXPECT_EQ(adapter->GetSize(), C2DSize(640, 480));
}

TEST_F(CVSTEditorAdapterTest, SizesAreHeldToTheLimits)
{
    struct Case
    {
        int top, left, bottom, right;
        C2DSize size;
    };
    // Width and height are each held to 0 to 16384. Swapped edges give -300 and -400, which become
    // 0; the full 16-bit range gives 65535, which becomes 16384; equal edges give 0 wherever they
    // lie.
    const Case cases[] = {
        {0, 0, 300, 400, C2DSize(400, 300)},
        {300, 400, 0, 0, C2DSize(0, 0)},
        {-32768, -32768, 32767, 32767, C2DSize(16384, 16384)},
        {10, 20, 10, 20, C2DSize(0, 0)},
    };
    for (const Case& c : cases)
    {
        fx.testfx_set_editor_rect(c.top, c.left, c.bottom, c.right, 1);
        adapter->Open(parent);
        EXPECT_EQ(adapter->GetSize(), c.size) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
    }
    // Sizes sent by the plug-in meet the same limits: a width of -5 becomes 0 and a height of
    // 100000 becomes 16384.
    adapter->StopSizePolling();
    fx.testfx_size_window(-5, 100000);
    EXPECT_EQ(adapter->GetSize(), C2DSize(0, 16384));
}

TEST_F(CVSTEditorAdapterTest, NoRectangleKeepsTheSize)
{
    adapter->Open(parent);
    fx.testfx_set_editor_rect(0, 0, 0, 0, 0);
    // A polling Idle that gets no rectangle keeps the last size and raises no event.
    sized.count = 0;
    adapter->Idle();
    EXPECT_EQ(adapter->GetSize(), C2DSize(400, 300));
    EXPECT_EQ(sized.count, 0);
    // Opened without any rectangle, the size stays 0 x 0.
    adapter->Open(parent);
    // Opening again closes first, which drops 400 x 300, and no rectangle comes to replace it.
    EXPECT_EQ(adapter->GetSize(), C2DSize(0, 0));
}

// Destroying the adapter with its editor open still sends the close, once.
TEST_F(CVSTEditorAdapterTest, TearDownClosesTheEditor)
{
    adapter->Open(parent);
    fx.testfx_log_clear();
    editor = nullptr;
    adapter.reset();
    EXPECT_EQ(EditorCalls(), (std::vector<int>{Abi::effEditClose}));
}

} // namespace
} // namespace Vst2Tests
