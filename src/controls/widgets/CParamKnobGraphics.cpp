/*
 * Shows a parameter's position as one frame of a film strip. Position and state changes both lead
 * to Refresh, which hands the frame and the strip to the drawer; the drawer's own invalidations
 * are relayed to this object's notifier. The drawer and the base class each hold a size, and the
 * sizing methods here set both.
 */
#include "controls/widgets/CParamKnobGraphics.h"

#include "controls/controllers/IParamViewer.h"
#include "controls/drawers/GraphicsInvalidation.h"

#include <algorithm>
#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// trunc(p * (n - 1) + 0.5), with the position made finite and kept on the
// strip first so that the conversion is defined.
int FrameOf(double position, int count)
{
    // std::clamp would let a NaN through, and converting that to int is undefined; infinities also
    // give frame 0.
    if (!std::isfinite(position))
        return 0;
    // Rounds to the nearest frame: with 5 frames, 0.9 gives int(3.6 + 0.5) = 4 and 0.6 gives
    // int(2.4 + 0.5) = 2.
    return int(std::clamp(position, 0.0, 1.0) * (count - 1) + 0.5);
}

} // namespace

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer,
                                       const Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_viewer(viewer), m_state(state),
      m_invalidateRelay(&Graphics::InvalidateNotifierOf(*this),
                        &Core::TIArgNotify<const Core::C2DRectangle&>::Notify)
{
    m_drawer.GetCatalog().SetCount(kStrips);
    m_viewer.GetPositionChangedEvent()->AddListener(m_refresh);
    m_state.GetValueChangedEvent()->AddListener(m_refresh);
    m_drawer.GetInvalidateEvent()->AddListener(m_invalidateRelay);
    // Brings frame and strip up to date, as the listeners hear only later changes.
    Refresh();
}

CParamKnobGraphics::~CParamKnobGraphics()
{
    m_viewer.GetPositionChangedEvent()->RemoveListener(&m_refresh);
    m_state.GetValueChangedEvent()->RemoveListener(&m_refresh);
    m_drawer.GetInvalidateEvent()->RemoveListener(&m_invalidateRelay);
}

void CParamKnobGraphics::SetImagesCount(int count)
{
    // A skin may say 0; the drawer divides the strip by the count.
    count = std::max(count, 1);
    m_drawer.GetCatalog().SetCount(kStrips);
    // If the viewer announces a change during this call, Refresh still uses the old m_imagesCount;
    // the Refresh at the end settles the frame.
    m_viewer.SetPositionsCount(count);
    m_imagesCount = count;
    m_drawer.SetFramesCount(count);
    // The frame depends on the count even when the position stays.
    Refresh();
}

void CParamKnobGraphics::SetNormalImage(int index, const Graphics::ISharedBitmap& image,
                                        const Graphics::ISharedBitmap* mask)
{
    m_drawer.GetCatalog().SetNormalImage(index, image, mask);
}

void CParamKnobGraphics::SetAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                       const Graphics::ISharedBitmap* mask, int alpha)
{
    m_drawer.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CParamKnobGraphics::FitSizeToImages()
{
    m_drawer.FitSizeToImages();
    // Calls the base version, because the drawer already has the fitted size and only the base
    // must follow.
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
}

void CParamKnobGraphics::SetSize(const Core::C2DSize& size)
{
    m_drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

void CParamKnobGraphics::Refresh()
{
    m_drawer.SetFrame(FrameOf(m_viewer.GetPosition(), m_imagesCount));
    m_drawer.SetStripIndex(m_state.GetValue());
}

} // namespace Morvo::DataModel::GUIWidgets
