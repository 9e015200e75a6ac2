#pragma once

#include "controls/controllers/CBaseParamTextViewer.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// A parameter text viewer that the skin re-binds to its parameter.
class CParamTextViewer : public CBaseParamTextViewer,
                         public virtual Core::TIConnect<IConstCaptureParam>
{
public:
    explicit CParamTextViewer(IConstCaptureParam& param)
        : CBaseParamTextViewer(param)
    {
    }

    void Connect(IConstCaptureParam& param) override { SetParam(&param); }
};

} // namespace Morvo::DataModel::Controls
