/*
 * Paints the colour bar by filling a strip one pixel thick, one pixel per sample, and stretching
 * it over the widget. For each sample Draw turns a position into a value through the
 * configuration, normalises it to the parameter's range and looks up the colour. The strip is a
 * member reused by later paints, so its size and its older content may exceed what the current
 * paint needs.
 */
#include "controls/widgets/CColorScaleGraphics.h"

#include "controls/controllers/IParamViewerConfig.h"
#include "controls/widgets/ColorMapSampling.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/DrawFunctions.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig& config) : m_config(config)
{
    m_config.GetChangedEvent()->AddListener(m_redrawRelay);
}

CColorScaleGraphics::~CColorScaleGraphics()
{
    // The relay is a member of this object, so the longer-lived configuration must let go of it
    // before it is destroyed.
    m_config.GetChangedEvent()->RemoveListener(&m_redrawRelay);
}

void CColorScaleGraphics::Draw(Graphics::IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    const bool horizontal = m_orientation == 0;
    const int length = horizontal ? size.width : size.height;
    int n = length;
    const double visible = m_config.GetVisiblePositionsCount();
    // A count of -1 marks a continuous axis, which keeps one sample per pixel.
    if (visible != -1.0)
        n = ColorMapSampling::PositionSamples(visible, length);
    if (!surface || n < 2)
        return;
    const int alpha = ColorMapSampling::AlphaOf(m_opacity);
    const Objects::IConstParamInfo* info = m_config.GetParamInfo();
    const double minimum = info->GetMin();
    const double maximum = info->GetMax();

    // Covers the bar's length as well as the samples, so a later paint with more positions, up to
    // one per pixel, needs no new bitmap.
    const int needed = std::max(n, length);
    const Core::C2DSize strip = m_strip.GetSize();
    if (horizontal && strip.width < needed)
        m_strip.SetSize({needed, 1});
    else if (!horizontal && strip.height < needed)
        m_strip.SetSize({1, needed});
    // A strip the bitmap layer refuses draws nothing.
    auto* pixels = static_cast<uint8_t*>(m_strip.GetPixels());
    if (!pixels)
        return;
    // Bytes from one sample to the next: 4 along a row of 32-bit pixels, a whole row stride down a
    // column.
    const size_t step = horizontal ? 4 : Graphics::GetDIBStride(m_strip.GetSize().width, 32);

    // n is at least 2 here, so the divisor is never 0. With n = 5, dp is 0.25 and a horizontal bar
    // samples 0, 0.25, 0.5, 0.75 and 1; a vertical one takes them in reverse.
    const double dp = 1.0 / (n - 1);
    double p = horizontal ? 0.0 : 1.0;
    for (int i = 0; i < n; ++i)
    {
        // The sum of the steps misses the far end by a rounding error that
        // would turn the high colour's 255 into 254.
        if (i == n - 1)
            p = horizontal ? 1.0 : 0.0;
        const double t = Math::FunctionsLibrary::Normalize(m_config.PositionToValue(p), minimum, maximum);
        *reinterpret_cast<uint32_t*>(pixels + size_t(i) * step) =
            ColorMapSampling::PremultipliedPixel(m_colors.GetColor(t), alpha);
        p += horizontal ? dp : -dp;
    }
    // Only the first n pixels belong to this paint; anything beyond them is left over from earlier
    // ones and must not be stretched in.
    const Core::C2DRectangle source =
        horizontal ? Core::C2DRectangle(0, 0, n, 1) : Core::C2DRectangle(0, 0, 1, n);
    Graphics::DrawBitmapScaled(surface, m_strip, source, Core::C2DRectangle(0, 0, size.width, size.height),
                               Graphics::kFilterNearest, 1.0);
}

bool CColorScaleGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CColorScaleGraphics::SetLowColor(const Graphics::CRGBColor& color)
{
    m_colors.SetLowColor(color);
    InvalidateAll();
}

void CColorScaleGraphics::SetHighColor(const Graphics::CRGBColor& color)
{
    m_colors.SetHighColor(color);
    InvalidateAll();
}

void CColorScaleGraphics::SetOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    InvalidateAll();
}

} // namespace Morvo::DataModel::GUIWidgets
