#pragma once

#include "datamodel/proxies/TConstCaptureObjectTimerProxy.h"

namespace Morvo::DataModel
{

// The read-write timer proxy (an input of the plug-in seen by the editor):
// reading works as in the read-only proxy; writes and gestures reach the
// source at once on the caller's thread (the editor's) and fire the proxy's
// own events there, so the next tick announces none of them again.
template <class T, class Info>
class TCaptureObjectTimerProxy
    : public TConstCaptureObjectTimerProxy<T, Info>,
      public virtual TICaptureObjectTimerProxy<TIConstCaptureObject<T, Info>, TICaptureObject<T, Info>>
{
    using Base = TConstCaptureObjectTimerProxy<T, Info>;

public:
    using WritableSource = TICaptureObjectFactory<T, Info>;

    TCaptureObjectTimerProxy(WritableSource* source, System::ITimerProvider* timers)
        : Base(source, timers), m_writableSource(source)
    {
    }

    // The source stores its own copy before this returns; the proxy keeps a
    // clone of an object on every write, and a copy of a text only when it
    // differs from the cached one. Value-changed fires on every call. The
    // caller keeps its value.
    void SetValue(T value) override
    {
        m_writableSource->SetValue(value);
        if constexpr (Base::kIsText)
            this->m_cache.SetValue(value);
        else
            this->m_cache.Adopt(value.Clone());
        // The source's echo of this write is not delivered again.
        this->m_sourceChanged = false;
        this->m_valueChanged.Notify();
    }

    // The source is told in any case; the proxy fires only on a transition
    // of the state it shows.
    void BeginCapture() override
    {
        const bool was = this->m_capturing;
        this->m_capturing = true;
        m_writableSource->BeginCapture();
        if (!was)
            this->m_captureBegun.Notify();
    }

    void EndCapture() override
    {
        const bool was = this->m_capturing;
        this->m_capturing = false;
        m_writableSource->EndCapture();
        if (was)
            this->m_captureEnded.Notify();
    }

private:
    WritableSource* m_writableSource;
};

// The four read-write instances, compiled once in the library.
using CCaptureCurveTimerProxy = TCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
using CCaptureSurfaceTimerProxy =
    TCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using CCaptureCustomPropertyTimerProxy =
    TCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;
using CCaptureStringTimerProxy = TCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;

extern template class TCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
extern template class TCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
extern template class TCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&,
                                               Objects::IConstCustomPropertyInfo>;
extern template class TCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;

} // namespace Morvo::DataModel
