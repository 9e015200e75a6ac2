#pragma once

#include "controls/controllers/CBaseParamViewer.h"
#include "controls/controllers/IParamControl.h"
#include "core/events/CEnable.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// The controller of a widget that changes its parameter. The parameter is
// borrowed and must outlive the control or be replaced first; its read-only
// face is the viewer's parameter. User-interface thread only.
class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<ICaptureParam>
{
public:
    explicit CParamControl(ICaptureParam& param);

    void SetPosition(double position) override;
    void ResetToDefault() override;
    void SetFineMode(bool on) override;
    bool IsFineMode() const override { return m_fineMode; }
    void SetFineFactor(int factor) override;
    int GetFineFactor() const override { return m_fineFactor; }
    ICaptureParam* GetWritableParam() const override { return m_writableParam; }
    double GetPageFactor() const override { return m_pageFactor; }

    // The widget's gesture: once per gesture on the control, then on the
    // parameter.
    void BeginCapture() override;
    void EndCapture() override;

    void SetEnabled(bool enabled) override { m_enabled.SetEnabled(enabled); }
    bool IsEnabled() const override { return m_enabled.IsEnabled(); }
    Core::IEventProvider& GetEnabledChangedEvent() override
    {
        return m_enabled.GetEnabledChangedEvent();
    }

    void Connect(ICaptureParam& param) override;

private:
    Core::CEnable m_enabled;
    ICaptureParam* m_writableParam;
    double m_pageFactor = 5.0;
    int m_fineFactor = 10;
    bool m_fineMode = false;
};

} // namespace Morvo::DataModel::Controls
