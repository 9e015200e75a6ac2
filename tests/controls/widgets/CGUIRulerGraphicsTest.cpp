/*
 * Checks where a ruler writes its number labels and when it redraws. RulerOnParam paints onto a
 * recording surface and turns the recorded text operations into labels in drawing order, so that
 * the tests can compare both texts and places. Labelling starts at the parameter's default, goes
 * up to the maximum and then from the default down to the minimum. The axis covers the size less
 * one, so for values 0 to 10 a width of 201 gives 200 / 10 = 20 pixels a step.
 */
#include "controls/widgets/CGUIRulerGraphics.h"
#include "controls/widgets/CGUIRuler.h"

#include "CurveWidgetsTestSupport.h"
#include "graphics/resources/CFontManager.h"
#include "graphics/resources/IFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace ControlsTests;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CGUIRuler;
using Morvo::DataModel::GUIWidgets::CGUIRulerGraphics;
using Morvo::DataModel::Objects::kParamInteger;

namespace
{

// Where one label was drawn: its text and the top-left corner of its box.
struct SLabel
{
    std::string text;
    int x, y;
};

// A ruler on an integer parameter, with its labels as drawn.
struct RulerOnParam
{
    RulerOnParam(double min, double max, double defaultValue, C2DSize size)
        : info(kParamInteger, min, max, defaultValue)
    {
        ruler.GetRulerGraphics().SetSize(size);
    }
    std::vector<SLabel> Paint()
    {
        // Without this the labels of an earlier call would be counted again.
        surface->Clear();
        ControlsTests::Paint(ruler.GetRulerGraphics(), *surface);
        std::vector<SLabel> labels;
        for (const Recording::SOp& op : surface->Select("text"))
            labels.push_back({op.text, int(op.deviceX), int(op.deviceY)});
        return labels;
    }

    // Must stay ahead of the ruler, whose initialiser uses it: members are initialised in order of
    // declaration.
    CParamInfo info;
    CGUIRuler ruler{info};
    std::unique_ptr<Recording> surface = Recording::Make(320, 240);
};

std::vector<std::string> Texts(const std::vector<SLabel>& labels)
{
    std::vector<std::string> texts;
    for (const SLabel& label : labels)
        texts.push_back(label.text);
    return texts;
}

// Each label's horizontal centre as the ruler computes it.
std::vector<int> Centres(const std::vector<SLabel>& labels)
{
    std::vector<int> centres;
    // Half the width is cut to whole pixels, which has to match the ruler's own rounding, or
    // labels of odd width would be off by one.
    for (const SLabel& label : labels)
        centres.push_back(label.x + LabelSize(label.text).width / 2);
    return centres;
}

// The ruler's text for each value ends in a space, which the expected strings must include.
std::vector<std::string> Numbers(std::initializer_list<int> values)
{
    std::vector<std::string> texts;
    for (int value : values)
        texts.push_back(std::to_string(value) + " ");
    return texts;
}

} // namespace

TEST(RulerGraphicsTest, HorizontalLabelsStartAtTheDefaultAndWalkOutwards)
{
    RulerOnParam r(0, 10, 0, C2DSize(201, 30));
    std::vector<SLabel> labels = r.Paint();
    EXPECT_EQ(Texts(labels), Numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Centres(labels), (std::vector<int>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}));
    for (const SLabel& label : labels)
        EXPECT_EQ(label.y, 0);

    // The new default counts at the next paint without any further call: 5 up to 10 first, then 4
    // down to 0.
    r.info.SetDefault(5);
    labels = r.Paint();
    EXPECT_EQ(Texts(labels), Numbers({5, 6, 7, 8, 9, 10, 4, 3, 2, 1, 0}));
    EXPECT_EQ(Centres(labels).front(), 100);

    r.info.SetDefault(0);
    // Margins of 10 leave 181 pixels and so 18 a step. Without centring, the computed place is the
    // label's left edge: 10, then 10 + 5 * 18 = 100, and 190 at the end.
    r.ruler.GetRulerGraphics().SetMargin(10);
    r.ruler.GetRulerGraphics().SetCenterLabels(false);
    labels = r.Paint();
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels.front().x, 10);
    EXPECT_EQ(labels[5].x, 100);
    EXPECT_EQ(labels.back().x, 190);
}

TEST(RulerGraphicsTest, VerticalLabelsRiseFromTheBottomInsideTheRightEdge)
{
    RulerOnParam r(0, 10, 0, C2DSize(60, 101));
    CGUIRulerGraphics& graphics = r.ruler.GetRulerGraphics();
    graphics.SetOrientation(1);
    graphics.SetCenterLabels(false);
    std::vector<SLabel> labels = r.Paint();
    ASSERT_EQ(labels.size(), 11u);
    // A height of 101 gives 10 pixels a step. Uncentred, value 0 has its top edge at 101, just
    // below the ruler's last row, and value 10 has it at 1.
    EXPECT_EQ(labels.front().y, 101);
    EXPECT_EQ(labels[1].y, 91);
    EXPECT_EQ(labels.back().y, 1);
    // Labels of different widths end at the same x, one short of the width of 60, so they are
    // aligned on the right.
    for (const SLabel& label : labels)
        EXPECT_EQ(label.x + LabelSize(label.text).width, 59) << label.text;

    graphics.SetCenterLabels(true);
    // Centring lifts the labels by half the text height, cut to whole pixels, and leaves their
    // spacing alone.
    const int half = LabelSize("0 ").height / 2;
    labels = r.Paint();
    EXPECT_EQ(labels.front().y, 101 - half);
    EXPECT_EQ(labels.back().y, 1 - half);
}

TEST(RulerGraphicsTest, AZoomedAxisLabelsTheWindowAndAHalfStepBeyond)
{
    RulerOnParam r(0, 10, 5, C2DSize(201, 30));
    // At zoom 2 a step takes 40 pixels instead of 20, and the offset of 0.5 keeps the default of 5
    // in the middle, at 100.
    r.ruler.GetConfig().SetZoom(2);
    r.ruler.GetConfig().SetZoomOffset(0.5);
    // Positions 0.5, 0.7, 0.9, about 1.1, then 0.3 and about 0.1.
    const std::vector<SLabel> labels = r.Paint();
    // A step is 0.2 of the window, so labels may lie up to 0.1 outside it: 8 at about 1.1 is still
    // drawn, at x 220, while 9 would be at 1.3.
    EXPECT_EQ(Texts(labels), Numbers({5, 6, 7, 8, 4, 3}));
    EXPECT_EQ(Centres(labels), (std::vector<int>{100, 140, 180, 220, 60, 20}));
}

TEST(RulerGraphicsTest, SkinNumbersCannotMakeAPaintUnbounded)
{
    RulerOnParam r(0, 1000000, 0, C2DSize(100, 30));
    r.info.SetType(Morvo::DataModel::Objects::kParamReal);
    // The number of labels has to be limited by the width, not by the number of positions: about
    // one for each of the 100 pixels, with two to spare.
    r.ruler.GetConfig().SetPositionsCount(INT_MAX);
    EXPECT_LE(r.Paint().size(), 102u) << "a label a pixel";

    r.ruler.GetConfig().SetPositionsCount(11);
    // Labelling starts at the default, which this zoom and offset put far from the window, so the
    // walk must not go on until it gets there.
    r.ruler.GetConfig().SetZoom(1e12);
    r.ruler.GetConfig().SetZoomOffset(-1e9);
    EXPECT_LE(r.Paint().size(), 2u) << "a default far outside the window";

    // No width leaves no place for a label, so nothing may be drawn.
    r.ruler.GetRulerGraphics().SetSize(C2DSize(0, 30));
    EXPECT_TRUE(r.Paint().empty());
}

TEST(RulerGraphicsTest, SettersRedrawOnChangeAndTheHeightFitsTheText)
{
    RulerOnParam r(0, 10, 0, C2DSize(201, 3));
    CGUIRulerGraphics& graphics = r.ruler.GetRulerGraphics();
    EXPECT_FALSE(r.ruler.IsMouseSensitive());
    // Attached after the size was set, so that this change is not counted.
    Invalidations redraws(graphics);
    // Each setter runs twice with the same value: the first call must redraw once and the second
    // not at all, which also requires that the value differs from the initial one.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"colour",
         [&]
         {
             graphics.SetColor({9, 9, 9});
         }},
        {"margin",
         [&]
         {
             graphics.SetMargin(4);
         }},
        {"centring",
         [&]
         {
             graphics.SetCenterLabels(false);
         }},
        {"orientation",
         [&]
         {
             graphics.SetOrientation(1);
         }},
    };
    for (const auto& [name, set] : setters)
    {
        set();
        EXPECT_EQ(redraws.Take(), 1) << name;
        set();
        // Relies on the earlier Take having reset the count, or the first redraw would show up
        // here again.
        EXPECT_EQ(redraws.Take(), 0) << name;
    }
    EXPECT_EQ(graphics.GetColor(), (Morvo::Graphics::CRGBColor{9, 9, 9}));
    std::unique_ptr<Morvo::Graphics::IFont> font(Morvo::Graphics::GetDefaultFont().Clone());
    graphics.SetFont(*font);
    EXPECT_EQ(redraws.Take(), 1);
    graphics.SetFont(*font);
    EXPECT_EQ(redraws.Take(), 1) << "a font always redraws";
    r.ruler.GetConfig().SetPositionsCount(3);
    EXPECT_EQ(redraws.Take(), 1) << "the configuration redraws";

    // The ruler was made 3 high; fitting changes this to the height of a label and keeps the width
    // of 201.
    graphics.FitHeightToText();
    EXPECT_EQ(graphics.GetSize(), C2DSize(201, LabelSize("0 ").height));
}
