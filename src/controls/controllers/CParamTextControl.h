#pragma once

#include "controls/controllers/CBaseParamTextViewer.h"
#include "controls/controllers/IParamTextControl.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// A parameter text viewer that reads text typed into it back into its
// parameter. The parameter is borrowed; its read-only face is the viewer's.
class CParamTextControl : public CBaseParamTextViewer,
                          public virtual TICaptureValue<const char*>,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<ICaptureParam>
{
public:
    explicit CParamTextControl(ICaptureParam& param);

    // Reads the text into the parameter, limited to its range; a text that
    // does not read as a finite number leaves the parameter alone. Either
    // way the text then becomes that of the parameter's value.
    void SetValue(const char* text) override;
    // Passed straight to the parameter.
    void BeginCapture() override { m_writableParam->BeginCapture(); }
    void EndCapture() override { m_writableParam->EndCapture(); }
    ICaptureParam* GetWritableParam() const override { return m_writableParam; }
    void Connect(ICaptureParam& param) override;

private:
    ICaptureParam* m_writableParam;
};

} // namespace Morvo::DataModel::Controls
