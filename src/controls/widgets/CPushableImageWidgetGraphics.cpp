/*
 * Shows one of five images according to a state value it listens to. A state change selects the
 * drawer's entry, and the drawer's invalidation is passed on as this object's own, so listeners
 * need to know only this object.
 */
#include "controls/widgets/CPushableImageWidgetGraphics.h"

#include "controls/drawers/GraphicsInvalidation.h"

namespace Morvo::DataModel::GUIWidgets
{

CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(
    const Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_state(state), m_invalidateRelay(&Graphics::InvalidateNotifierOf(*this),
                                        &Core::TIArgNotify<const Core::C2DRectangle&>::Notify)
{
    // The entries are numbered like the state values, kDisabled 0 to kPushed 4, so a state serves
    // as the index without conversion.
    m_drawer.GetCatalog().SetCount(kImagesCount);
    m_state.GetValueChangedEvent()->AddListener(m_stateListener);
    m_drawer.GetInvalidateEvent()->AddListener(m_invalidateRelay);
    // The listener hears only later changes, so the entry for the present state is chosen here.
    m_drawer.SetIndex(m_state.GetValue());
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics()
{
    // The borrowed state may live on and must not keep a listener that is about to go.
    m_state.GetValueChangedEvent()->RemoveListener(&m_stateListener);
    m_drawer.GetInvalidateEvent()->RemoveListener(&m_invalidateRelay);
}

void CPushableImageWidgetGraphics::SetNormalImage(int index, const Graphics::ISharedBitmap& image,
                                                  const Graphics::ISharedBitmap* mask)
{
    m_drawer.GetCatalog().SetNormalImage(index, image, mask);
}

void CPushableImageWidgetGraphics::SetAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                                 const Graphics::ISharedBitmap* mask, int alpha)
{
    m_drawer.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CPushableImageWidgetGraphics::FitSizeToImages()
{
    m_drawer.FitSizeToImages();
    // The drawer is fitted first because the object copies its size: images of 20 by 10 and 16 by
    // 12 give 20 by 12.
    SetSize(m_drawer.GetSize());
}

void CPushableImageWidgetGraphics::OnStateChanged()
{
    m_drawer.SetIndex(m_state.GetValue());
}

} // namespace Morvo::DataModel::GUIWidgets
