/*
 * Checks that a curve's graph, its grid and its two rulers agree on where positions fall. All four
 * start bound to one curve, are painted separately into recording surfaces, and are compared by
 * the device columns or rows of their points, lines and labels. Rebinding to a second curve and
 * changing the curve's value show what makes the grid and scales repaint.
 */
#include "controls/widgets/CGUICurveGridViewer.h"
#include "controls/widgets/CGUICurveViewer.h"
#include "controls/widgets/CGUIXCurveRuler.h"
#include "controls/widgets/CGUIYCurveRuler.h"

#include "CurveWidgetsTestSupport.h"
#include "math/functions/CConstantFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace ControlsTests;
using Morvo::Core::C2DSize;
using Morvo::DataModel::Controls::IParamViewerConfig;
using Morvo::DataModel::GUIWidgets::CGUICurveGridViewer;
using Morvo::DataModel::GUIWidgets::CGUICurveViewer;
using Morvo::DataModel::GUIWidgets::CGUIXCurveRuler;
using Morvo::DataModel::GUIWidgets::CGUIYCurveRuler;
using Morvo::DataModel::Objects::CCaptureCurve;
using Morvo::DataModel::Objects::kParamInteger;
using Morvo::DataModel::Objects::kParamReal;

namespace
{

// A curve from 10 to 10000 on x, 0 to 10 on y, with a graph, a grid and both
// scales on it.
class CurveScales : public ::testing::Test
{
protected:
    CurveScales()
    {
        curve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 10, 10000, 10));
        curve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamInteger, 0, 10, 0));
        // With 201 columns, 11 positions are 20 pixels apart; with 101 rows, the integers 0 to 10
        // are 10 apart. Elements along the same axis must share its length for their positions to
        // match.
        graph.SetSize(C2DSize(201, 101));
        grid.SetSize(C2DSize(201, 101));
        xScale.SetSize(C2DSize(201, 20));
        yScale.SetSize(C2DSize(40, 101));
        yScale.GetRulerGraphics().SetCenterLabels(false);
    }

    // What the skin gives every element on the curve's x axis.
    static void LogAxisOfElevenPositions(IParamViewerConfig& x)
    {
        x.SetLogScale(true);
        x.SetPositionsCount(11);
    }

    std::unique_ptr<Recording> Paint(Morvo::Graphics::I2DGraphics& graphics)
    {
        // Larger than every element, so the surface itself cuts nothing off, and new for each
        // call, so paints don't mix.
        auto surface = Recording::Make(240, 120);
        ControlsTests::Paint(graphics, *surface);
        return surface;
    }

    std::vector<int> YLabelRows()
    {
        // Kept in drawing order, which the tests expect to run from the bottom label upwards.
        std::vector<int> rows;
        for (const Recording::SOp& op : Paint(yScale.GetRulerGraphics())->Select("text"))
            rows.push_back(int(op.deviceY));
        return rows;
    }

    // The curves come first because the elements below are constructed on one of them.
    CCaptureCurve curve;
    CCaptureCurve other;
    CGUICurveViewer graph{curve};
    CGUICurveGridViewer grid{curve};
    CGUIXCurveRuler xScale{curve};
    CGUIYCurveRuler yScale{curve};
};

} // namespace

TEST_F(CurveScales, LinesAndLabelsFallOnTheGraphsSamples)
{
    for (IParamViewerConfig* x :
         {graph.GetViewer().GetXConfig(), grid.GetViewer().GetXConfig(), xScale.GetViewer().GetXConfig()})
        LogAxisOfElevenPositions(*x);

    // A set, because the same point can end one segment and start the next.
    std::set<int> sampled;
    const std::unique_ptr<Recording> plotted = Paint(graph.GetCurveGraphics());
    for (const Recording::SOp& op : plotted->ops)
        if (op.name == "move" || op.name == "line")
            sampled.insert(int(op.deviceX));
    ASSERT_EQ(sampled.size(), 11u);
    EXPECT_EQ(*sampled.rbegin(), 200);

    const std::vector<int> columns = VerticalLineColumns(*Paint(grid.GetGridGraphics()));
    // Compared as sets, so a column drawn more than once doesn't matter.
    EXPECT_EQ(std::set<int>(columns.begin(), columns.end()), sampled);

    std::set<int> centres;
    std::vector<std::string> texts;
    for (const Recording::SOp& op : Paint(xScale.GetRulerGraphics())->Select("text"))
    {
        texts.push_back(op.text);
        // The text's left edge plus half its width gives the column the label is centred on.
        centres.insert(int(op.deviceX) + LabelSize(op.text).width / 2);
    }
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(centres, sampled);
    // With position 0, rfind can match only at the start, so this is a prefix test that leaves the
    // decimals open.
    EXPECT_EQ(texts.front().rfind("10.", 0), 0u) << texts.front();
    EXPECT_EQ(texts.back().rfind("10000.", 0), 0u) << texts.back() << ": the default's label, then upwards";
}

TEST_F(CurveScales, RebindingToAnotherRangeMovesLinesAndLabels)
{
    // Value v lies on row 100 - 10v; the label rows below are each one lower.
    EXPECT_EQ(HorizontalLineRows(*Paint(grid.GetGridGraphics())),
              (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_EQ(YLabelRows(), (std::vector<int>{101, 91, 81, 71, 61, 51, 41, 31, 21, 11, 1}));

    other.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 10, 10000, 10));
    other.GetCurveInfo().SetYParamInfo(CParamInfo(kParamInteger, 0, 4, 0));
    // Created after the first paints and before Connect, so that only the rebinding is counted.
    Invalidations gridRedraws(grid.GetGridGraphics());
    Invalidations scaleRedraws(yScale.GetRulerGraphics());
    grid.GetViewer().Connect(other);
    yScale.GetViewer().Connect(other);
    EXPECT_GE(gridRedraws.Take(), 1);
    EXPECT_GE(scaleRedraws.Take(), 1);
    // Five integers now share the same span: 100 / 4 = 25 rows apart.
    EXPECT_EQ(HorizontalLineRows(*Paint(grid.GetGridGraphics())), (std::vector<int>{100, 75, 50, 25, 0}));
    EXPECT_EQ(YLabelRows(), (std::vector<int>{101, 76, 51, 26, 1}));
}

TEST_F(CurveScales, RepaintOnlyThroughTheirAxesWhateverTheOrientation)
{
    Invalidations gridRedraws(grid.GetGridGraphics());
    Invalidations scaleRedraws(xScale.GetRulerGraphics());
    grid.GetViewer().SetVertical(true);
    xScale.GetViewer().SetVertical(true);
    // A new function value changes neither axis, so the grid and the scale have nothing to redraw.
    curve.SetValue(Morvo::Math::CConstantFunction(3.0));
    EXPECT_EQ(gridRedraws.Take(), 0);
    EXPECT_EQ(scaleRedraws.Take(), 0);

    const std::vector<int> columns = VerticalLineColumns(*Paint(grid.GetGridGraphics()));
    EXPECT_EQ(std::set<int>(columns.begin(), columns.end()).size(), 201u)
        << "a continuous x axis has a vertical line a column";
    // Leaves room for two repeated lines beyond the 201 distinct columns.
    EXPECT_LE(columns.size(), 203u);
    EXPECT_EQ(xScale.GetRulerGraphics().GetOrientation(), 0);
    EXPECT_EQ(yScale.GetRulerGraphics().GetOrientation(), 1);
    EXPECT_FALSE(grid.IsMouseSensitive() || xScale.IsMouseSensitive() || yScale.IsMouseSensitive());
}
