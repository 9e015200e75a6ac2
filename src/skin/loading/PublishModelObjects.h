#pragma once

#include <string>

namespace Morvo::AppEngine
{

class ISkinModel;
class ISkinModelExposure;

// Lending the objects of one model to another of the same thread, without
// copying them. An object is published as the source model's name, "." and
// its id, or as the bare id when the source has no name; with a referenced
// set only the published names it holds are lent. True when every add
// succeeded (and when there was nothing to add); a failed add does not stop
// the walk. The source must outlive the use of what it lent.

std::string GetPublishedName(const char* modelName, const char* id);

// The source's exposed objects.
bool PublishExposedModelObjects(ISkinModel& destination, ISkinModel& source, ISkinModelExposure* referenced);
// All of the source's objects (importing a model).
bool PublishModelObjects(ISkinModel& destination, ISkinModel& source, ISkinModelExposure* referenced);
// Removes from `target` every id of the source's objects, bare, unprefixed.
void RemoveModelObjects(ISkinModel& target, ISkinModel& source);

} // namespace Morvo::AppEngine
