/*
 * Places seven curve, grid and ruler widgets in separate areas of one white host window, captures
 * the window once, and looks in each area for a pixel close to that widget's colour. A table of
 * widget, area and expected colour drives both the placement and the checks, so an entry needs no
 * code of its own. The test proves that something was drawn in the right area, not that its shape
 * is right.
 */
#include "controls/widgets/CGUICurveGridViewer.h"
#include "controls/widgets/CGUICurveViewer.h"
#include "controls/widgets/CGUIGrid.h"
#include "controls/widgets/CGUIRuler.h"
#include "controls/widgets/CGUIXCurveRuler.h"
#include "controls/widgets/CGUIYCurveRuler.h"
#include "controls/widgets/CXYCurvesViewer.h"

#include "CurveWidgetsTestSupport.h"
#include "gui/lightwidgets/LightWidgetTestSupport.h"
#include "gui/widgets/CWidgetAdapter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ControlsTests;
using namespace Morvo::DataModel::GUIWidgets;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::DataModel::Objects::CCaptureCurve;
using Morvo::DataModel::Objects::kParamInteger;

namespace
{

// Whether any pixel of the area is near the colour (0xRRGGBB).
bool ShowsColour(const ws::test::Image& image, const C2DRectangle& area, uint32_t rgb)
{
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
        {
            const uint32_t pixel = image.argb(x, y);
            // Compares red, green and blue separately and ignores alpha. A channel may be off by
            // up to 63, which leaves room for blended edges: 0xC8 against 0xA0 differs by 40 and
            // passes, 0xC8 against 0 does not.
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) < 64;
            if (near)
                return true;
        }
    return false;
}

} // namespace

// Every widget, placed on a white root in a host window, shows its colour
// where it draws.
TEST(CurveWidgetsWindowTest, EachWidgetShowsInAHostWindow)
{
    ws::test::Session session;
    const ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 480, 320});
    auto* root = new GUITest::TestLight(nullptr, "root", C2DRectangle(0, 0, 480, 320));
    // Each expected colour has at least one channel at 0, so the white background, 255 away there,
    // can never match by itself.
    root->fill.color = {255, 255, 255};
    auto adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
    ASSERT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));

    CParamInfo axis(kParamInteger, 0, 10);
    CCaptureCurve curve;
    curve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamInteger, 0, 10));
    curve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamInteger, 0, 10));

    struct Placed
    {
        const char* name;
        Morvo::GUI::CLightWidget* widget;
        C2DRectangle area;
        uint32_t colour;
    };
    auto* graph = new CGUICurveViewer(curve);
    graph->GetCurveGraphics().SetColor({255, 0, 0});
    auto* grid = new CGUIGrid(axis, axis);
    grid->GetGridGraphics().SetColor({0, 0, 255});
    auto* ruler = new CGUIRuler(axis);
    auto* curveGrid = new CGUICurveGridViewer(curve);
    curveGrid->GetGridGraphics().SetColor({0, 160, 0});
    auto* xScale = new CGUIXCurveRuler(curve);
    auto* yScale = new CGUIYCurveRuler(curve);
    yScale->GetRulerGraphics().SetColor({200, 0, 200});
    auto* xy = new CXYCurvesViewer(curve, curve);
    xy->GetCurvesGraphics().SetColor({0, 200, 200});
    xy->GetCurvesGraphics().SetGraphStyle(1);
    // The areas do not overlap, so a widget that stays inside its bounds cannot supply a
    // neighbour's colour.
    const Placed placed[] = {
        {"curve graph", graph, {0, 0, 101, 101}, 0xFF0000},
        {"grid", grid, {110, 0, 101, 101}, 0x0000FF},
        {"ruler", ruler, {0, 110, 201, 20}, 0x000000},
        {"curve grid", curveGrid, {220, 0, 101, 101}, 0x00A000},
        {"x curve scale", xScale, {0, 140, 201, 20}, 0x000000},
        {"y curve scale", yScale, {330, 0, 60, 101}, 0xC800C8},
        {"XY curves graph", xy, {220, 110, 101, 101}, 0x00C8C8},
    };
    for (const Placed& p : placed)
    {
        p.widget->SetPosition(C2DPoint(p.area.x, p.area.y));
        p.widget->SetSize(C2DSize(p.area.width, p.area.height));
        root->AddChild(p.widget, true);
    }
    session.pump();
    const ws::test::Image shot = ws::test::capture(host);
    for (const Placed& p : placed)
        EXPECT_TRUE(ShowsColour(shot, p.area, p.colour)) << p.name;
    // This square lies right of and below all the placed areas, so black here would mean that
    // something drew outside its bounds.
    EXPECT_FALSE(ShowsColour(shot, C2DRectangle(400, 240, 60, 60), 0x000000)) << "the root stays white";

    // The adapter is declared before the curve, so at the end of the scope the curve would be
    // destroyed first. Resetting here takes the window tree down while the curve its widgets were
    // built on still exists.
    adapter.reset();
    Morvo::GUI::DetachAllWidgetAdapters();
}
