// The generic editor over a real Linux VST 2 plug-in from Debian's packages,
// which has no editor of its own.

#include "LoadPluginEditorTestSupport.h"

#include "../../support/TempFolder.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"

#include <filesystem>

// Leaks inside the third-party module are its own; every other leak still
// fails. Visible, or the sanitizer runtime does not find it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by name and matches the pattern against module names, so the
    // file name must stay in step with kBitcrush.
    return "leak:MaBitcrush-vst.so\n";
}

namespace PluginHostUiTests
{
namespace
{

constexpr const char* kBitcrush = "/usr/lib/vst/MaBitcrush-vst.so";

using GenericEditorTest = EditorActionFixture;

TEST_F(GenericEditorTest, APluginWithoutEditorShowsTheGenericSkinWhoseControlsMoveItsParameters)
{
    // The package is optional on a test machine, so its absence skips the test and does not fail
    // it.
    if (!std::filesystem::exists(kBitcrush))
        GTEST_SKIP() << kBitcrush << " is not installed";
    TestSupport::TempFolder folder("vandrel-generic");
    // The skin holds one 120 x 60 control, and the window's client size is later expected to be
    // just that.
    const std::string skin = folder.Write(
        "generic.xml", "<SKIN><INVISIBLE_PARAM_TOGGLE_SWITCH param_id=\"dsp.input0\" width=\"120\" "
                       "height=\"60\"/></SKIN>");
    Attributes attributes = EditorAttributes();
    attributes.emplace_back("generic_editor_skin_path", skin);
    CLoadAudioPluginAction& action = Make(attributes);
    {
        // The local value ends with this block, so what follows reads the plug-in back through the
        // property.
        Morvo::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(kBitcrush, 0));
        Property("dsp.input_property3").SetValue(value);
    }
    ASSERT_TRUE(action.IsPluginLoaded());
    const auto* value = dynamic_cast<const Morvo::Audio::PluginHost::IAudioPluginPropertyValue*>(
        Property("dsp.input_property3")
            .GetValue()
            .GetInterface(Morvo::Audio::PluginHost::IAudioPluginPropertyValue::InterfaceId));
    Morvo::Audio::Plugin::IAudioPlugin* plugin = value->GetPlugin()->GetValue();
    // Precondition of the whole test: with an editor of its own the plug-in would not need the
    // generic skin.
    ASSERT_EQ(plugin->GetEditor(), nullptr);

    Show(true);
    Morvo::Audio::PluginHost::CPluginEditorWindow* window = action.GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsCreated());
    EXPECT_EQ(window->GetClientSize(), Morvo::Core::C2DSize(120, 60));

    // Read from the plug-in's processor and not from the skin, so a change proves that the click
    // went all the way through.
    const Morvo::DataModel::ICaptureParam& first = plugin->GetProcessor()->GetConstParams().Get(0);
    const double before = first.GetValue();
    ws::test::Pointer(window->GetHandle()).move_to(ws::Point{20, 20}).click();
    session.pump();
    // Compares for change only, as the direction of the toggle depends on the value the plug-in
    // starts with.
    EXPECT_NE(first.GetValue(), before);

    Show(false);
    // Hiding takes away the native window; the window object stays, so the pointer can still be
    // used.
    EXPECT_FALSE(window->IsCreated());
}

} // namespace
} // namespace PluginHostUiTests
