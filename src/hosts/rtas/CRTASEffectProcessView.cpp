/*
 * Routes the host's view calls to the view helper when there is one; without it, size queries fall
 * back to the base class, which also learns of a new port before the helper does.
 */
#include "hosts/rtas/CRTASEffectProcess.h"
#include "hosts/rtas/CRTASPluginView.h"
#include "hosts/rtas/CRTASPluginViewHelper.h"
#include "rtaskit/RTKABI.h"

namespace MorvoExt::RTASPlugin
{

int32_t CRTASEffectProcess::GetViewRect(RTASKit::SRect16* rect)
{
    if (!m_viewHelper || !rect)
        return CEffectProcess::GetViewRect(rect);
    m_viewHelper->GetRect(*rect);
    return RTK_OK;
}

void CRTASEffectProcess::SetViewPort(RTASKit::Port port)
{
    CEffectProcess::SetViewPort(port);
    if (m_viewHelper)
        m_viewHelper->SetPort(port);
}

RTASKit::CPlugInView* CRTASEffectProcess::CreateCustomView()
{
    return new CRTASPluginView(m_viewHelper.get());
}

} // namespace MorvoExt::RTASPlugin
