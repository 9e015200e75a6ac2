/*
 * Routes what a VST 2 plug-in reports by parameter number to the capture object at that position,
 * once the constructor has tied element i to parameter i.
 */
#include "pluginhost/vst2/CVSTHostParamsAdapter.h"

#include <algorithm>

namespace Morvo::Audio::VSTHost
{

CVSTHostParamsAdapter::CVSTHostParamsAdapter(Abi::AEffect* effect, Abi::audioMasterCallback host)
    : m_params(effect ? std::max(effect->numParams, 0) : 0)
{
    // A null effect or a negative numParams, say -1, has become a count of zero, so Bind is not
    // reached with a null effect.
    for (int i = 0; i < m_params.GetCount(); ++i)
        m_params[i].Bind(effect, host, i);
}

void CVSTHostParamsAdapter::OnAutomate(int index)
{
    if (Contains(index))
        m_params[index].OnAutomate();
}

void CVSTHostParamsAdapter::OnBeginEdit(int index)
{
    if (Contains(index))
        m_params[index].OnBeginEdit();
}

void CVSTHostParamsAdapter::OnEndEdit(int index)
{
    if (Contains(index))
        m_params[index].OnEndEdit();
}

void CVSTHostParamsAdapter::SetPluginValue(int index, double value)
{
    if (Contains(index))
        m_params[index].SetPluginValue(value);
}

} // namespace Morvo::Audio::VSTHost
