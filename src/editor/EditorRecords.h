#pragma once

#include "core/containers/Folder.h"
#include "core/containers/TConstVectorAdapter.h"
#include "core/strings/CCharString.h"
#include "datamodel/CaptureInterfaces.h"
#include "plugin/midi/CMIDIController.h"

namespace Morvo::Audio::Plugin
{

// A skin file the skin menu offers: the name shown and the file's path.
struct SkinFile
{
    Core::CCharString name;
    Core::CCharString path;
};

// A scanned skin folder. Folders and files are appended one at a time, so
// the collections sit on the copying vector: a reallocation keeps every
// record. Assignment copies the whole tree.
using CSkinFolder = Containers::Folder<SkinFile, SkinFile>;

// Copies of MIDI controller settings handed to the settings dialog.
using CMIDICCSettingList = COutputMIDICCSettings;

// Gives `target` the count of `source` and makes each element a copy of the
// source's element.
void AssignMIDICCSettings(CMIDICCSettingList& target, const Containers::IConstVector<IMIDICCSetting>& source);

// The plug-in's input parameters seen read-only; built with count -1 it
// follows the source's count.
using CInputParamsView =
    Containers::TConstVectorAdapter<DataModel::IConstCaptureParam, DataModel::ICaptureParam,
                                    Containers::IConstVector<DataModel::ICaptureParam>>;

} // namespace Morvo::Audio::Plugin
