/*
 * Shows the exposed objects of one model in another through cross-thread proxies. The walk pairs
 * objects with ids, builds the published name, drops names the referenced set does not expose, and
 * gives the rest to Export, which tries a table of kinds until one fits. The outcome has three
 * states: added, refused by the destination, or of no kind in the table. Only a refusal makes the
 * whole export report false.
 */
#include "skin/loading/ExportModelThroughProxies.h"

#include "datamodel/proxies/MTProxies.h"
#include "skin/loading/PublishModelObjects.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include <memory>
#include <optional>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// What stays the same for the whole walk, bundled so that the rows share one plain function
// pointer type. It borrows everything it refers to.
struct SExport
{
    ISkinModel& destination;
    System::IThreadInvoker* destinationInvoker;
    System::IThreadInvoker* sourceInvoker;
    ISkinModelExposure* referenced;
};

// One row: when the object offers Source, a Proxy over it is handed to the
// destination as AddAs; nothing when it does not.
template <class Source, class Proxy, class AddAs>
std::optional<bool> TryExport(const SExport& how, Runtime::IDynamicObject& object, const char* name)
{
    // GetInterface returns the requested face under the type IDynamicObject, so the cast is right
    // only because the id and Source name the same type.
    auto* source = reinterpret_cast<Source*>(object.GetInterface(Runtime::TTypeTexts<Source>::Id));
    if (!source)
        return std::nullopt;
    // Held as AddAs rather than as the proxy's own class, so AddObject receives the type named in
    // the row. The final 1 passes the ownership to the destination.
    AddAs* proxy = new Proxy(source, how.destinationInvoker, how.sourceInvoker);
    return how.destination.AddObject(name, proxy, how.referenced, 1);
}

// The rows in order, each kind's writable face before its read-only one.
std::optional<bool> Export(const SExport& how, Runtime::IDynamicObject& object, const char* name)
{
    using namespace DataModel;
    using Row = std::optional<bool> (*)(const SExport&, Runtime::IDynamicObject&, const char*);
    // The first match ends the search, so the order decides: a parameter offering both faces would
    // become read-only if its const row came first.
    static constexpr Row rows[] = {
        &TryExport<ICaptureSurface, CCaptureSurfaceMTProxy, SurfaceKind::Proxy>,
        &TryExport<IConstCaptureSurface, CConstCaptureSurfaceMTProxy, SurfaceKind::ConstProxy>,
        &TryExport<ICaptureCurve, CCaptureCurveMTProxy, CurveKind::Proxy>,
        &TryExport<IConstCaptureCurve, CConstCaptureCurveMTProxy, CurveKind::ConstProxy>,
        &TryExport<ICaptureCustomProperty, CCaptureCustomPropertyMTProxy, CustomPropertyKind::Proxy>,
        &TryExport<IConstCaptureCustomProperty, CConstCaptureCustomPropertyMTProxy,
                   CustomPropertyKind::ConstProxy>,
        &TryExport<ICaptureParam, CCaptureParamMTProxy, ParamKind::Proxy>,
        &TryExport<IConstCaptureParam, CConstCaptureParamMTProxy, ParamKind::ConstProxy>,
        &TryExport<ICaptureString, CCaptureStringMTProxy, StringKind::Proxy>,
        &TryExport<IConstCaptureString, CConstCaptureStringMTProxy, StringKind::ConstProxy>,
    };
    for (Row row : rows)
        if (const std::optional<bool> added = row(how, object, name))
            return added;
    return std::nullopt;
}

} // namespace

bool ExportModelThroughProxies(ISkinModel& destination, ISkinModel& source, ISkinModelExposure* referenced)
{
    const SExport how{destination, destination.GetThreadInvoker(), source.GetThreadInvoker(), referenced};
    const IConstSkinDynamicObjectsDictionary& objects = source.GetExposedObjectsDictionary();
    // Two separate iterators are advanced in step, which pairs an object with its id only while
    // both walk the dictionary in the same order.
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> found(objects.CreateIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.CreateIdIterator());
    bool result = true;
    for (found->First(), ids->First(); !found->IsDone() && !ids->IsEnd(); found->Next(), ids->Next())
    {
        const std::string name = GetPublishedName(source.GetName(), ids->GetValue());
        // The set is asked for the published name: for model "m" and id "gain" that is "m.gain",
        // not "gain".
        if (referenced && !referenced->IsExposed(name.c_str()))
            continue;
        if (Runtime::IDynamicObject* object = found->GetCurrent())
            if (const std::optional<bool> added = Export(how, *object, name.c_str()))
                result = *added && result;
    }
    return result;
}

} // namespace Morvo::AppEngine
