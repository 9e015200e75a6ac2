#pragma once

#include "controls/controllers/CBaseParamViewer.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// A parameter viewer that the skin re-binds to its parameter once the model
// is built; display-only widgets hold one.
class CParamViewer : public CBaseParamViewer,
                     public virtual Core::TIConnect<IConstCaptureParam>
{
public:
    explicit CParamViewer(IConstCaptureParam& param) : CBaseParamViewer(param)
    {
    }

    void Connect(IConstCaptureParam& param) override { SetParam(&param); }
};

} // namespace Morvo::DataModel::Controls
