#pragma once

#include "graphics/draw/TestImages.h"

#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CBitmap.h"
#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IDrawSurface.h"
#include "graphics/images/CGraphicResourcesManager.h"

#include "core/containers/I2DGraphics.h"
#include "core/events/TCommand.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ControlsTests
{

using Bitmap = std::unique_ptr<Morvo::Graphics::ISharedBitmap>;

// A distinct opaque colour per index (0xAARRGGBB), for frames and pieces.
inline uint32_t ColourOf(int index)
{
    return 0xFF000000u | uint32_t(4 * index % 256) << 16 | uint32_t(200 - index % 64) << 8 | 0x64u;
}

// A rectangle of an image file and the colour cairo fills it with.
struct Band
{
    int x, y, width, height;
    uint32_t colour;
};

// A window-system session and a fresh folder of PNG files drawn with cairo,
// removed afterwards.
struct ImageFolderTest : GraphicsTest::GraphicsFixture
{
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvo-controls-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    // An image of the size, transparent but for the bands, loaded as the
    // skin loads it.
    Bitmap Image(int width, int height, const std::vector<Band>& bands)
    {
        const std::string path = root + "/image" + std::to_string(files++) + ".png";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        for (const Band& band : bands)
        {
            cairo_set_source_rgba(cr, (band.colour >> 16 & 0xFF) / 255.0, (band.colour >> 8 & 0xFF) / 255.0,
                                  (band.colour & 0xFF) / 255.0, (band.colour >> 24) / 255.0);
            cairo_rectangle(cr, band.x, band.y, band.width, band.height);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        bool hasAlpha = false;
        Bitmap bitmap(Morvo::Graphics::LoadSharedBitmap(path.c_str(), &hasAlpha));
        EXPECT_TRUE(bitmap) << path;
        return bitmap;
    }

    Bitmap Solid(int width, int height, uint32_t colour)
    {
        return Image(width, height, {{0, 0, width, height, colour}});
    }

    // A strip of `frames` equal frames, frame i in ColourOf(i + first).
    Bitmap Strip(int width, int height, int frames, bool vertical, int first = 0)
    {
        std::vector<Band> bands;
        for (int i = 0; i < frames; ++i)
            if (vertical)
                bands.push_back({0, height * i / frames, width, height / frames, ColourOf(i + first)});
            else
                bands.push_back({width * i / frames, 0, width / frames, height, ColourOf(i + first)});
        return Image(width, height, bands);
    }

    std::string root;
    int files = 0;
};

// What the drawer paints onto a transparent 32-bit bitmap.
inline ws::test::Image Drawn(Morvo::Graphics::I2DDrawer& drawer, int width, int height)
{
    Morvo::Graphics::CDIBBitmap target({width, height}, 32);
    {
        std::unique_ptr<Morvo::Graphics::IDrawSurface> surface(target.CreateDrawSurface(nullptr));
        drawer.Draw(surface.get());
    }
    return GraphicsTest::ImageOf(target);
}

// Whether every pixel of the rectangle has the colour.
inline testing::AssertionResult AllOf(const ws::test::Image& image, const Morvo::Core::C2DRectangle& r,
                                      uint32_t colour)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (image.argb(x, y) != colour)
                return testing::AssertionFailure()
                       << std::hex << "0x" << image.argb(x, y) << " at (" << std::dec << x << ", " << y
                       << "), not 0x" << std::hex << colour;
    return testing::AssertionSuccess();
}

// The rectangles a graphics object asks to repaint, while it lives.
class InvalidateLog
{
public:
    explicit InvalidateLog(Morvo::Graphics::I2DGraphics& graphics) : m_graphics(graphics)
    {
        graphics.GetInvalidateEvent()->AddListener(m_command);
    }
    ~InvalidateLog() { m_graphics.GetInvalidateEvent()->RemoveListener(&m_command); }
    InvalidateLog(const InvalidateLog&) = delete;
    InvalidateLog& operator=(const InvalidateLog&) = delete;

    std::vector<Morvo::Core::C2DRectangle> rectangles;

private:
    void Add(const Morvo::Core::C2DRectangle& r) { rectangles.push_back(r); }

    Morvo::Graphics::I2DGraphics& m_graphics;
    Morvo::Core::TArgCommand<InvalidateLog, const Morvo::Core::C2DRectangle&> m_command{this,
                                                                                        &InvalidateLog::Add};
};

// A host window of the size with an adapter over a root that fills it with
// one colour; widgets are added to the root.
class HostWindow
{
public:
    HostWindow(ws::test::Session& session, int width, int height, uint32_t background);
    ~HostWindow()
    {
        adapter.reset();
        Morvo::GUI::DetachAllWidgetAdapters();
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    ws::test::Image Shot()
    {
        m_session.pump();
        return ws::test::capture(window);
    }
    Morvo::GUI::ILightWidget& Root() { return *adapter->GetRootWidget(); }

    ws::WindowId window;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;

private:
    ws::test::Session& m_session;
};

// The root of a host window: an opaque colour over its whole size.
class FilledRoot : public Morvo::GUI::CLightWidget
{
public:
    FilledRoot(int width, int height, uint32_t colour)
    {
        m_fill.color = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
        m_fill.SetSize({width, height});
        ConnectContentGraphics();
    }
    ~FilledRoot() override { DisconnectContentGraphics(); }
    Morvo::Graphics::I2DGraphics* GetContentGraphics() override { return &m_fill; }

private:
    class Fill : public Morvo::Graphics::C2DGraphicsBase
    {
    public:
        void Draw(Morvo::Graphics::IDrawSurface* surface) override
        {
            Morvo::Graphics::SetSourceColor(surface, color, 1.0);
            Morvo::Graphics::FillRectangle(surface, {{0, 0}, GetSize()});
        }
        bool HitTest(const Morvo::Core::C2DPoint&) const override { return true; }
        bool HasTransparency() const override { return false; }
        Morvo::Graphics::CRGBColor color;
    };
    Fill m_fill;
};

inline HostWindow::HostWindow(ws::test::Session& session, int width, int height, uint32_t background)
    : window(ws::test::make_host_window(ws::Rect{0, 0, width, height})),
      adapter(
          std::make_unique<Morvo::GUI::CLightWidgetAdapter>(new FilledRoot(width, height, background), true)),
      m_session(session)
{
    EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(window)));
    session.pump();
}

} // namespace ControlsTests
