/*
 * Paints a surface as a colour image. Draw picks a sample count for each axis, fills a 32-bit
 * bitmap with one coloured z value per sample and stretches the used part over the drawer. Viewer
 * changes invalidate the drawer through one relay, while size and zoom changes pass through
 * another that fires the extra-pixels event.
 */
#include "controls/widgets/CGUISurfaceColorMapDrawer.h"

#include "controls/controllers/IParamViewerConfig.h"
#include "controls/controllers/ISurfaceViewer.h"
#include "controls/widgets/ColorMapSampling.h"
#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/DrawFunctions.h"

#include <algorithm>
#include <utility>

namespace Morvo::DataModel::GUIWidgets
{

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer) : m_viewer(viewer)
{
    // The range holds the end colours for painting, the members hold them for the getters and the
    // change tests; the setters must update both.
    m_colors.SetLowColor(m_lowColor);
    m_colors.SetHighColor(m_highColor);
    GetSizeChangedEvent()->AddListener(m_extraPixelsRelay);
    m_viewer.GetZoomChangedEvent()->AddListener(m_extraPixelsRelay);
    m_viewer.GetChangedEvent()->AddListener(m_redrawRelay);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer()
{
    // The viewer outlives the drawer, so its events must not keep pointers to these relays.
    m_viewer.GetChangedEvent()->RemoveListener(&m_redrawRelay);
    m_viewer.GetZoomChangedEvent()->RemoveListener(&m_extraPixelsRelay);
    GetSizeChangedEvent()->RemoveListener(&m_extraPixelsRelay);
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    const bool vertical = m_orientation == 1;
    // The pixels each axis of the surface runs along, for the position limit.
    const int xPixels = vertical ? size.height : size.width;
    const int yPixels = vertical ? size.width : size.height;
    int nx = ColorMapSampling::RateSamples(size.width, m_sampleRate);
    int ny = ColorMapSampling::RateSamples(size.height, m_sampleRate);
    // A count of -1 marks a continuous axis, which keeps the samples worked out from the rate; any
    // other count replaces them.
    const double xVisible = m_viewer.GetXConfig()->GetVisiblePositionsCount();
    if (xVisible != -1.0)
        nx = ColorMapSampling::PositionSamples(xVisible, xPixels);
    const double yVisible = m_viewer.GetYConfig()->GetVisiblePositionsCount();
    if (yVisible != -1.0)
        ny = ColorMapSampling::PositionSamples(yVisible, yPixels);
    // From here on nx counts image columns and ny image rows, whichever surface axis they carry.
    if (vertical)
        std::swap(nx, ny);
    // Two samples per axis are the least that keep nx - 1 and ny - 1 from being zero below.
    if (!surface || nx < 2 || ny < 2)
        return;

    const Core::C2DSize image = m_image.GetSize();
    const Core::C2DSize needed(std::max(nx, size.width), std::max(ny, size.height));
    if (image.width < needed.width || image.height < needed.height)
        m_image.SetSize(needed);
    // An image the bitmap layer refuses draws nothing.
    auto* pixels = static_cast<uint8_t*>(m_image.GetPixels());
    if (!pixels)
        return;
    // The stride follows the bitmap's real width, which may exceed nx; a row step taken from nx
    // would address the wrong pixels.
    const size_t stride = Graphics::GetDIBStride(m_image.GetSize().width, 32);

    const int alpha = ColorMapSampling::AlphaOf(m_opacity);
    // Both ends of the axis are sampled: nx = 5 gives steps of 0.25, so u runs through 0, 0.25,
    // 0.5, 0.75 and 1.
    const double du = 1.0 / (nx - 1);
    const double dv = 1.0 / (ny - 1);
    double u = 0.0;
    for (int i = 0; i < nx; ++i, u += du)
    {
        double v = 0.0;
        // Rows fill backwards as v grows: with ny = 3, v = 0 lands in row 2 and v = 1 in row 0.
        for (int row = ny - 1; row >= 0; --row, v += dv)
        {
            // In the vertical orientation the rows run along x and the columns along y, so the
            // arguments change places.
            const double z = vertical ? m_viewer.GetZPosition(v, u, true) : m_viewer.GetZPosition(u, v, true);
            *reinterpret_cast<uint32_t*>(pixels + size_t(row) * stride + size_t(i) * 4) =
                ColorMapSampling::PremultipliedPixel(m_colors.GetColor(z), alpha);
        }
    }
    // Bilinear smoothing reads one pixel past the samples: repeat the last
    // column and row there so that no colour of an earlier paint bleeds in.
    const Core::C2DSize grown = m_image.GetSize();
    // With nx = 5 in a bitmap 8 wide, column 4 is repeated in column 5. If the samples fill the
    // width there is no spare column to write.
    if (nx < grown.width)
        for (int row = 0; row < ny; ++row)
        {
            auto* word = reinterpret_cast<uint32_t*>(pixels + size_t(row) * stride) + nx;
            word[0] = word[-1];
        }
    // Copying nx + 1 pixels takes the repeated corner along; the minimum keeps the copy within the
    // row when there is no spare column.
    if (ny < grown.height)
        std::copy_n(pixels + size_t(ny - 1) * stride, std::min(nx + 1, grown.width) * 4,
                    pixels + size_t(ny) * stride);
    Graphics::DrawBitmapScaled(surface, m_image, Core::C2DRectangle(0, 0, nx, ny),
                               Core::C2DRectangle(0, 0, size.width, size.height), Graphics::kFilterBilinear,
                               1.0);
}

bool CGUISurfaceColorMapDrawer::SetOpacity(double opacity)
{
    // Takes effect at the next paint, where it becomes the alpha of each pixel.
    m_opacity = opacity;
    return true;
}

void CGUISurfaceColorMapDrawer::SetLowColor(const Graphics::CRGBColor& color)
{
    if (color == m_lowColor)
        return;
    m_lowColor = color;
    m_colors.SetLowColor(color);
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Graphics::CRGBColor& color)
{
    if (color == m_highColor)
        return;
    m_highColor = color;
    m_colors.SetHighColor(color);
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_antiAlias)
        return;
    m_antiAlias = antiAlias;
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float sampleRate)
{
    if (sampleRate == m_sampleRate)
        return;
    m_sampleRate = sampleRate;
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    InvalidateAll();
}

double CGUISurfaceColorMapDrawer::GetXExtraPixels() const
{
    // Zoom 1 gives 0; zoom 2.5 at a width of 200 gives 300.
    return (m_viewer.GetXConfig()->GetZoom() - 1.0) * GetSize().width;
}

double CGUISurfaceColorMapDrawer::GetYExtraPixels() const
{
    return (m_viewer.GetYConfig()->GetZoom() - 1.0) * GetSize().height;
}

} // namespace Morvo::DataModel::GUIWidgets
