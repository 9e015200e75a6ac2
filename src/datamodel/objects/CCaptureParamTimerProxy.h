#pragma once

#include "datamodel/objects/CConstCaptureParamTimerProxy.h"

namespace Morvo::DataModel::Objects
{

// The read-write parameter proxy (a plug-in parameter seen by the editor):
// reading works as in the read-only proxy; SetValue, BeginCapture and
// EndCapture reach the source at once on the caller's thread (the editor's)
// and fire the proxy's own events there, so that the next tick announces
// nothing twice.
class CCaptureParamTimerProxy : public CConstCaptureParamTimerProxy,
                                public virtual TICaptureObjectTimerProxy<IConstCaptureParam, ICaptureParam>
{
public:
    CCaptureParamTimerProxy(ICaptureParam* source, System::ITimerProvider* timers);

    // Fires value-changed at once when the value is new to the proxy or a
    // source change was still pending. When the source did not take the
    // value as given (it clamped it, or another thread changed it meanwhile)
    // the change stays pending, so the next tick shows what the source holds.
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    ICaptureParam* m_writableSource;
};

} // namespace Morvo::DataModel::Objects
