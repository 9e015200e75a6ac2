/*
 * Checks how nested skin elements build up a text style: size arithmetic, inheritance, scope
 * closing and the reset to the default GUI font. Two test tags push a style from their attributes
 * and at once record what the handler now reports, and their close callback ends the scope.
 * Records are made on opening, so a parent comes before its children and a sibling after the whole
 * subtree before it. The tests index the records in that order.
 */
#include "ElementsTestSupport.h"

#include "graphics/resources/CFontManager.h"
#include "graphics/resources/IFontDescription.h"

namespace ElementsTest
{
namespace
{

// What one element saw of its own text style.
struct SeenStyle
{
    std::string face;
    int size = 0;
    // 0 in the tests that leave the mode alone, 1 after font_size_mode="character".
    int mode = 0;
    int weight = 0;
    // The numbers checked below are 0 for default, 1 for anti_alias, 2 for cleartype and 3 for
    // best.
    int quality = 0;
    bool italic = false;
    bool underline = false;
    Morvo::AppEngine::SColor color;
    double escapement = 0;
};

// "P" opens a text-style scope, "R" one reset to the default GUI font;
// both record the style they end up with.
struct TextStyleTest : ElementsFixture
{
    TextStyleTest()
    {
        for (const char* name : {"P", "R"})
        {
            // Both tags share one callback and differ only in this flag, which is captured by
            // value because it ends with each loop step.
            const bool reset = name[0] == 'R';
            skin.DefineWithClose(
                name,
                [this, reset](const IConstNamedAttributes& attributes)
                {
                    CSkinUIElementsHandler& handler = *skin.handler;
                    // The push must come before the reads, since the getters report the innermost
                    // open scope. Read earlier, they would give the parent's style.
                    handler.PushTextStyle(attributes, reset);
                    const Morvo::Graphics::IFontDescription& d = handler.GetCurrentFont().GetDescription();
                    // The values are matched to SeenStyle by position, so its fields and this list
                    // must be kept in the same order.
                    seen.push_back({d.GetFaceName(), d.GetSize(), handler.GetCurrentFontSizeMode(),
                                    d.GetWeight(), d.GetQuality(), d.GetItalic(), d.GetUnderline(),
                                    handler.GetCurrentTextColor(), handler.GetCurrentEscapement()});
                    return true;
                },
                &CSkinUIElementsHandler::OnScopeClose);
        }
    }
    // Sizes in opening order, so one comparison covers a whole skin and also proves how many
    // elements were seen.
    std::vector<int> Sizes() const
    {
        std::vector<int> sizes;
        for (const SeenStyle& style : seen)
            sizes.push_back(style.size);
        return sizes;
    }

    SkinHarness skin;
    std::vector<SeenStyle> seen;
};

TEST_F(TextStyleTest, SizesAreRelativePercentOrAbsoluteAndStayWithinBounds)
{
    ASSERT_TRUE(skin.Parse("<SKIN><P font_size=\"10\">"
                           "<P font_size=\"+4\"/><P font_size=\"-20\"/><P font_size=\"150%\"/>"
                           "<P font_size=\"12\"/><P font_size=\"big\" font_height=\"9\"/>"
                           "<P font_size=\"+2147483647\"/><P font_size=\"2147483647%\"/>"
                           "<P font_size=\"99999999999999999999\"/><P font_height=\"none\"/>"
                           "</P></SKIN>"));
    // Against the parent's 10: +4 gives 14, -20 would give -10 and is raised to 0, 150% gives 15,
    // and a plain 12 replaces it. "big" is no size, so font_height 9 is used. The three huge
    // values end at 1000 instead of overflowing, and "none" leaves the inherited 10.
    EXPECT_EQ(Sizes(), (std::vector<int>{10, 14, 0, 15, 12, 9, 1000, 1000, 1000, 10}));
    // Bad words and out-of-range sizes are handled silently; this is the same message list that
    // the mixing test reads its warning from.
    EXPECT_TRUE(skin.Messages(1).empty());
}

TEST_F(TextStyleTest, MixingSizeModesWarnsOnceAndTheModeIsInherited)
{
    // The skin is parsed from a real file because the expected warning starts with the file's
    // path.
    TempFolder folder;
    const std::string path = folder.Write(
        "skin.xml", "<SKIN><P font_size=\"10\"><P font_size_mode=\"character\" font_size=\"120%\"><P/></P>"
                    "<P font_size=\"+1\"/></P></SKIN>");
    ASSERT_TRUE(skin.ParseFile(path));
    // Just one element warns: it sets 120% in a mode other than its parent's. The inner P has no
    // size of its own, and the +1 element is back in the parent's mode, so neither adds a message.
    EXPECT_EQ(skin.Messages(1),
              Texts{path + " font_size=120%: mixing font size modes may result in unexpected font size"});
    ASSERT_EQ(seen.size(), 4u);
    // 120% of the parent's 10 is 12, so the percentage is still taken from the inherited number
    // although the mode changed.
    EXPECT_EQ(seen[1].size, 12);
    EXPECT_EQ(seen[1].mode, 1);
    EXPECT_EQ(seen[2].mode, 1) << "a child without a size keeps the mode";
    EXPECT_EQ(seen[3].mode, 0);
}

TEST_F(TextStyleTest, AChildInheritsTheStyleAndASiblingDoesNot)
{
    ASSERT_TRUE(
        skin.Parse("<SKIN><P font_face=\"Serif\" font_weight=\"bold\" font_style=\"italic\" "
                   "text_decoration=\"underline\" font_quality=\"no_anti_alias\" text_color=\"#102030\" "
                   "font_escapement=\"45\"><P font_weight=\"heavy\" font_quality=\"best\"/></P>"
                   "<P/></SKIN>"));
    ASSERT_EQ(seen.size(), 3u);
    const SeenStyle& child = seen[1];
    // The child sets just weight and quality, so face, italic, underline, colour and escapement
    // can only have come from its parent.
    EXPECT_EQ(child.face, "Serif");
    EXPECT_EQ(child.weight, 700);
    // "best" replaces the parent's no_anti_alias, showing that an attribute of the child's own
    // wins over the inherited one.
    EXPECT_EQ(child.quality, 3);
    EXPECT_TRUE(child.italic);
    EXPECT_TRUE(child.underline);
    EXPECT_EQ(child.color, (Morvo::AppEngine::SColor{0x10, 0x20, 0x30}));
    EXPECT_EQ(child.escapement, 45.0);

    // Opened after the first P has closed, so it shows that closing a scope restores the earlier
    // style: weight is back at 400 and the face is the handler's default.
    const SeenStyle& sibling = seen[2];
    const auto& defaults = skin.handler->GetDefaults();
    EXPECT_EQ(sibling.face, defaults.font.GetDescription().GetFaceName());
    EXPECT_EQ(sibling.weight, 400);
    EXPECT_FALSE(sibling.italic);
    EXPECT_FALSE(sibling.underline);
    EXPECT_EQ(sibling.color, Morvo::AppEngine::SColor{});
    EXPECT_EQ(sibling.escapement, 0.0);
}

TEST_F(TextStyleTest, WordsChangeOnlyWhatTheyName)
{
    ASSERT_TRUE(
        skin.Parse("<SKIN><P font_weight=\"bold\" font_style=\"italic\" text_decoration=\"underline\">"
                   "<P font_weight=\"normal\" font_style=\"normal\" text_decoration=\"none\" "
                   "font_quality=\"cleartype\"/><P font_quality=\"anti_alias\"/>"
                   "<P font_quality=\"default\"/></P></SKIN>"));
    ASSERT_EQ(seen.size(), 4u);
    // "normal" and "none" are real values that switch off what the parent turned on. Leaving the
    // attributes out would have kept bold, italic and underline.
    EXPECT_EQ(seen[1].weight, 400);
    EXPECT_FALSE(seen[1].italic);
    EXPECT_FALSE(seen[1].underline);
    EXPECT_EQ(seen[1].quality, 2);
    EXPECT_EQ(seen[2].quality, 1);
    EXPECT_EQ(seen[3].quality, 0);
}

TEST_F(TextStyleTest, AResetScopeStartsFromTheDefaultGUIFont)
{
    ASSERT_TRUE(skin.Parse("<SKIN><P font_face=\"Serif\" font_size=\"30\" text_color=\"#FF0000\">"
                           "<R/><R font_size=\"+1\"/></P></SKIN>"));
    // Expected values are read from the default font itself, because its face and size can differ
    // between systems.
    const Morvo::Graphics::IFontDescription& system = Morvo::Graphics::GetDefaultFontDescription();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].face, system.GetFaceName());
    EXPECT_EQ(seen[1].size, system.GetSize());
    // The +1 is counted from the default font's size and not from the parent's 30, so the reset
    // happens before the element's own attributes are applied.
    EXPECT_EQ(seen[2].size, system.GetSize() + 1);
    EXPECT_EQ(seen[1].color, (Morvo::AppEngine::SColor{255, 0, 0})) << "only the font is reset";
}

} // namespace
} // namespace ElementsTest
