#pragma once

namespace Morvo::AppEngine
{

class ISkinModel;
class ISkinModelExposure;

// Makes the exposed objects of a model of another thread visible in
// `destination`, each behind a cross-thread proxy that the destination
// owns, under the published name of PublishModelObjects.h. Writable objects
// get writable proxies; actions, groups, collections and events are skipped
// without a message. True when every add succeeded.
//
// Runs on the destination's thread. Takes no lock: the source must have
// finished loading, so that its dictionaries do not change meanwhile. Both
// models' invokers must outlive the proxies.
bool ExportModelThroughProxies(ISkinModel& destination, ISkinModel& source, ISkinModelExposure* referenced);

} // namespace Morvo::AppEngine
