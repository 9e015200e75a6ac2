/*
 * Paints the value labels of an axis by walking in equal steps from the default position towards
 * both ends of the range. Draw takes the step from the configuration's visible position count and
 * copies the axis description into a scratch parameter. DrawLabel sets that parameter's value,
 * which the text viewer and drawer turn into a label. A change of the configuration, colour, font
 * or layout invalidates the whole ruler.
 */
#include "controls/widgets/CGUIRulerGraphics.h"

#include "controls/controllers/IParamViewerConfig.h"
#include "controls/widgets/AxisSteps.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "graphics/draw/IDrawSurface.h"

#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{
// Labels further out than this never show, and their corner would not fit
// an int.
constexpr double kMaxLabelPixels = 1 << 24;
} // namespace

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& config) : m_config(config)
{
    m_textDrawer.SetTransparent(true);
    // DrawLabel takes the drawer's size as the size of the label, so the drawer must fit itself to
    // its text.
    m_textDrawer.SetAutoSizeAll(true);
    m_config.GetChangedEvent()->AddListener(m_redrawRelay);
}

CGUIRulerGraphics::~CGUIRulerGraphics()
{
    // The configuration outlives the drawer, so a relay left registered could be called after its
    // destruction.
    m_config.GetChangedEvent()->RemoveListener(&m_redrawRelay);
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    if (!surface || size.width < 1 || size.height < 1)
        return;
    const int axisPixels = m_orientation == 0 ? size.width : size.height;
    double count = m_config.GetVisiblePositionsCount();
    // A continuous axis takes the width whatever the orientation.
    if (count == -1.0)
        count = size.width;
    count = AxisSteps::LimitCount(count, axisPixels);
    // A count of 1 would divide by zero below; the negated test also stops NaN.
    if (!(count > 1.0))
        return;
    // The labels read the axis parameter's range, unit and texts.
    m_labelValue.GetParamInfo().Copy(*m_config.GetParamInfo());

    // A count of 5 gives a step of 0.25; from a default of 0.5 the labels come at 0.5, 0.75 and 1,
    // then at 0.25 and 0.
    const double step = 1.0 / (count - 1.0);
    const double origin = m_config.GetDefaultPosition(false);
    // Half a step of slack keeps the end labels despite rounding in the sums.
    const double top = 1.0 + step / 2.0;
    const double bottom = -step / 2.0;
    int firstHeight = -1;
    DrawLabel(surface, origin, firstHeight);
    // When the default position lies so far below the range that one step does not reach it, the
    // search supplies the first p inside; if it finds none, the loop is skipped. The downward walk
    // mirrors this.
    double p = origin + step;
    if (p >= bottom || AxisSteps::FirstPositionInside(
                           origin, step, bottom, [&](double q) { return q >= bottom; }, p))
        for (; p <= top; p += step)
            DrawLabel(surface, p, firstHeight);
    p = origin - step;
    if (p <= top || AxisSteps::FirstPositionInside(
                        origin, -step, top, [&](double q) { return q <= top; }, p))
        for (; p >= bottom; p -= step)
            DrawLabel(surface, p, firstHeight);
}

void CGUIRulerGraphics::DrawLabel(Graphics::IDrawSurface* surface, double position, int& firstHeight)
{
    // Adding zero turns the -0 that rounding leaves near position 0 into 0:
    // no label reads "-0".
    m_labelValue.SetValue(m_config.PositionToValue(position) + 0.0);
    const Core::C2DSize text = m_textDrawer.GetSize();
    if (firstHeight < 0)
        firstHeight = text.height;

    const Core::C2DSize size = GetSize();
    double x = 0.0;
    double y = 0.0;
    if (m_orientation == 0)
    {
        // With width 101 and margin 10 the length is 80, so position 0.25 falls on pixel 30; a
        // centred label 20 wide starts at 20.
        const double length = size.width - 2.0 * m_margin - 1.0;
        x = std::trunc(position * length + 0.5) + m_margin - (m_centerLabels ? text.width / 2 : 0);
    }
    else
    {
        const double length = size.height - 2.0 * m_margin - 1.0;
        x = size.width - text.width - 1;
        // Position 0 lies at the high end of y, hence the subtraction. The first label's height
        // serves for the whole column, so labels of differing heights keep one offset.
        y = size.height - std::trunc(position * length + 0.5) - m_margin -
            (m_centerLabels ? firstHeight / 2 : 0);
    }
    // The negated test also rejects NaN, which must not be converted to int.
    if (!(std::fabs(x) < kMaxLabelPixels && std::fabs(y) < kMaxLabelPixels))
        return;
    // Without the save and restore, each translation would add to the one before.
    surface->SaveState();
    surface->GetTransform()->Translate(int(x), int(y));
    m_textDrawer.Draw(surface);
    surface->RestoreState();
}

bool CGUIRulerGraphics::SetOpacity(double opacity)
{
    return m_textDrawer.SetOpacity(opacity);
}

void CGUIRulerGraphics::SetColor(const Graphics::CRGBColor& color)
{
    if (color == m_textDrawer.GetTextColor())
        return;
    m_textDrawer.SetTextColor(color);
    InvalidateAll();
}

void CGUIRulerGraphics::SetFont(const Graphics::IFont& font)
{
    m_textDrawer.SetFont(font);
    InvalidateAll();
}

void CGUIRulerGraphics::SetMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    InvalidateAll();
}

void CGUIRulerGraphics::SetCenterLabels(bool center)
{
    if (center == m_centerLabels)
        return;
    m_centerLabels = center;
    InvalidateAll();
}

void CGUIRulerGraphics::SetOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    InvalidateAll();
}

void CGUIRulerGraphics::FitHeightToText()
{
    // Measured first, so that the height matches the current text and font; a height of 0 leaves
    // the ruler as it is.
    m_textDrawer.UpdateSize();
    const int height = m_textDrawer.GetSize().height;
    if (height != 0)
        SetSize(Core::C2DSize(GetSize().width, height));
}

} // namespace Morvo::DataModel::GUIWidgets
