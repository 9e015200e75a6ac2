#pragma once

#include "rtaskit/CPlugInView.h"

namespace MorvoExt::RTASPlugin
{

class CRTASPluginViewHelper;

// The custom view the host holds for a process with an editor. The editor
// draws itself in its own window, so the view draws nothing.
class CRTASPluginView : public RTASKit::CCustomView
{
public:
    // The helper is borrowed from the effect process.
    explicit CRTASPluginView(CRTASPluginViewHelper* helper) : m_helper(helper) {}

    void Draw(const RTASKit::SRect16&) override {}

    CRTASPluginViewHelper* GetHelper() const { return m_helper; }

private:
    CRTASPluginViewHelper* m_helper;
};

} // namespace MorvoExt::RTASPlugin
