/*
 * Checks that the product's hooks hand out editors from whatever factory is registered, and that
 * their options have fixed values. The factory is process-wide state, so the editor test clears it
 * before it starts and again when it is done.
 */
#include "object/PluginObjectFixtures.h"

#include "plugin/object/PluginEditorFactory.h"
#include "plugin/object/ProductPluginHooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace Hooks = PluginsFilters::VandrelHooks;
using namespace Morvo::Audio::Plugin;

namespace
{

// Counts factory calls, to show that one request makes one editor.
int made = 0;

IPluginGUI* MakeTestEditor()
{
    ++made;
    return new PluginTests::CFakeEditor();
}

} // namespace

TEST(ProductPluginHooksTest, EditorComesFromTheRegisteredFactoryOnly)
{
    SetPluginEditorFactory(nullptr);
    EXPECT_EQ(Hooks::CreateEditor(), nullptr);

    SetPluginEditorFactory(&MakeTestEditor);
    // The caller owns the editor it gets, hence the unique_ptr.
    const std::unique_ptr<IPluginGUI> first(Hooks::CreateEditor());
    const std::unique_ptr<IPluginGUI> second(Hooks::CreateEditor());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(made, 2);

    SetPluginEditorFactory(nullptr);
    EXPECT_EQ(Hooks::CreateEditor(), nullptr);
}

TEST(ProductPluginHooksTest, OptionsAreTheProducts)
{
    const CAudioPluginOptions options = Hooks::GetOptions();
    EXPECT_TRUE(options.saveState);
    // The undo depth is pinned along with the switches, so a changed default shows up here.
    EXPECT_EQ(options.undoHistorySize, 128);
    EXPECT_TRUE(options.adapterOption1);
    EXPECT_TRUE(options.adapterOption2);
    EXPECT_FALSE(options.adapterOption3);
    EXPECT_FALSE(options.adapterOption4);
    EXPECT_FALSE(options.customPropertiesOnGUIThread);
    EXPECT_FALSE(options.programChangesOnGUIThread);
}
