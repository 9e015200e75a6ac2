#pragma once

#include "core/strings/CCharString.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Morvo::GUI
{
class IWidget;
}

namespace Morvo::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Morvo::Audio::PluginHost
{

class CAudioPluginPropertyValue;

// Which build of a plug-in this host loads, as its texts say it: "64-bit"
// here.
std::string HostedPluginArchitecture();

// The formats a plug-in slot can load.
enum class EHostedPluginKind
{
    VST,
    VST3,
};

// The user's side of putting a module into a plug-in slot: the file
// dialogs, the choice among a shell's plug-ins and the error boxes. Every
// result is a new property value; storing it is the caller's. The host
// widget (borrowed, may be null) owns the dialogs; without it no shell list
// and no load error box are shown. GUI thread; the dialogs are modal.
class CHostedPluginLoader
{
public:
    // Sets up a new value before it loads (metadata, preferences, audio).
    using Connect = std::function<void(CAudioPluginPropertyValue& value)>;
    // Stores a relocated value into the slot.
    using Store = std::function<void(const DataModel::Objects::IDynamicPropertyValue& value)>;

    // A null or empty folder opens the kind's default folder.
    CHostedPluginLoader(EHostedPluginKind kind, GUI::IWidget* hostWidget, const char* initialFolder);

    // Asks for a module, lets the user pick one of its plug-ins and loads it
    // into a new value; null when the user cancelled. The value may hold no
    // plug-in (GetPlugin null) when loading failed.
    std::unique_ptr<CAudioPluginPropertyValue> Load(const Connect& connect) const;
    // The box telling that `value`'s plug-in did not load; nothing without
    // the host widget.
    void ShowLoadError(const CAudioPluginPropertyValue& value) const;
    // Asks for another file of `current`'s plug-in until one gives it (then
    // stores a copy that runs it and answers true) or the user cancels. A
    // value of another kind asks nothing.
    bool Relocate(const DataModel::Objects::IDynamicPropertyValue& current, const Store& store) const;

    // "VST Plug-In (64-bit)" or the VST 3 form, for this build.
    Core::CCharString GetLabeledKindName() const;

private:
    // The chosen path, empty when cancelled.
    Core::CCharString AskForFile(const char* title) const;
    // The entry chosen among `names`, -1 when the list was dismissed.
    int ChooseShellPlugin(const std::vector<Core::CCharString>& names) const;
    std::unique_ptr<CAudioPluginPropertyValue> LoadVST(const Core::CCharString& path,
                                                       const Connect& connect) const;
    std::unique_ptr<CAudioPluginPropertyValue> LoadVST3(const Core::CCharString& path,
                                                        const Connect& connect) const;

    EHostedPluginKind m_kind;
    GUI::IWidget* m_hostWidget;
    Core::CCharString m_initialFolder;
};

} // namespace Morvo::Audio::PluginHost
