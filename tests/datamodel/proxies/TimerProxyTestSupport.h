/*
 * Supplies the test-driven source and the kinds that let one templated test run over curves,
 * surfaces, custom properties and texts. A test changes the source through Store or the OnItsOwn
 * methods, while a proxy reaches it through the factory interface; only the interface calls are
 * counted. Both paths end in the same events, so listeners cannot tell who caused a change. A kind
 * bundles the value type with its description types, and the aliases at the end build matching
 * sources and proxies from it.
 */
#pragma once

#include "DataModelTestSupport.h"
#include "core/events/CEventProvider.h"
#include "datamodel/TValueFactory.h"
#include "datamodel/proxies/TCaptureObjectTimerProxy.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"

#include <cstdlib>
#include <string>

namespace TimerProxyTests
{

// A read-write source of one kind over the factory interfaces, driven by
// the test: it counts its copies and the gestures it is told, can give null
// copies, and can keep quiet about the gestures it is told.
template <class T, class Info, class InfoImpl>
class FakeSource : public virtual Morvo::DataModel::TICaptureObjectFactory<T, Info>
{
public:
    using Copy = typename Morvo::Core::TIConstValueFactory<T>::Copy;

    // Stores a value as another thread would and reports it.
    void Store(T value)
    {
        // The value is in place before the event, so a listener that reads at once gets the new
        // one.
        m_holder.SetValue(value);
        changed.Notify();
    }
    // A gesture that starts at the source itself: `toldBegin` stays as it is, and the event is
    // raised even when `reportsGestures` is off.
    void BeginOnItsOwn()
    {
        // Set before the event, so that a listener asking IsCapturing sees the new state.
        capturing = true;
        begun.Notify();
    }
    void EndOnItsOwn()
    {
        capturing = false;
        ended.Notify();
    }

    Copy CreateValue() const override
    {
        // Counted before `giveNull` is looked at, so null answers count as copies too.
        ++copies;
        return giveNull ? nullptr : m_holder.CreateValue();
    }
    void SetValue(T value) override
    {
        ++writes;
        // Going through Store raises the changed event inside the write, before the caller gets
        // control back.
        Store(value);
    }
    void BeginCapture() override
    {
        ++toldBegin;
        // The state changes even when the source keeps quiet; then only IsCapturing shows the
        // gesture.
        capturing = true;
        if (reportsGestures)
            begun.Notify();
    }
    void EndCapture() override
    {
        ++toldEnd;
        capturing = false;
        if (reportsGestures)
            ended.Notify();
    }

    const Info& GetInfo() const override { return info; }
    Morvo::Core::IEventProvider* GetValueChangedEvent() const override { return &changed; }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &begun; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &ended; }
    bool IsCapturing() const override { return capturing; }

    // True while a listener is left on any of the three events, so a test can tell whether a proxy
    // has detached from all of them.
    bool HasListeners() const
    {
        return changed.HasListeners() || begun.HasListeners() || ended.HasListeners();
    }
    // The value the source holds now, without counting a copy.
    Copy Peek() const { return m_holder.CreateValue(); }

    InfoImpl info;
    // Mutable because the const getters hand out non-const pointers to them.
    mutable Morvo::Core::CEventProvider changed, begun, ended;
    bool capturing = false;
    bool reportsGestures = true;
    // Affects CreateValue only; Peek still gives the stored value.
    bool giveNull = false;
    mutable int copies = 0;
    int writes = 0;
    int toldBegin = 0;
    int toldEnd = 0;

private:
    // Its changes reach listeners through `changed`, which Store raises, not through an event of
    // the holder.
    Morvo::DataModel::TValueFactory<T, Morvo::Core::CEventProvider> m_holder;
};

// Each kind: its value type, its test objects made from a number and that
// number read back from a value (-1 for no text).
struct CurveKind
{
    using T = const Morvo::Math::IFunction&;
    using Info = Morvo::DataModel::Objects::IConstCurveInfo;
    using InfoImpl = Morvo::DataModel::Objects::CCurveInfo;
    using Object = DataModelTests::CountingFunction;
    static Object Make(int n) { return Object(n); }
    static T Pass(const Object& object) { return object; }
    // Evaluates at one fixed point and truncates, so a number survives the round trip only if it
    // is whole.
    static int Read(T value) { return static_cast<int>(value.Evaluate(1.0)); }
};

struct SurfaceKind
{
    using T = const Morvo::Math::IBinaryFunction&;
    using Info = Morvo::DataModel::Objects::IConstSurfaceInfo;
    using InfoImpl = Morvo::DataModel::Objects::CSurfaceInfo;
    using Object = DataModelTests::CountingBinaryFunction;
    static Object Make(int n) { return Object(n); }
    static T Pass(const Object& object) { return object; }
    static int Read(T value) { return static_cast<int>(value.Evaluate(1.0, 0.0)); }
};

struct CustomPropertyKind
{
    using T = const Morvo::DataModel::Objects::IDynamicPropertyValue&;
    using Info = Morvo::DataModel::Objects::IConstCustomPropertyInfo;
    using InfoImpl = Morvo::DataModel::Objects::CCustomPropertyInfo;
    using Object = DataModelTests::CountingValue;
    static Object Make(int n) { return Object(n); }
    static T Pass(const Object& object) { return object; }
    // The cast throws std::bad_cast for any other implementation, such as a description's default,
    // so read only values that came from Make.
    static int Read(T value) { return dynamic_cast<const Object&>(value).content; }
};

// The one kind whose value is a pointer, so a value itself can be null here.
struct StringKind
{
    using T = const char*;
    using Info = Morvo::DataModel::Objects::IConstStringInfo;
    using InfoImpl = Morvo::DataModel::Objects::CStringInfo;
    using Object = std::string;
    static Object Make(int n) { return std::to_string(n); }
    // The pointer is valid only while `object` lives unchanged; keep the string in a variable when
    // the value is used beyond one statement.
    static T Pass(const Object& object) { return object.c_str(); }
    // atoi gives 0 for a text that is not a number, so "abc" reads as 0 and only null is caught
    // separately.
    static int Read(T value) { return value ? std::atoi(value) : -1; }
};

// Source and proxy take T and Info from the same kind, which is what lets a source's address be
// passed to the proxy's constructor.
template <class Kind>
using SourceOf = FakeSource<typename Kind::T, typename Kind::Info, typename Kind::InfoImpl>;
template <class Kind>
using ConstProxyOf = Morvo::DataModel::TConstCaptureObjectTimerProxy<typename Kind::T, typename Kind::Info>;
template <class Kind>
using ProxyOf = Morvo::DataModel::TCaptureObjectTimerProxy<typename Kind::T, typename Kind::Info>;

} // namespace TimerProxyTests
