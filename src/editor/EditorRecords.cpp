/*
 * Resizes the target first so that each index written is valid, then overwrites its elements with
 * copies.
 */
#include "editor/EditorRecords.h"

namespace Morvo::Audio::Plugin
{

void AssignMIDICCSettings(CMIDICCSettingList& target, const Containers::IConstVector<IMIDICCSetting>& source)
{
    target.SetCount(source.GetCount());
    for (int i = 0; i < source.GetCount(); ++i)
        target.GetItem(i) = CMIDICCSetting(source.Get(i));
}

} // namespace Morvo::Audio::Plugin
