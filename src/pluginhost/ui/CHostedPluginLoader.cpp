/*
 * Turns a module file picked by the user into a new plug-in value, or points a copy of an existing
 * value at another file. Load asks for the path, branches on the kind, lists the module's
 * plug-ins, asks again when there are several, and runs the caller's setup before loading. A
 * cancelled dialog ends in null, whereas a failed load still returns the value, which the caller
 * can pass to ShowLoadError. Relocate instead reports its own failures and keeps asking.
 */
#include "pluginhost/ui/CHostedPluginLoader.h"

#include "core/serialization/IDynamicPropertyValue.h"
#include "gui/controls/CDropDownDialog.h"
#include "gui/dialogs/CFileDialog.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/SystemFunctions.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"
#include "pluginhost/vst2/VSTModules.h"
#include "pluginhost/vst2/VSTPluginFolders.h"
#include "pluginhost/vst3/CVST3PluginPropertyValue.h"
#include "pluginhost/vst3/VST3Modules.h"

#include <string>

namespace Morvo::Audio::PluginHost
{

namespace
{

struct SKindTexts
{
    const char* name;
    const char* pattern;
    const char* shellTitle;
    const char* errorEnding;
};

const SKindTexts& TextsOf(EHostedPluginKind kind)
{
    static const SKindTexts vst{"VST Plug-In", "*.so", "VST Plug-In Shell - Select", "VST plug-in."};
    static const SKindTexts vst3{"VST3 Plug-In", "*.vst3", "VST3 Plug-In Shell - Select", "VST3 plug-in."};
    return kind == EHostedPluginKind::VST ? vst : vst3;
}

const char* TextOf(const Core::CCharString& text)
{
    // A null string becomes "", since building a std::string from null is undefined. Treat the
    // result as living no longer than `text`: for a temporary argument, that means the end of the
    // full expression.
    return text.GetString() ? text.GetString() : "";
}

} // namespace

std::string HostedPluginArchitecture()
{
    // Pointer size in bytes times eight: 8 * 8 gives "64-bit", 4 * 8 would give "32-bit".
    return std::to_string(sizeof(void*) * 8) + "-bit";
}

CHostedPluginLoader::CHostedPluginLoader(EHostedPluginKind kind, GUI::IWidget* hostWidget,
                                         const char* initialFolder)
    : m_kind(kind), m_hostWidget(hostWidget)
{
    if (initialFolder && *initialFolder)
        m_initialFolder = initialFolder;
    else
        m_initialFolder = kind == EHostedPluginKind::VST ? VSTHost::GetDefaultVSTPluginsFolder()
                                                         : VSTHost::GetDefaultVST3PluginsFolder();
}

Core::CCharString CHostedPluginLoader::GetLabeledKindName() const
{
    const std::string label = std::string(TextsOf(m_kind).name) + " (" + HostedPluginArchitecture() + ")";
    return Core::CCharString(label.c_str());
}

Core::CCharString CHostedPluginLoader::AskForFile(const char* title) const
{
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle(title);
    dialog.SetFileMustExist(true);
    dialog.SetInitialDirectory(TextOf(m_initialFolder));
    dialog.AddFilter(TextOf(GetLabeledKindName()), TextsOf(m_kind).pattern);
    // Run hands the path back as an array that this function must free. It is freed on the
    // dismissed path too, where deleting a null pointer does nothing.
    char* path = nullptr;
    const bool chosen = m_hostWidget ? dialog.Run(static_cast<const GUI::IObject*>(m_hostWidget), path)
                                     : dialog.Run(nullptr, path);
    Core::CCharString result;
    if (chosen && path)
        result = path;
    delete[] path;
    return result;
}

int CHostedPluginLoader::ChooseShellPlugin(const std::vector<Core::CCharString>& names) const
{
    // Needs m_hostWidget, which both callers test before they come here. Items are added in the
    // order of `names`, so the returned index can be used directly on the caller's entries. A
    // dialog window that can't be created counts as dismissed.
    GUI::Dialogs::CDropDownDialog dialog;
    dialog.SetTitle(TextsOf(m_kind).shellTitle);
    dialog.SetPrompt("Please select the plug-in to insert:");
    for (const Core::CCharString& name : names)
        dialog.AddItem(TextOf(name));
    if (!dialog.CreateNativeWindow(m_hostWidget->GetParentWindowHandle()))
        return -1;
    int index = -1;
    if (!dialog.Run(index))
        return -1;
    return index;
}

std::unique_ptr<CAudioPluginPropertyValue> CHostedPluginLoader::Load(const Connect& connect) const
{
    const std::string title = "Open " + std::string(TextOf(GetLabeledKindName()));
    const Core::CCharString path = AskForFile(title.c_str());
    // An empty path means the dialog was cancelled, so no value is made and `connect` is not
    // called.
    if (path.GetLength() == 0)
        return nullptr;
    return m_kind == EHostedPluginKind::VST ? LoadVST(path, connect) : LoadVST3(path, connect);
}

std::unique_ptr<CAudioPluginPropertyValue> CHostedPluginLoader::LoadVST(const Core::CCharString& path,
                                                                        const Connect& connect) const
{
    const std::vector<VSTHost::VSTPluginEntry> entries = VSTHost::EnumerateVSTPlugins(path);
    // Stays 0 unless the user picks from the list, so a module with one entry or none, or a loader
    // without a host widget, is loaded with ID 0.
    int32_t pluginID = 0;
    if (entries.size() > 1 && m_hostWidget)
    {
        std::vector<Core::CCharString> names;
        for (const VSTHost::VSTPluginEntry& entry : entries)
            names.push_back(entry.name);
        const int chosen = ChooseShellPlugin(names);
        // Catches both the -1 of a dismissed list and an index past the end before it is used as a
        // subscript; either one ends like a cancelled file dialog.
        if (chosen < 0 || chosen >= static_cast<int>(entries.size()))
            return nullptr;
        pluginID = entries[static_cast<size_t>(chosen)].pluginID;
    }
    auto value = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
    // Must come before LoadPlugin, so that the value is already set up when the plug-in loads. An
    // empty function is allowed and skips the setup.
    if (connect)
        connect(*value);
    value->LoadPlugin(path, pluginID);
    return value;
}

std::unique_ptr<CAudioPluginPropertyValue> CHostedPluginLoader::LoadVST3(const Core::CCharString& path,
                                                                         const Connect& connect) const
{
    const std::vector<VST3Host::VST3ClassEntry> entries = VST3Host::ScanVST3Module(path);
    // Unlike the VST path, a choice made without the user takes the first class: three entries and
    // no host widget give entries[0]. An empty scan leaves the id as constructed, and LoadPlugin
    // is still called with it.
    VST3Host::FUID classId;
    if (entries.size() > 1 && m_hostWidget)
    {
        std::vector<Core::CCharString> names;
        for (const VST3Host::VST3ClassEntry& entry : entries)
            names.push_back(entry.name);
        const int chosen = ChooseShellPlugin(names);
        if (chosen < 0 || chosen >= static_cast<int>(entries.size()))
            return nullptr;
        classId = entries[static_cast<size_t>(chosen)].classId;
    }
    else if (!entries.empty())
        classId = entries.front().classId;
    auto value = std::make_unique<VST3Host::CVST3PluginPropertyValue>();
    if (connect)
        connect(*value);
    value->LoadPlugin(path, classId);
    return value;
}

void CHostedPluginLoader::ShowLoadError(const CAudioPluginPropertyValue& value) const
{
    if (!m_hostWidget)
        return;
    // For the VST kind on a 64-bit build the last line reads "Please check that this is a
    // compatible 64-bit VST plug-in."
    const std::string text = "Could not load \"" + std::string(TextOf(value.GetPluginName())) +
                             "\"\n\nPlease check that this is a compatible " + HostedPluginArchitecture() +
                             " " + TextsOf(m_kind).errorEnding;
    GUI::ShowErrorMessage(m_hostWidget->GetParentWindowHandle(), text.c_str(), "Error Loading the Plug-In");
}

bool CHostedPluginLoader::Relocate(const DataModel::Objects::IDynamicPropertyValue& current,
                                   const Store& store) const
{
    const char* classId = m_kind == EHostedPluginKind::VST ? VSTHost::CVSTPluginPropertyValue::ClassId
                                                           : VST3Host::CVST3PluginPropertyValue::ClassId;
    const auto* own = dynamic_cast<const CAudioPluginPropertyValue*>(current.GetInterface(classId));
    if (!own)
        return false;
    // The attempts run on an owned clone, so `current` keeps its state whether the user cancels or
    // succeeds.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(own->Clone());
    auto* vst = dynamic_cast<VSTHost::CVSTPluginPropertyValue*>(copy.get());
    auto* vst3 = dynamic_cast<VST3Host::CVST3PluginPropertyValue*>(copy.get());
    // Past this check at least one of the two pointers is set, which the choice between them in
    // the loop relies on.
    if (!vst && !vst3)
        return false;
    const std::string label =
        std::string(TextOf(own->GetPluginName())) + " (" + HostedPluginArchitecture() + ")";
    const std::string title = "Locate " + label;
    const std::string error =
        "Could not reload \"" + label + "\" from this file.\n\nPlease select a compatible plug-in.";
    // Left only by cancelling (false) or by a file that relocates (true); any other file shows the
    // error box and asks again with the same copy.
    for (;;)
    {
        const Core::CCharString path = AskForFile(title.c_str());
        if (path.GetLength() == 0)
            return false;
        if (vst ? vst->RelocatePlugin(path) : vst3->RelocatePlugin(path))
        {
            // The copy is destroyed on return, so `store` must not keep a reference to it. Without
            // a `store` the answer is still true, but the relocated copy is dropped.
            if (store)
                store(*copy);
            return true;
        }
        GUI::ShowErrorMessage(m_hostWidget ? m_hostWidget->GetParentWindowHandle() : nullptr, error.c_str(),
                              "Error Relocating the Plug-In");
    }
}

} // namespace Morvo::Audio::PluginHost
