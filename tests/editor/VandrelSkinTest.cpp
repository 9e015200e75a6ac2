#include "../support/TempFolder.h"

#include "editor/CAudioPluginSkinGUI.h"

#include "effect/product/VandrelHooks.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternalsBase.h"
#include "plugin/object/ProductPluginHooks.h"
#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/TAudioPluginConfig.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include "ws/codes.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Morvo::Audio::Plugin::CAudioPluginSkinGUI;

std::string GlobalSkinOf(Morvo::Audio::Plugin::CAudioPluginDefaultSettings& settings)
{
    char* text = nullptr;
    settings.GetSkinFile(&text);
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// The product's skin against the real plug-in: the in-process plug-in
// object over the effect with the product's options and the skin editor,
// under a fresh profile whose data folder is a copy of the build's. The
// strict session fails a test on any box it did not expect, so a load that
// reports an error or a warning fails.
struct VandrelSkinTest : testing::Test
{
    VandrelSkinTest()
        : data(folder.path + "/lib/Vandrel data"),
          config((folder.path + "/lib/Vandrel.so").c_str(), (folder.path + "/config").c_str(),
                 (folder.path + "/Documents").c_str())
    {
        fs::create_directories(data);
        fs::copy(VANDREL_PLUGIN_DATA, data, fs::copy_options::recursive);
        host = ws::test::make_host_window(ws::Rect{0, 0, 1280, 800});
    }
    ~VandrelSkinTest() override
    {
        if (plugin)
            plugin->GetEditor()->Close();
        plugin.reset();
    }

    // The plug-in with its editor, opened into the host window.
    bool Open()
    {
        Morvo::Audio::Plugin::CAudioPluginDescriptor descriptor;
        descriptor.effect = PluginsFilters::VandrelHooks::CreateEffect();
        descriptor.productInfo = PluginsFilters::VandrelHooks::GetProductInfo();
        descriptor.options = PluginsFilters::VandrelHooks::GetOptions();
        editor = new CAudioPluginSkinGUI();
        descriptor.editor = editor;
        plugin = std::make_unique<Morvo::Audio::Plugin::CAudioPluginFromCore>(
            "vandrel-skin", descriptor,
            new Morvo::Audio::Plugin::CAudioPluginInternalsBase(descriptor, &config));
        return plugin->GetEditor()->Open(host);
    }

    ws::test::Session session;
    TestSupport::TempFolder folder{"vandrel-skin"};
    std::string data;
    Morvo::Audio::Plugin::TAudioPluginConfig<Morvo::Audio::Plugin::CAudioPluginDllFilePaths> config;
    ws::WindowId host = nullptr;
    CAudioPluginSkinGUI* editor = nullptr;
    std::unique_ptr<Morvo::Audio::Plugin::CAudioPluginFromCore> plugin;
};

TEST_F(VandrelSkinTest, AFreshProfileOpensTheProductSkinWithAControlForEveryInput)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(fs::path(editor->GetSkinFilePath()), fs::path(data) / "Skins" / "Vandrel.xml");
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_EQ(editor->GetSize(), Morvo::Core::C2DSize(1200, 720));

    const Morvo::AppEngine::ISkinModelExposure* exposure =
        editor->GetSkinWidget().GetSkinUI().GetSkinModel().GetReferencedObjects();
    ASSERT_NE(exposure, nullptr);
    const int inputs = plugin->GetPluginObject().GetInputParamsInfo().GetCount();
    ASSERT_EQ(inputs, 89);
    for (int i = 0; i < inputs; ++i)
        EXPECT_TRUE(exposure->IsExposed(("dsp.input" + std::to_string(i)).c_str())) << i;
}

TEST_F(VandrelSkinTest, WithoutTheProductSkinTheFactoryDefaultBecomesTheGlobalSkin)
{
    fs::remove(fs::path(data) / "Skins" / "Vandrel.xml");
    session.responder().expect_message_box().caption("Error").answer(ws::answer::ok);
    session.responder().expect_file_open().cancel();

    ASSERT_TRUE(Open());
    const fs::path factory = fs::path(data) / "Skins" / "default.xml";
    EXPECT_EQ(fs::path(editor->GetSkinFilePath()), factory);
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_EQ(fs::path(GlobalSkinOf(config.GetDefaultSettings())), factory);
    ASSERT_EQ(session.responder().message_boxes().size(), 1U);
    EXPECT_EQ(session.responder().message_boxes()[0].text,
              "Could not load skin. Please choose a valid skin file or cancel.");
}

} // namespace
