#pragma once

#include "core/containers/StringKeys.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "math/functions/IConstant.h"
#include "math/functions/TIParametrizedFunction.h"

#include <memory>
#include <type_traits>

namespace Morvo::DataModel::Objects
{

// A read-only capture object over a function with named variables (a
// formula): each variable is bound to a model object of its kind, whose
// value is fed into the function at binding and on each change; the object
// fires value-changed whenever the function took a value, and never caches
// the result. Gestures on the sources merge into one: begin at the first,
// end at the last.
//
// Function is IConstant, IFunction or IBinaryFunction; Capture the read-only
// capture object over it, which lends the function and holds the
// description and the events. The parametrized function is owned; the
// sources are borrowed and must outlive their binding (Disconnect or a new
// binding of the name). Each source counts for one share of the gesture: an
// end it never began is ignored, a repeated begin too, and a source let go
// mid-gesture ends its share. Release lets the sources go without firing.
// One thread, no lock.
template <class Function, class Capture, class Wrapper>
class TParametrizedCaptureObject : public Capture, public virtual Wrapper
{
public:
    using ParametrizedFunction = Math::TIParametrizedFunction<Function>;

    // Takes ownership; a null function shows the base's default value and
    // binds nothing.
    explicit TParametrizedCaptureObject(ParametrizedFunction* function);
    TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
    TParametrizedCaptureObject&
    operator=(const TParametrizedCaptureObject&) = delete;
    ~TParametrizedCaptureObject() override;

    // Bind `source` to the variable `name`, replacing an earlier binding of
    // that name; a null name binds nothing. The signatures are those the
    // skin's deferred connect commands call.
    void ConnectParam(const char* name, IConstCaptureParam& source);
    void ConnectCurve(const char* name, IConstCaptureCurve& source);
    void ConnectSurface(const char* name, IConstCaptureSurface& source);

    // Lets every source go; a gesture still open ends (end-capture fires
    // once). The function keeps the values it was last fed.
    void Disconnect() override;

    ParametrizedFunction* GetParametrizedFunction() const
    {
        return m_function.get();
    }

private:
    template <class Source>
    class THandler;
    template <class Source>
    using Handlers =
        CoreUtilities::TCharStringMap<std::unique_ptr<THandler<Source>>>;

    static const Function* FunctionOf(ParametrizedFunction* function)
    {
        return function ? function->GetFunction() : nullptr;
    }

    template <class Source>
    Handlers<Source>& MapOf();
    template <class Source>
    void Connect(const char* name, Source& source);
    template <class Source>
    bool Feed(const char* name, const Source& source);
    void OnValueFed() { this->m_valueChanged.Notify(); }
    void OnShareBegun();
    void OnShareEnded();
    void ReleaseHandlers(bool endGesture);

    std::unique_ptr<ParametrizedFunction> m_function;
    Handlers<IConstCaptureParam> m_params;
    Handlers<IConstCaptureCurve> m_curves;
    Handlers<IConstCaptureSurface> m_surfaces;
    // Sources in a gesture now.
    int m_captureCount = 0;
};

// One bound variable: its listeners on the source, and whether the source's
// gesture holds a share of the owner's.
template <class Function, class Capture, class Wrapper>
template <class Source>
class TParametrizedCaptureObject<Function, Capture, Wrapper>::THandler
{
public:
    THandler(TParametrizedCaptureObject& owner, const char* name,
             Source& source)
        : m_owner(owner), m_name(name), m_source(source),
          m_beginListener(this, &THandler::OnBegin),
          m_endListener(this, &THandler::OnEnd),
          m_valueListener(this, &THandler::OnValue)
    {
        m_source.GetBeginCaptureEvent()->AddListener(m_beginListener);
        m_source.GetEndCaptureEvent()->AddListener(m_endListener);
        m_source.GetValueChangedEvent()->AddListener(m_valueListener);
    }
    THandler(const THandler&) = delete;
    THandler& operator=(const THandler&) = delete;
    ~THandler()
    {
        m_source.GetBeginCaptureEvent()->RemoveListener(&m_beginListener);
        m_source.GetEndCaptureEvent()->RemoveListener(&m_endListener);
        m_source.GetValueChangedEvent()->RemoveListener(&m_valueListener);
    }

    bool IsCapturing() const { return m_capturing; }

    // Feeds the current value; true when the function took it.
    bool Feed() { return m_owner.Feed(m_name.GetString(), m_source); }

private:
    // Each of these may let the owner release this handler: nothing of it
    // is touched after the owner is called.
    void OnBegin()
    {
        if (m_capturing)
            return;
        m_capturing = true;
        m_owner.OnShareBegun();
    }
    void OnEnd()
    {
        if (!m_capturing)
            return;
        m_capturing = false;
        m_owner.OnShareEnded();
    }
    void OnValue()
    {
        if (Feed())
            m_owner.OnValueFed();
    }

    TParametrizedCaptureObject& m_owner;
    Core::CCharString m_name;
    Source& m_source;
    Core::TCommand<THandler> m_beginListener;
    Core::TCommand<THandler> m_endListener;
    Core::TCommand<THandler> m_valueListener;
    bool m_capturing = false;
};

template <class Function, class Capture, class Wrapper>
TParametrizedCaptureObject<Function, Capture, Wrapper>::
    TParametrizedCaptureObject(ParametrizedFunction* function)
    : Capture(FunctionOf(function), false), m_function(function), m_params(11),
      m_curves(11), m_surfaces(11)
{
    m_params.max_load_factor(1.0f);
    m_curves.max_load_factor(1.0f);
    m_surfaces.max_load_factor(1.0f);
}

// The function goes after the handlers, and the base, which lends it, last.
template <class Function, class Capture, class Wrapper>
TParametrizedCaptureObject<Function, Capture,
                           Wrapper>::~TParametrizedCaptureObject()
{
    ReleaseHandlers(false);
}

template <class Function, class Capture, class Wrapper>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::ConnectParam(
    const char* name, IConstCaptureParam& source)
{
    Connect(name, source);
}

template <class Function, class Capture, class Wrapper>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::ConnectCurve(
    const char* name, IConstCaptureCurve& source)
{
    Connect(name, source);
}

template <class Function, class Capture, class Wrapper>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::ConnectSurface(
    const char* name, IConstCaptureSurface& source)
{
    Connect(name, source);
}

template <class Function, class Capture, class Wrapper>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::Disconnect()
{
    ReleaseHandlers(true);
}

template <class Function, class Capture, class Wrapper>
template <class Source>
auto TParametrizedCaptureObject<Function, Capture, Wrapper>::MapOf()
    -> Handlers<Source>&
{
    if constexpr (std::is_same_v<Source, IConstCaptureParam>)
        return m_params;
    else if constexpr (std::is_same_v<Source, IConstCaptureCurve>)
        return m_curves;
    else
        return m_surfaces;
}

template <class Function, class Capture, class Wrapper>
template <class Source>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::Connect(
    const char* name, Source& source)
{
    if (!name || !m_function)
        return;
    Handlers<Source>& handlers = MapOf<Source>();
    const Core::CCharString key(name);
    // A listener of the end that the old binding fires may bind the name
    // again: whatever holds it is let go until it is free.
    for (auto found = handlers.find(key); found != handlers.end();
         found = handlers.find(key))
    {
        std::unique_ptr<THandler<Source>> previous = std::move(found->second);
        handlers.erase(found);
        const bool capturing = previous->IsCapturing();
        previous.reset();
        if (capturing)
            OnShareEnded();
    }
    // Stored before it is fed: a listener of the value may rebind the name
    // or disconnect, and must find this handler to let it go.
    THandler<Source>* handler = new THandler<Source>(*this, name, source);
    handlers.emplace(key, std::unique_ptr<THandler<Source>>(handler));
    if (handler->Feed())
        OnValueFed();
}

template <class Function, class Capture, class Wrapper>
template <class Source>
bool TParametrizedCaptureObject<Function, Capture, Wrapper>::Feed(
    const char* name, const Source& source)
{
    if constexpr (std::is_same_v<Source, IConstCaptureParam>)
        return m_function->SetParamValue(name, source.GetValue());
    else if constexpr (std::is_same_v<Source, IConstCaptureCurve>)
        return m_function->SetCurve(name, &source.GetValue());
    else
        return m_function->SetSurface(name, &source.GetValue());
}

template <class Function, class Capture, class Wrapper>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::OnShareBegun()
{
    if (m_captureCount++ > 0)
        return;
    this->m_capturing = true;
    this->m_captureBegun.Notify();
}

template <class Function, class Capture, class Wrapper>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::OnShareEnded()
{
    if (m_captureCount <= 0 || --m_captureCount > 0)
        return;
    this->m_capturing = false;
    this->m_captureEnded.Notify();
}

template <class Function, class Capture, class Wrapper>
void TParametrizedCaptureObject<Function, Capture, Wrapper>::ReleaseHandlers(
    bool endGesture)
{
    // Emptied before anything fires, so that a listener may bind afresh.
    Handlers<IConstCaptureParam> params(11);
    Handlers<IConstCaptureCurve> curves(11);
    Handlers<IConstCaptureSurface> surfaces(11);
    params.swap(m_params);
    curves.swap(m_curves);
    surfaces.swap(m_surfaces);
    params.clear();
    curves.clear();
    surfaces.clear();

    const bool capturing = m_captureCount > 0;
    m_captureCount = 0;
    if (!capturing)
        return;
    this->m_capturing = false;
    if (endGesture)
        this->m_captureEnded.Notify();
}

// The three instances the skin model makes.
using CParametrizedCaptureParam = TParametrizedCaptureObject<
    Math::IConstant, CConstantToCaptureParamAdapter,
    TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
using CParametrizedCaptureCurve = TParametrizedCaptureObject<
    Math::IFunction, CConstCaptureCurve,
    TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
using CParametrizedCaptureSurface = TParametrizedCaptureObject<
    Math::IBinaryFunction, CConstCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&,
                                IConstSurfaceInfo>>;

extern template class TParametrizedCaptureObject<
    Math::IConstant, CConstantToCaptureParamAdapter,
    TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
extern template class TParametrizedCaptureObject<
    Math::IFunction, CConstCaptureCurve,
    TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
extern template class TParametrizedCaptureObject<
    Math::IBinaryFunction, CConstCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&,
                                IConstSurfaceInfo>>;

} // namespace Morvo::DataModel::Objects
