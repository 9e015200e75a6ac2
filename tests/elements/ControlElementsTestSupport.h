#pragma once

#include "ElementsTestSupport.h"

#include "../graphics/images/ImageTestFiles.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/DrawFunctions.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "ws/test.h"

namespace ElementsTest
{

// Frame i of a test strip: opaque and distinct for i below 64.
inline uint32_t FrameColour(int i)
{
    return 0xFF000000u | uint32_t(4 * i % 256) << 16 | uint32_t(200 - i % 64) << 8 | 0x64u;
}

// The root of the test window: grey over its whole size.
class ControlsTestRoot : public Morvo::GUI::CLightWidget
{
public:
    ControlsTestRoot(int width, int height)
    {
        m_fill.SetSize({width, height});
        ConnectContentGraphics();
    }
    ~ControlsTestRoot() override { DisconnectContentGraphics(); }
    Morvo::Graphics::I2DGraphics* GetContentGraphics() override { return &m_fill; }

private:
    class Fill : public Morvo::Graphics::C2DGraphicsBase
    {
    public:
        void Draw(Morvo::Graphics::IDrawSurface* surface) override
        {
            Morvo::Graphics::SetSourceColor(surface, {0x20, 0x20, 0x20}, 1.0);
            Morvo::Graphics::FillRectangle(surface, {{0, 0}, GetSize()});
        }
        bool HitTest(const Morvo::Core::C2DPoint&) const override { return true; }
        bool HasTransparency() const override { return false; }
    };
    Fill m_fill;
};

// The column the skin's cells go to, keeping the cells it is given.
class ControlsTestColumn : public Morvo::Layout::CGroupLayoutCell
{
public:
    ControlsTestColumn() : CGroupLayoutCell(0, 0, 0, 0, 0, Morvo::Layout::kLayoutVertical) {}
    using CGroupLayoutCell::AddCell;
    Morvo::Layout::ILayoutOptions* AddCell(Morvo::Layout::ILayoutCell* cell,
                                           const Morvo::Layout::CLayoutOptions& options, bool owned) override
    {
        cells.push_back(cell);
        return CGroupLayoutCell::AddCell(cell, options, owned);
    }
    std::vector<Morvo::Layout::ILayoutCell*> cells;
};

// A skin read from a file of its own folder into the light tree of a
// 320 x 240 window, its cells in a column at the window's origin; the test
// writes the skin's images into the folder.
struct ControlElementsFixture : ElementsFixture
{
    ControlElementsFixture()
    {
        root = new ControlsTestRoot(320, 240);
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(window)));
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.host = root;
        state.parent.widget = adapter.get();
        state.container = &column;
        skin.handler->SetDefaultSettings(state);
    }
    ~ControlElementsFixture() override
    {
        skin.data.Disconnect();
        skin.handler.reset();
        // The cells go while their widgets still exist.
        column.Clear();
        skin.data.Clear();
        adapter.reset();
        Morvo::GUI::DetachAllWidgetAdapters();
    }

    // Both passes over "<SKIN>" + body + "</SKIN>"; the result of the main
    // one.
    bool Load(const std::string& body)
    {
        const std::string text = "<SKIN>" + body + "</SKIN>";
        EXPECT_TRUE(skin.Parse(text, true));
        if (beforeMainPass)
            beforeMainPass();
        const bool result = skin.ParseFile(folder.Write("skin.xml", text));
        column.LayoutAt(Morvo::Core::C2DVector(0, 0));
        session.pump();
        return result;
    }
    // A vertical strip of `frames` frames of w x h, frame i in FrameColour(i).
    std::string Strip(const std::string& name, int w, int h, int frames)
    {
        GraphicsTest::PngSpec png = GraphicsTest::Filled(w, h * frames, 255, 0, 0, 0);
        for (int y = 0; y < h * frames; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint32_t c = FrameColour(y / h);
                uint8_t* p = &png.rows[size_t(y)][size_t(x) * 4];
                p[0] = uint8_t(c >> 16);
                p[1] = uint8_t(c >> 8);
                p[2] = uint8_t(c);
            }
        EXPECT_TRUE(GraphicsTest::WritePng(folder.path + "/" + name, png));
        return name;
    }
    std::string Solid(const std::string& name, int w, int h, uint32_t colour)
    {
        EXPECT_TRUE(GraphicsTest::WritePng(
            folder.path + "/" + name,
            GraphicsTest::Filled(w, h, 255, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour))));
        return name;
    }

    // The light widgets of the skin, in document order.
    std::vector<Morvo::GUI::ILightWidget*> Widgets()
    {
        std::vector<Morvo::GUI::ILightWidget*> widgets;
        std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
            root->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            widgets.push_back(children->GetCurrent());
        return widgets;
    }
    template <class W>
    W* Widget(size_t index)
    {
        const std::vector<Morvo::GUI::ILightWidget*> widgets = Widgets();
        return index < widgets.size() ? dynamic_cast<W*>(widgets[index]) : nullptr;
    }
    Morvo::DataModel::ICaptureParam* Param(const char* name)
    {
        return skin.data.GetSkinModel().GetObjects().GetParam(name);
    }
    ws::test::Image Shot()
    {
        session.pump();
        return ws::test::capture(window);
    }
    ws::test::Pointer Mouse() { return ws::test::Pointer(window); }
    // Past the double-click time, so the next press is one of its own.
    void Settle()
    {
        session.pump();
        session.advance(1000);
    }

    ws::WindowId window = ws::test::make_host_window(ws::Rect{0, 0, 320, 240});
    ControlsTestRoot* root = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    ControlsTestColumn column;
    // Adds objects to the skin model between the two passes.
    std::function<void()> beforeMainPass;
    TempFolder folder;
    SkinHarness skin;
};

} // namespace ElementsTest
