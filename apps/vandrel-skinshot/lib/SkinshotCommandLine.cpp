/*
 * Takes a run from its arguments to a written PNG. RunSkinshot parses the arguments, settles the
 * skin and the profile folder, creates the plug-in, applies the settings, loads the skin into a
 * host window and saves the picture. The order matters: the profile has to be in place before the
 * plug-in starts, and the parameters are set before the skin loads, so the picture shows their
 * values. Bad arguments and a skin that does not load give kExitBadInput; a failed profile folder,
 * plug-in or picture gives kExitFailed.
 */
#include "SkinshotCommandLine.h"

#include "CSkinModelStandIn.h"
#include "SkinCapture.h"

#include "CPluginProcessor.h"
#include "CTestProfile.h"
#include "ParamSetting.h"

#include "core/system/AppFolders.h"
#include "elements/CGUISkinWidget.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternalsBase.h"

#include "ws/window.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

namespace VandrelSkinshot
{

namespace
{

constexpr const char* kUsage =
    "usage: vandrel-skinshot [--profile DIR] [--skin FILE] [--set \"Name=value\"]... OUT.png";

struct SCommandLine
{
    std::string profile;
    std::string skin;
    std::vector<std::string> settings;
    std::string out;
};

// False with a one-line reason for what does not fit the usage.
bool ParseArguments(const std::vector<std::string>& args, SCommandLine& line, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--skin" || arg == "--set" || arg == "--profile")
        {
            // Whatever comes next is taken as the value, even with a leading dash: "--skin --set"
            // names a skin file "--set".
            if (i + 1 == args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            // A repeated --skin or --profile replaces the earlier one, while --set values add up
            // and are applied in order.
            if (arg == "--skin")
                line.skin = args[++i];
            else if (arg == "--profile")
                line.profile = args[++i];
            else
                line.settings.push_back(args[++i]);
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            // A lone "-" does not get here: it is too short for an option and counts as the output
            // file.
            error = "unknown option \"" + arg + "\"";
            return false;
        }
        else if (!line.out.empty())
        {
            error = "one output file only";
            return false;
        }
        else
            line.out = arg;
    }
    if (line.out.empty())
    {
        error = kUsage;
        return false;
    }
    return true;
}

// Returns the code it was given, so that a caller can report and leave in one statement.
int Fail(std::ostream& err, int code, const std::string& reason)
{
    err << "vandrel-skinshot: " << reason << "\n";
    return code;
}

} // namespace

std::string GetDefaultSkinPath()
{
    char* folder = nullptr;
    Morvo::System::GetModuleDataFolderPath(&folder);
    // Owns the returned buffer before the path is built, so it is freed even if that throws. A
    // null folder leaves the relative path "Skins/default.xml".
    const std::unique_ptr<char[]> owned(folder);
    return (std::filesystem::path(folder ? folder : "") / "Skins" / "default.xml").string();
}

int RunSkinshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    SCommandLine line;
    std::string error;
    // Help counts only as the sole argument; beside others, ParseArguments rejects it as an
    // unknown option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        out << kUsage << "\n";
        return kExitSuccess;
    }
    if (!ParseArguments(args, line, error))
        return Fail(err, kExitBadInput, error);
    if (line.skin.empty())
        line.skin = GetDefaultSkinPath();
    // With an error code the check does not throw: a path that cannot be examined is reported like
    // a missing file.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(line.skin, ignored))
        return Fail(err, kExitBadInput, "no skin file \"" + line.skin + "\"");

    // The plug-in makes its per-user folders as it starts. A picture needs
    // none of the user's, so without a profile a temporary one takes them
    // and goes with the run.
    std::optional<VandrelHost::CTestProfile> temporary;
    if (!line.profile.empty())
    {
        if (!VandrelHost::UseProfileFolder(line.profile, &error))
            return Fail(err, kExitBadInput, error);
    }
    else if (temporary.emplace(); temporary->Folder().empty())
        return Fail(err, kExitFailed, "cannot make a temporary profile folder");

    // Declared after the temporary profile and so destroyed before it, which keeps the folders in
    // place for the plug-in's whole life.
    VandrelHost::CPluginProcessor plugin;
    if (!plugin.IsValid())
        return Fail(err, kExitFailed, "the plug-in could not be created");
    // Borrows the plug-in's objects, so it has to stay below the plug-in in this function.
    CSkinModelStandIn standIn(SourcesOf(plugin.GetPlugin().GetPluginObject().GetConnections()));
    for (const std::string& text : line.settings)
    {
        VandrelHost::CParamSetting setting;
        if (!VandrelHost::ParseParamSetting(plugin, text, setting, error))
            return Fail(err, kExitBadInput, error);
        // The setting's index is used as a position in the inputs, which holds because SourcesOf
        // keeps the plug-in's order. The value goes straight to the live parameter.
        standIn.GetSources().inputs.at(static_cast<size_t>(setting.index))->SetValue(setting.value);
    }

    // Has to exist before the load, or the loader's message boxes would not be recorded for the
    // error text below.
    CLoadReportCollector reports;
    // One pixel each way is enough for now, as the size is known only once the skin has loaded.
    const ws::WindowId host = CreateHostWindow(1, 1);
    bool written = false;
    {
        // The skin gives the widget its size.
        Morvo::AppEngine::CGUISkinWidget widget;
        if (!standIn.Load(widget, Morvo::GUI::LookupOrCreateWidget(host), line.skin.c_str()))
        {
            const std::string first = reports.GetFirstError();
            ws::destroy_window(host);
            return Fail(err, kExitBadInput,
                        "cannot load " + line.skin + (first.empty() ? std::string() : ": " + first));
        }
        const Morvo::Core::C2DSize size = widget.GetSize();
        // Fits the host to the widget, because the picture covers the host's client area: an 800
        // by 600 skin gives an 800 by 600 PNG.
        ws::move(host, ws::Rect{0, 0, size.width, size.height}, true);
        written = WriteWindowPng(host, line.out, error);
    }
    ws::destroy_window(host);
    if (!written)
        return Fail(err, kExitFailed, error);
    out << line.out << "\n";
    return kExitSuccess;
}

} // namespace VandrelSkinshot
