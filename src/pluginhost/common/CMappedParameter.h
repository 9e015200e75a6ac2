#pragma once

#include "pluginhost/common/CParameterListener.h"

namespace Morvo::Audio::PluginHost
{

// Copies a hosted parameter's movements onto a skin parameter through their
// relative positions, gestures included. A gesture on the skin parameter
// that this link did not open (the user dragging it) blocks the copy.
class CMappedParameter : public CParameterListener
{
public:
    using Target = DataModel::ICaptureParam;

    // Opens the target's gesture at once when the source is in one.
    CMappedParameter(System::IThreadInvoker* invoker, const Source* source, Target* target);

    // Also closes a gesture this link opened on the target.
    void Detach() override;

protected:
    void OnBeginCapture() override;
    void OnValueChanged() override;
    void OnEndCapture() override;

private:
    Target* m_target;
    bool m_capturing = false;
};

} // namespace Morvo::Audio::PluginHost
