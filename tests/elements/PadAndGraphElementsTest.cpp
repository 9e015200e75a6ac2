/*
 * Loads pads, grids, rulers and graphs from skin markup and checks the bindings, defaults, sizes
 * and pixels that result. Most tests put a common model in front of the elements, fetch widgets by
 * their index in document order, and reach published properties through Param with
 * "<id>.<property>". Such a property exists only if the skin refers to it, which is why many loads
 * end with PARAM_TEXT elements that are otherwise not examined. Writing to a published parameter
 * must change the live widget without another load.
 */
#include "ControlElementsTestSupport.h"

#include "controls/widgets/CGUICurveOverTimeColorMap.h"
#include "controls/widgets/CGUICurveViewer.h"
#include "controls/widgets/CGUIGrid.h"
#include "controls/widgets/CGUIImageParamJoystick.h"
#include "controls/widgets/CGUIRuler.h"
#include "controls/widgets/CParamScratchPad.h"
#include "controls/widgets/CXYCurvesViewer.h"

namespace ElementsTest
{

namespace
{

using Morvo::DataModel::GUIWidgets::CGUICurveOverTimeColorMap;
using Morvo::DataModel::GUIWidgets::CGUICurveViewer;
using Morvo::DataModel::GUIWidgets::CGUIGrid;
using Morvo::DataModel::GUIWidgets::CGUIImageParamJoystick;
using Morvo::DataModel::GUIWidgets::CGUIRuler;
using Morvo::DataModel::GUIWidgets::CParamScratchPad;
using Morvo::DataModel::GUIWidgets::CXYCurvesViewer;

using PadAndGraphElementsTest = ControlElementsFixture;

// Put in front of the elements in most loads here. The parameters keep their default range, while
// the curve spans -1 to 1 in y and ends at 20 in x. Rulers and grids refer to the parameters'
// descriptions as x.info and y.info.
const char* const kGraphModel = "<PARAM id=\"x\"/><PARAM id=\"y\"/>"
                                "<CURVE id=\"c\" y_min=\"-1\" y_max=\"1\" x_max=\"20\"/>";

// Returns the text the parameter shows for a value, which need not be its current one. ValueToText
// hands back an array that the caller must release with delete[], so it is copied into a string
// first; a null result becomes an empty string.
std::string GraphValueText(const Morvo::DataModel::ICaptureParam& param, double value)
{
    char* text = nullptr;
    param.GetInfo().GetValueToText().ValueToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

} // namespace

TEST_F(PadAndGraphElementsTest, ScratchPadWithOnlyXBindsXAndSwitchesTheZPopupOff)
{
    // One bound axis is enough to avoid the warning. The unbound controllers hold the model's
    // not-found parameter instead of null, so they are compared with that placeholder.
    ASSERT_TRUE(Load(std::string(kGraphModel) + "<XYZ_PARAM_SCRATCH_PAD x_param_id=\"x\" width=\"50\"/>"));
    auto* pad = Widget<CParamScratchPad>(0);
    ASSERT_NE(pad, nullptr);
    Morvo::DataModel::ICaptureParam* placeholder = skin.data.GetSkinModel().GetNotFoundParam();
    EXPECT_EQ(pad->GetXController().GetParam(), Param("x"));
    EXPECT_EQ(pad->GetYController().GetParam(), placeholder);
    EXPECT_EQ(pad->GetZController().GetParam(), placeholder);
    // Fine editing works on z, so it must be off while z has no parameter.
    EXPECT_FALSE(pad->GetMouseControl().IsFineEditEnabled());
    EXPECT_TRUE(skin.Messages(1).empty());
}

TEST_F(PadAndGraphElementsTest, MissingBindingsWarnWithTheSkinPath)
{
    // Missing bindings are only warned about, so the load succeeds. The five elements produce four
    // messages, and the exact list fixes both their order and their number.
    ASSERT_TRUE(Load("<COLUMN><GRID/><XY_PARAM_PAD/><XYZ_PARAM_SCRATCH_PAD/>"
                     "<XYZ_IMAGE_PARAM_JOYSTICK/><XY_ZOOM_SELECT_PAD/></COLUMN>"));
    const std::string path = folder.path + "/skin.xml";
    EXPECT_EQ(skin.Messages(1), (Texts{path + ", not connected to any parameter information (x or y)",
                                       path + ", not connected to any parameter (x or y)",
                                       path + ", not connected to any parameter (x, y or z)",
                                       path + ", not connected to any parameter (x, y or z)"}));
    auto* grid = Widget<CGUIGrid>(0);
    ASSERT_NE(grid, nullptr);
    // With no parameter information on either axis there is nothing to place lines by, so both
    // sets stay hidden.
    EXPECT_FALSE(grid->GetGridGraphics().AreXLinesVisible());
    EXPECT_FALSE(grid->GetGridGraphics().AreYLinesVisible());
    // The index counts the widgets inside the column and not the column itself: grid 0, parameter
    // pad 1, scratch pad 2, joystick 3.
    auto* joystick = Widget<CGUIImageParamJoystick>(3);
    ASSERT_NE(joystick, nullptr);
    EXPECT_FALSE(joystick->GetXController().IsEnabled());
    EXPECT_FALSE(joystick->GetZController().IsEnabled());
}

TEST_F(PadAndGraphElementsTest, AntiAliasObjectOnlyWhenReferenced)
{
    // Two graphs that differ only in being referred to: the text element names g1.anti_alias, so
    // g2 must publish nothing.
    ASSERT_TRUE(Load(std::string(kGraphModel) +
                     "<CURVE_GRAPH id=\"g1\" curve_id=\"c\"/><CURVE_GRAPH id=\"g2\" curve_id=\"c\"/>"
                     "<PARAM_TEXT param_id=\"g1.anti_alias\"/>"));
    EXPECT_EQ(Param("g2.anti_alias"), nullptr);
    Morvo::DataModel::ICaptureParam* antiAlias = Param("g1.anti_alias");
    ASSERT_NE(antiAlias, nullptr);
    EXPECT_EQ(antiAlias->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(antiAlias->GetInfo().GetMax(), 1.0);
    EXPECT_EQ(GraphValueText(*antiAlias, 0.0), "Off");
    EXPECT_EQ(GraphValueText(*antiAlias, 1.0), "On");
    // The markup leaves anti_alias out, so this is the default, on; the write of 0 below must then
    // reach the graphics of the first graph.
    EXPECT_EQ(antiAlias->GetValue(), 1.0);
    antiAlias->SetValue(0.0);
    EXPECT_FALSE(Widget<CGUICurveViewer>(0)->GetCurveGraphics().IsAntiAlias());
}

TEST_F(PadAndGraphElementsTest, TimeColourMapSpansFiveSecondsAndCanStartPaused)
{
    // The first map gives neither duration nor paused state and so shows the defaults, 5000
    // milliseconds and running. The second overrides both.
    ASSERT_TRUE(Load(std::string(kGraphModel) +
                     "<CURVE_OVER_TIME_COLOR_MAP id=\"m\" curve_id=\"c\" width=\"40\" height=\"20\"/>"
                     "<CURVE_OVER_TIME_COLOR_MAP curve_id=\"c\" paused=\"true\" duration_ms=\"700\"/>"
                     "<PARAM_TEXT param_id=\"m.paused\"/>"));
    auto* running = Widget<CGUICurveOverTimeColorMap>(0);
    auto* paused = Widget<CGUICurveOverTimeColorMap>(1);
    ASSERT_TRUE(running && paused);
    EXPECT_EQ(running->GetMapDrawer().GetDuration(), 5000);
    EXPECT_FALSE(running->GetMapDrawer().IsPaused());
    EXPECT_EQ(paused->GetMapDrawer().GetDuration(), 700);
    EXPECT_TRUE(paused->GetMapDrawer().IsPaused());
    ASSERT_NE(Param("m.paused"), nullptr);
    EXPECT_EQ(GraphValueText(*Param("m.paused"), 1.0), "paused");
    // Pausing through the published parameter has to stop a map that was loaded running.
    Param("m.paused")->SetValue(1.0);
    EXPECT_TRUE(running->GetMapDrawer().IsPaused());
}

TEST_F(PadAndGraphElementsTest, VerticalRulerReadsItsOwnMarginAndAlignAndFillsOnlyTheWidth)
{
    // The image makes the first widget 120 pixels wide, which sets the width that rulers without
    // one of their own have to fill.
    Solid("wide.png", 120, 10, 0xFF000000);
    // The first ruler carries attributes for both directions with different values, so reading the
    // wrong pair shows: vertical must give margin 7 and not 3, and top alignment must win over the
    // centred horizontal one. The second ruler has no orientation and is horizontal, and the third
    // uses the plain margin attribute.
    ASSERT_TRUE(Load(std::string(kGraphModel) +
                     "<IMAGE_PARAM_TOGGLE_SWITCH param_id=\"x\" image=\"wide.png\"/>"
                     "<RULER param_info_id=\"x.info\" orientation=\"vertical\" v_margin=\"7\" h_margin=\"3\" "
                     "text_v_align=\"top\" text_h_align=\"center\"/>"
                     "<RULER param_info_id=\"x.info\" h_margin=\"3\" text_h_align=\"left\"/>"
                     "<RULER param_info_id=\"x.info\" width=\"40\" margin=\"5\"/>"));
    const std::vector<Morvo::GUI::ILightWidget*> widgets = Widgets();
    ASSERT_EQ(widgets.size(), 4U);
    // Index 0 is the toggle switch, so this may be called only with 1 to 3, where the cast to a
    // ruler holds.
    const auto graphics = [&](size_t i) -> Morvo::DataModel::GUIWidgets::CGUIRulerGraphics&
    {
        return dynamic_cast<CGUIRuler*>(widgets[i])->GetRulerGraphics();
    };
    EXPECT_EQ(graphics(1).GetOrientation(), 1);
    EXPECT_EQ(graphics(1).GetMargin(), 7);
    EXPECT_FALSE(graphics(1).AreLabelsCentered());
    EXPECT_EQ(graphics(2).GetOrientation(), 0);
    EXPECT_EQ(graphics(2).GetMargin(), 3);
    EXPECT_FALSE(graphics(2).AreLabelsCentered());
    EXPECT_EQ(graphics(3).GetMargin(), 5);
    // Starts after the switch. Rulers 1 and 2 take the 120 pixels of the column, while ruler 3
    // keeps its explicit 40.
    for (size_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(widgets[i]->GetSize().width, i == 3 ? 40 : 120) << i;
        // One line of text high, whatever room the column has.
        EXPECT_GT(widgets[i]->GetSize().height, 0) << i;
        EXPECT_LT(widgets[i]->GetSize().height, 40) << i;
    }
}

TEST_F(PadAndGraphElementsTest, XYCurvesSampleAndPublishTheirPositionsCount)
{
    // The first graph leaves the count out to show the default of 1024. The second asks for the
    // largest 32-bit signed integer, which no loop over positions could work through in reasonable
    // time.
    ASSERT_TRUE(
        Load(std::string(kGraphModel) +
             "<XY_CURVES_GRAPH id=\"xy\" x_curve_id=\"c\" y_curve_id=\"c\" width=\"60\" height=\"40\"/>"
             "<XY_CURVES_GRAPH x_curve_id=\"c\" y_curve_id=\"c\" positions_count=\"2147483647\" "
             "width=\"60\" height=\"40\"/>"
             "<PARAM_TEXT param_id=\"xy.positions_count\"/><PARAM_TEXT param_id=\"xy.graph_style\"/>"));
    auto* graph = Widget<CXYCurvesViewer>(0);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetCurvesGraphics().GetPositionsCount(), 1024);
    ASSERT_NE(Param("xy.positions_count"), nullptr);
    EXPECT_EQ(Param("xy.positions_count")->GetValue(), 1024.0);
    Param("xy.positions_count")->SetValue(16);
    EXPECT_EQ(graph->GetCurvesGraphics().GetPositionsCount(), 16);
    ASSERT_NE(Param("xy.graph_style"), nullptr);
    // Value 1 of the style parameter is the connected curve; the text is asked for that value
    // whatever the current style is.
    EXPECT_EQ(GraphValueText(*Param("xy.graph_style"), 1.0), "Curve");
    Shot(); // the huge count draws in bounded time
}

// The identity over 0..1 on 101 x 101 pixels is the diagonal from the
// bottom-left to the top-right corner, for a curve graph and for both
// styles of an x-y graph of (t, t), side by side in a row.
TEST_F(PadAndGraphElementsTest, TheIdentityCurveDrawsTheDiagonal)
{
    // Closes the element as well, so each piece of markup joined with it has to be left open.
    // Anti-aliasing is off because blended edge pixels would not be the exact red that is counted
    // below.
    const std::string look = " width=\"101\" height=\"101\" color=\"#FF0000\" anti_alias=\"false\"/>";
    // The third graph gives no style and so draws in the default one, the dots.
    ASSERT_TRUE(Load("<FORMULA_CURVE id=\"f\" formula=\"x\" x_max=\"1\" y_max=\"1\"/><ROW>"
                     "<CURVE_GRAPH curve_id=\"f\"" +
                     look + "<XY_CURVES_GRAPH x_curve_id=\"f\" y_curve_id=\"f\" graph_style=\"curve\"" +
                     look + "<XY_CURVES_GRAPH x_curve_id=\"f\" y_curve_id=\"f\"" + look + "</ROW>"));
    const ws::test::Image image = Shot();
    const char* const names[] = {"curve graph", "x-y curve", "x-y dots"};
    for (int graph = 0; graph < 3; ++graph)
    {
        SCOPED_TRACE(names[graph]);
        // The row places the graphs side by side without gaps, each 101 pixels wide, so they start
        // at x 0, 101 and 202.
        const int at = graph * 101;
        // Counts the pure red pixels in a rectangle given relative to the current graph, with all
        // four bounds inclusive. The mask drops the alpha byte, so only the colour decides.
        const auto redIn = [&image, at](int left, int top, int right, int bottom)
        {
            int count = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = at + left; x <= at + right; ++x)
                    count += (image.argb(x, y) & 0xFFFFFFu) == 0xFF0000u ? 1 : 0;
            return count;
        };
        EXPECT_GT(redIn(0, 98, 2, 100), 0);    // the start, bottom left
        EXPECT_GT(redIn(98, 0, 100, 2), 0);    // the end, top right
        EXPECT_GT(redIn(48, 48, 52, 52), 0);   // through the middle
        // Near the right edge the diagonal is high up: at x 80 it passes y 20, far from rows 95 to
        // 100. Red here would mean a flipped curve or a stray line along the bottom.
        EXPECT_EQ(redIn(80, 95, 100, 100), 0); // nothing along the bottom row's end
    }
}

TEST_F(PadAndGraphElementsTest, ExtraPixelsReadTheZoomOverflow)
{
    // The extra pixels are what the zoomed drawing needs beyond the widget, size times (zoom - 1):
    // 200 * 1 = 200 and 100 * 0.5 = 50 for the graph, and 80 * 2 = 160 for the grid.
    ASSERT_TRUE(Load(
        std::string(kGraphModel) +
        "<CURVE_GRAPH id=\"g\" curve_id=\"c\" width=\"200\" height=\"100\" x_zoom=\"2\" "
        "y_zoom=\"1.5\" sample_rate=\"1e9\"/>"
        "<GRID id=\"grid\" x_param_info_id=\"x.info\" y_param_info_id=\"y.info\" width=\"80\" height=\"40\" "
        "x_zoom=\"3\"/>"
        "<PARAM_TEXT param_id=\"g.x_extra_pixels\"/><PARAM_TEXT param_id=\"g.y_extra_pixels\"/>"
        "<PARAM_TEXT param_id=\"grid.x_extra_pixels\"/>"));
    // These objects are found only by the lookup for constant parameters; Param, which looks for
    // writable ones, returns null for them.
    const auto extra = [this](const char* id)
    {
        return skin.data.GetSkinModel().GetObjects().GetConstParam(id);
    };
    ASSERT_TRUE(extra("g.x_extra_pixels") && extra("g.y_extra_pixels") && extra("grid.x_extra_pixels"));
    EXPECT_EQ(Param("g.x_extra_pixels"), nullptr); // read only
    EXPECT_EQ(extra("g.x_extra_pixels")->GetValue(), 200.0);
    EXPECT_EQ(extra("g.y_extra_pixels")->GetValue(), 50.0);
    EXPECT_EQ(extra("grid.x_extra_pixels")->GetValue(), 160.0);
    EXPECT_EQ(extra("g.x_extra_pixels")->GetInfo().GetType(), Morvo::DataModel::Objects::kParamInteger);
    Shot(); // a huge sample rate draws in bounded time
}

TEST_F(PadAndGraphElementsTest, ScratchPadPixelRangesArePublishedPerAxis)
{
    // The load refers to the y range alone, so x_pixel_range must not be published even though x
    // is bound too.
    ASSERT_TRUE(Load(std::string(kGraphModel) +
                     "<XYZ_PARAM_SCRATCH_PAD id=\"pad\" x_param_id=\"x\" y_param_id=\"y\" "
                     "y_pixel_range=\"90\"/><PARAM_TEXT param_id=\"pad.y_pixel_range\"/>"));
    auto* pad = Widget<CParamScratchPad>(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(Param("pad.x_pixel_range"), nullptr);
    ASSERT_NE(Param("pad.y_pixel_range"), nullptr);
    EXPECT_EQ(Param("pad.y_pixel_range")->GetValue(), 90.0);
    // The write must arrive in the pad itself, which is read back directly below.
    Param("pad.y_pixel_range")->SetValue(30);
    EXPECT_EQ(pad->GetYPixelRange(), 30);
}

TEST_F(PadAndGraphElementsTest, AWrongCurveKindFailsTheLoad)
{
    // The identifier exists but names a parameter, so the message must speak of a wrong object
    // type and not of a missing object.
    EXPECT_FALSE(Load(std::string(kGraphModel) + "<CURVE_GRAPH curve_id=\"x\"/>"));
    // The count is tested first so that entry 0 is not read from an empty log.
    EXPECT_TRUE(skin.lookupLog.GetEntryCount() > 0 &&
                std::string(skin.lookupLog.GetEntry(0).text.GetString()) ==
                    "x: Unknown read only curve identifier (wrong object type).");
}

} // namespace ElementsTest
