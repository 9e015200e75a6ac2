/*
 * Turns a viewer's position and the widget's active state into a frame and a strip of the drawer.
 * Both change events lead to Refresh, which sets the two anew, while the drawer's invalidations
 * are relayed to this object's own notifier. The frame count is shared by drawer, viewer and
 * m_imagesCount, and SetImagesCount keeps the three equal.
 */
#include "controls/widgets/CGUIImageParamMeterGraphics.h"

#include "controls/controllers/IParamViewer.h"
#include "controls/drawers/GraphicsInvalidation.h"

#include <algorithm>
#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// trunc(p * (n - 1) + 0.5); a position is made finite and kept on the strip
// first, so the conversion is always defined and the frame exists.
int FrameOf(double position, int count)
{
    // NaN would pass through clamp unchanged, as its comparisons are false. Infinities of either
    // sign also give frame 0.
    if (!std::isfinite(position))
        return 0;
    // With 5 frames, 0.6 gives 2.9 and so frame 2, 0.65 gives 3.1 and so frame 3, and 1.0 gives
    // 4.5 and so frame 4. A single frame always gives 0.
    return int(std::clamp(position, 0.0, 1.0) * (count - 1) + 0.5);
}

} // namespace

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(
    Controls::IParamViewer& viewer, const Core::TIConstValue<InactiveWidget::EStateValue>& state)
    : m_viewer(viewer), m_state(state),
      m_invalidateRelay(&Graphics::InvalidateNotifierOf(*this),
                        &Core::TIArgNotify<const Core::C2DRectangle&>::Notify)
{
    m_drawer.GetCatalog().SetCount(2);
    m_viewer.GetPositionChangedEvent()->AddListener(m_refresh);
    m_state.GetValueChangedEvent()->AddListener(m_refresh);
    m_drawer.GetInvalidateEvent()->AddListener(m_invalidateRelay);
    // The listeners hear only later changes, so the present position and state are fetched once.
    Refresh();
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics()
{
    // The viewer and the state outlive this object and would otherwise keep pointers to a dead
    // listener.
    m_viewer.GetPositionChangedEvent()->RemoveListener(&m_refresh);
    m_state.GetValueChangedEvent()->RemoveListener(&m_refresh);
    m_drawer.GetInvalidateEvent()->RemoveListener(&m_invalidateRelay);
}

void CGUIImageParamMeterGraphics::SetImagesCount(int count)
{
    // A skin may say 0; the strip is divided by the count.
    count = std::max(count, 1);
    if (m_drawer.GetCatalog().GetCount() < 2)
        m_drawer.GetCatalog().SetCount(2);
    m_drawer.SetFramesCount(count);
    m_imagesCount = count;
    // Comes after the new count is stored, because a position event raised from here would run
    // Refresh at once.
    m_viewer.SetPositionsCount(count);
    // The frame depends on the count even when the position stays.
    Refresh();
}

void CGUIImageParamMeterGraphics::SetNormalImage(int index, const Graphics::ISharedBitmap& image,
                                                 const Graphics::ISharedBitmap* mask)
{
    m_drawer.GetCatalog().SetNormalImage(index, image, mask);
}

void CGUIImageParamMeterGraphics::SetAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                                const Graphics::ISharedBitmap* mask, int alpha)
{
    m_drawer.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CGUIImageParamMeterGraphics::FitSizeToImages()
{
    m_drawer.FitSizeToImages();
    SetSize(m_drawer.GetSize());
}

void CGUIImageParamMeterGraphics::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    // Reads the size back from the base, so the drawer gets what was stored there.
    m_drawer.SetSize(GetSize());
}

void CGUIImageParamMeterGraphics::Refresh()
{
    m_drawer.SetFrame(FrameOf(m_viewer.GetPosition(), m_imagesCount));
    m_drawer.SetStripIndex(m_state.GetValue());
}

} // namespace Morvo::DataModel::GUIWidgets
