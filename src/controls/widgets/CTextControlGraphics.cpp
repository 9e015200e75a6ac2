/*
 * Keeps a text drawer's colour in step with a widget state. A state change looks up its entry in
 * m_colors and hands it to the drawer, while the drawer's repaint requests are relayed to this
 * object's own invalidate notifier and its size changes come back through SetSize.
 */
#include "controls/widgets/CTextControlGraphics.h"

#include "controls/drawers/GraphicsInvalidation.h"

namespace Morvo::DataModel::GUIWidgets
{

CTextControlGraphics::CTextControlGraphics(Core::TIConstValue<const char*>* text, CPushableWidgetState& state)
    : m_drawer(text), m_colors{}, m_state(state),
      m_invalidateRelay(&Graphics::InvalidateNotifierOf(*this),
                        &Core::TIArgNotify<const Core::C2DRectangle&>::Notify)
{
    m_drawer.GetInvalidateEvent()->AddListener(m_invalidateRelay);
    m_drawer.GetSizeChangedEvent()->AddListener(m_sizeListener);
    m_state.GetValueChangedEvent()->AddListener(m_stateListener);
    // The drawer already has this size, so only the base class needs to be told.
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
    // The listener reports later changes only, so the current state's colour is applied here.
    OnStateChanged();
}

CTextControlGraphics::~CTextControlGraphics()
{
    m_drawer.GetInvalidateEvent()->RemoveListener(&m_invalidateRelay);
    m_drawer.GetSizeChangedEvent()->RemoveListener(&m_sizeListener);
    m_state.GetValueChangedEvent()->RemoveListener(&m_stateListener);
}

void CTextControlGraphics::SetStateTextColor(int state, const Graphics::CRGBColor& color)
{
    if (state < 0 || state >= kStates || m_colors[state] == color)
        return;
    m_colors[state] = color;
    OnStateChanged();
}

Graphics::CRGBColor CTextControlGraphics::GetStateTextColor(int state) const
{
    return state >= 0 && state < kStates ? m_colors[state] : Graphics::CRGBColor();
}

void CTextControlGraphics::SetSize(const Core::C2DSize& size)
{
    m_drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

void CTextControlGraphics::OnStateChanged()
{
    const int state = m_state.GetValue();
    // A state value without an entry leaves the last colour in place instead of reading outside
    // m_colors.
    if (state >= 0 && state < kStates)
        m_drawer.SetTextColor(m_colors[state]);
}

} // namespace Morvo::DataModel::GUIWidgets
