/*
 * Checks the helper that keeps a plug-in editor in a hidden window until the host supplies a port.
 * All helpers use one window class, which is registered while at least one helper lives, and
 * asking for the rectangle opens the editor in the hidden window so that its size can be read. The
 * last test pins the byte layout of the token that carries a window size request to the host. No
 * test passes a process, so the helper has to cope with a null one while it is detached.
 */
#include "hosts/rtas/CRTASPluginViewHelper.h"
#include "core/events/CEventProvider.h"
#include "core/system/CModuleFile.h"
#include "plugin/object/IPluginGUI.h"
#include "ws/codes.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <cstring>

using MorvoExt::RTASPlugin::CRTASPluginViewHelper;

namespace
{

// Records what the helper asks of the editor.
class CViewEditor : public Morvo::Audio::Plugin::IPluginGUI
{
public:
    void SetPlugin(Morvo::Audio::Plugin::IPluginGUIConnections*) override {}
    bool Open(NativeWindow parent) override
    {
        openedIn = parent;
        // Opening succeeds only with a real parent, so a helper that passed no window would be
        // told of the failure.
        return parent != nullptr;
    }
    void Close() override { ++closes; }
    void Show(bool) override {}
    void SetPosition(const Morvo::Core::C2DRectangle&) override {}
    void Redraw() override {}
    // Width and height differ so that a swap of the two would show up in the rectangle.
    Morvo::Core::C2DSize GetSize() const override { return {300, 200}; }
    const char* GetText() const override { return ""; }
    NativeWindow GetWindowHandle() const override { return nullptr; }
    // The three event getters share one provider; the tests fire it only as a size change.
    Morvo::Core::IEventProvider* GetSizeChangedEvent() override { return &sizeChanged; }
    Morvo::Core::IEventProvider* GetStateChangedEvent() override { return &sizeChanged; }
    double GetOpacity() const override { return 1.0; }
    Morvo::Core::IEventProvider* GetSkinEvent() override { return &sizeChanged; }
    void DisableSkin() override {}
    void EnableSkin() override {}
    void BeginStateLoad() override {}
    void EndStateLoad() override {}
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

    NativeWindow openedIn = nullptr;
    int closes = 0;
    Morvo::Core::CEventProvider sizeChanged;
};

// Tells whether the class is registered: creating a window of it works only then, and a null
// result means the class is gone. A window that does come back belongs to the caller, who has to
// destroy it.
ws::WindowId WindowOfHelperClass()
{
    ws::CreateParams params;
    params.class_name = CRTASPluginViewHelper::GetClassName();
    // The cast picks the constructor that takes an address; the class belongs to a module, so the
    // same handle is needed to find it.
    params.module = Morvo::System::CModuleFile(static_cast<const void*>(nullptr)).GetHandle();
    return ws::create_window(params);
}

TEST(CRTASPluginViewHelperTest, TheHiddenWindowIsASmallUntitledDummyOfAModuleScopedClass)
{
    CViewEditor editor;
    CRTASPluginViewHelper helper(&editor, nullptr);
    const ws::WindowId hidden = helper.GetHiddenWindow();
    ASSERT_TRUE(ws::is_window(hidden));
    EXPECT_EQ(ws::text(hidden), "Dummy");
    EXPECT_EQ(ws::style(hidden), 0u);
    EXPECT_FALSE(ws::is_visible(hidden));
    const ws::Rect r = ws::window_rect(hidden);
    EXPECT_EQ(r.right - r.left, 10);
    EXPECT_EQ(r.bottom - r.top, 10);
    const std::string name = CRTASPluginViewHelper::GetClassName();
    EXPECT_NE(name.find("::_DummyRTASPluginViewHelperWindowClass64_"), std::string::npos);
    // The handle in front keeps the names apart when several modules in one process register the
    // class.
    EXPECT_EQ(name.rfind("0x", 0), 0u) << "the module handle comes first";
}

TEST(CRTASPluginViewHelperTest, HelpersShareOneClassThatGoesWithTheLastOfThem)
{
    CViewEditor editor;
    auto first = std::make_unique<CRTASPluginViewHelper>(&editor, nullptr);
    auto second = std::make_unique<CRTASPluginViewHelper>(&editor, nullptr);
    ASSERT_TRUE(ws::is_window(first->GetHiddenWindow()));
    ASSERT_TRUE(ws::is_window(second->GetHiddenWindow()));
    // Destroying one helper may take away only its own window, not the class the other still uses.
    first.reset();
    EXPECT_TRUE(ws::is_window(second->GetHiddenWindow()));
    const ws::WindowId another = WindowOfHelperClass();
    EXPECT_NE(another, nullptr) << "the class stays while a helper lives";
    // The probe window goes before the last helper does, so that no window of the class is left
    // when it is unregistered.
    ws::destroy_window(another);
    second.reset();
    EXPECT_EQ(WindowOfHelperClass(), nullptr) << "the last helper unregisters the class";
}

TEST(CRTASPluginViewHelperTest, TheRectangleOpensTheEditorInTheHiddenWindowAndAPortWithoutWindowClosesIt)
{
    CViewEditor editor;
    CRTASPluginViewHelper helper(&editor, nullptr);
    // Starts with ones so that the zeros expected for top and left must have been written by the
    // call.
    RTASKit::SRect16 rect{1, 1, 1, 1};
    // The size is known only from an opened editor, so this call opens it in the hidden window.
    // The 300 x 200 size then becomes right = 300 and bottom = 200.
    helper.GetRect(rect);
    EXPECT_EQ(editor.openedIn, helper.GetHiddenWindow());
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 200);
    EXPECT_EQ(rect.right, 300);
    // Being open in the hidden window does not count as attached; that takes a port with a window.
    EXPECT_FALSE(helper.IsAttached());
    // Without a host table the port has no window: the editor is closed.
    helper.SetPort(1);
    EXPECT_EQ(editor.closes, 1);
    EXPECT_FALSE(helper.IsAttached());
    // Detached, a size change tells nobody (and needs no process).
    editor.sizeChanged.Notify();
}

TEST(CRTASPluginViewHelperTest, TheWindowSizeTokenHasTheHostsLayout)
{
    const RTASKit::SHostToken token = MorvoExt::RTASPlugin::MakeRTASWindowSizeToken(0x01020304u);
    // Reads through memcpy because the token is a plain byte array and the offsets carry no
    // alignment promise. The value comes back in the machine's own byte order, the same way it was
    // stored.
    const auto u32 = [&](size_t at)
    {
        uint32_t value;
        std::memcpy(&value, token.bytes + at, sizeof value);
        return value;
    };
    EXPECT_EQ(u32(0), 0x01020304u);
    // The argument appears twice, at the start and again after the four character codes.
    EXPECT_EQ(u32(20), 0x01020304u);
    // Each code has its first letter in the highest byte, so the codes are compared as numbers and
    // not as text in memory.
    EXPECT_EQ(u32(4), uint32_t('S') << 24 | uint32_t('E') << 16 | uint32_t('T') << 8 | uint32_t('V'));
    EXPECT_EQ(u32(8), uint32_t('W') << 24 | uint32_t('N') << 16 | uint32_t('R') << 8 | uint32_t('S'));
    EXPECT_EQ(u32(12), uint32_t('D') << 24 | uint32_t('G') << 16 | uint32_t('D') << 8 | uint32_t('N'));
    EXPECT_EQ(u32(16), uint32_t('P') << 24 | uint32_t('r') << 16 | uint32_t('o') << 8 | uint32_t('c'));
    EXPECT_EQ(u32(24), 0u);
    EXPECT_EQ(u32(28), 0u);
    uint16_t kind;
    std::memcpy(&kind, token.bytes + 36, sizeof kind);
    // This field is only 16 bits wide, so reading it with the 32-bit helper would take in two
    // bytes that are not part of it.
    EXPECT_EQ(kind, 38);
}

} // namespace
