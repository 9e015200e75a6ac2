/*
 * Shows a VST 2 plug-in's editor in an X window, for a set time or until it is closed, and can
 * save a picture of it. RunVst2EditorCommand checks options, display and file first, then installs
 * the window system, loads the plug-in and takes its own editor or a generic one. The generic one
 * reads its layout from a file, so parameter names go through GenericEditorSkin into a
 * CTemporarySkin, which removes the file when the command returns. The window goes before the
 * editor it shows, and the generic editor before the plug-in.
 */
#include "Vst2EditorCommand.h"

#include "ArgumentText.h"
#include "CPendingFile.h"
#include "StopSignals.h"
#include "CTestProfile.h"
#include "HostCommandLine.h"
#include "HostOptions.h"

#include "core/strings/ClassicLocale.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/ui/CGenericPluginEditor.h"
#include "pluginhost/ui/CPluginEditorWindow.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"

#include "ws/queue.h"
#include "ws/x11.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>

namespace VandrelHost
{

namespace
{

using Morvo::Audio::VSTHost::CVSTPluginPropertyValue;

const char* const kUsage =
    "usage: vandrel-host vst2 PATH editor [--id N] [--seconds N] [--png OUT.png]\n"
    "\n"
    "  Opens the VST 2 plug-in module PATH and shows its own editor (the generic one when\n"
    "  it has none) in a window on the X display, as the plug-in editor window shows it.\n"
    "    --seconds N   closes it after N seconds, 1 to 86400 (default: when the window is closed)\n"
    "    --png OUT.png then writes what the X server shows of the window\n"
    "    --id N        picks a plug-in of a shell module\n";

constexpr long kMaxSeconds = 86400;
constexpr int kGenericRows = 64;
constexpr const char* kGenericSkinName = "vandrel-host generic editor.xml";

// Hands back the code it was given, so a caller can report and leave in one statement. Failures
// after the plug-in has loaded pass kExitEffectFailed; the earlier ones keep the default.
int Fail(std::ostream& err, const std::string& message, int code = kExitBadInput)
{
    err << "vandrel-host: " << message << '\n';
    return code;
}

// Works byte by byte, so UTF-8 text passes through unchanged. Apostrophes are left alone because
// the skin puts its attribute values in double quotes.
std::string EscapedForXml(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        // The cast matters where char is signed: byte 0xC3 would count as -61, fall below 0x20 and
        // turn into a space.
        default:
            // Control characters have no place in an attribute.
            escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return escaped;
}

// A folder of its own for the generic skin, removed with what is in it.
class CTemporarySkin
{
public:
    // The file goes first, because rmdir only removes an empty folder. An empty member means Write
    // did not get that far.
    ~CTemporarySkin()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
        if (!m_folder.empty())
            ::rmdir(m_folder.c_str());
    }

    bool Write(const std::string& text)
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vandrel-host-XXXXXX";
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (!::mkdtemp(pattern.data()))
            return false;
        // Both names are stored before the file is opened, so the destructor also clears up after
        // a write that failed halfway.
        m_folder = pattern;
        m_path = m_folder + "/" + kGenericSkinName;
        std::ofstream file(m_path, std::ios::binary);
        file << text;
        // Flushing here brings out a late error, such as a full disk, while it can still be
        // returned.
        return static_cast<bool>(file.flush());
    }

    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

} // namespace

std::string GenericEditorSkin(const std::vector<std::string>& paramNames, int maxRows)
{
    std::string skin = "<SKIN background_color=\"#26282c\" text_color=\"#e4e4e4\"><COLUMN>";
    // A negative maxRows is raised to 0 before the cast, since -1 as size_t would be the largest
    // value and lift the limit. With 100 names and a limit of 64, the last 36 get no row.
    const size_t rows = std::min(paramNames.size(), static_cast<size_t>(std::max(maxRows, 0)));
    for (size_t i = 0; i < rows; ++i)
    {
        skin += "<ROW><TEXT value=\"" + EscapedForXml(paramNames[i]) + "\" width=\"180\" height=\"22\"/>";
        // Ids count from 0 in the order of paramNames, so the names must come in the plug-in's own
        // parameter order; the third row gets dsp.input2.
        skin +=
            "<PARAM_TEXT param_id=\"dsp.input" + std::to_string(i) + "\" width=\"140\" height=\"22\"/></ROW>";
    }
    if (rows == 0)
        skin += "<TEXT value=\"No parameters\" width=\"200\" height=\"22\"/>";
    skin += "</COLUMN></SKIN>";
    return skin;
}

bool IsVst2EditorCommand(const std::vector<std::string>& args)
{
    // Steps over the host's options: -q is one word, the other two bring a value. If that value is
    // missing, i passes the end and the size test answers false. For "--profile P vst2 M editor",
    // i stops at 2 and args[4] is compared.
    size_t i = 0;
    while (i < args.size() && (args[i] == "--plugin" || args[i] == "--profile" || args[i] == "-q"))
        i += args[i] == "-q" ? 1 : 2;
    return i + 2 < args.size() && args[i] == "vst2" && args[i + 2] == "editor";
}

int RunVst2EditorCommand(const std::vector<std::string>& commandLine, std::ostream& out, std::ostream& err)
{
    // A copy, because TakeHostOptions has to strip the host's options from it before "vst2" can be
    // expected at index 0.
    std::vector<std::string> args = commandLine;
    SHostOptions options;
    std::string error;
    if (!TakeHostOptions(args, options, &error))
        return Fail(err, error);
    if (!options.profile.empty() && !UseProfileFolder(options.profile, &error))
        return Fail(err, error);
    if (args.size() < 3 || args[0] != "vst2" || args[2] != "editor")
        return Fail(err, "expected vst2 PATH editor");
    const std::string path = args[1];
    long pluginID = 0;
    long seconds = 0;
    std::string png;
    for (size_t i = 3; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help")
        {
            out << kUsage;
            return kExitSuccess;
        }
        if (arg != "--id" && arg != "--seconds" && arg != "--png")
            return Fail(err, "unknown option \"" + arg + "\" (see vandrel-host vst2 PATH editor --help)");
        if (i + 1 >= args.size())
            return Fail(err, arg + " needs a value");
        const std::string& value = args[++i];
        // The range covers both the signed and the unsigned reading of a 32-bit id, so either
        // spelling is accepted.
        if (arg == "--id" && !ParseWhole(value, INT32_MIN, UINT32_MAX, pluginID))
            return Fail(err, "--id must be a whole number, got \"" + value + "\"");
        if (arg == "--seconds" && !ParseWhole(value, 1, kMaxSeconds, seconds))
            return Fail(err, "--seconds must be a whole number from 1 to 86400, got \"" + value + "\"");
        if (arg == "--png")
            png = value;
    }
    if (!png.empty() && !EndsWithPng(png))
        return Fail(err, "cannot write \"" + png + "\": use a .png name");
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return Fail(err, "vst2 editor needs an X display (DISPLAY is not set)");
    if (access(path.c_str(), R_OK) != 0)
        return Fail(err, "cannot read \"" + path + "\"");
    // Opened before the plug-in is loaded, so an output name that cannot be used ends the command
    // early.
    CPendingFile picture;
    if (!png.empty() && !picture.Open(png, error))
        return Fail(err, error);

    CatchStopSignals();
    // Before the plug-in loads: its editor needs to know it can have a
    // native window.
    if (!ws::x11::installed() && !ws::x11::install(nullptr, &error))
        return Fail(err, error);

    // Declared ahead of the generic editor and the window, so it is destroyed after them; both are
    // given parts of the plug-in.
    CVSTPluginPropertyValue value;
    // The two casts fold both spellings of an id together: 4294967295 and -1 both arrive as -1.
    // Without --id this passes 0.
    if (!value.LoadPlugin(path.c_str(), static_cast<int32_t>(static_cast<uint32_t>(pluginID))))
        return Fail(err, "\"" + path + "\" is not a VST 2 plug-in module");
    Morvo::Audio::Plugin::IAudioPlugin& plugin = *value.GetPlugin()->GetValue();

    CTemporarySkin skin;
    std::unique_ptr<Morvo::Audio::PluginHost::CGenericPluginEditor> generic;
    Morvo::Audio::Plugin::IPluginEditor* editor = plugin.GetEditor();
    if (!editor)
    {
        // Without a processor the list stays empty, and the skin shows its "No parameters" line.
        std::vector<std::string> names;
        if (Morvo::Audio::Plugin::IAudioProcessor* processor = plugin.GetProcessor())
            for (int i = 0; i < processor->GetParams().GetCount(); ++i)
                names.emplace_back(processor->GetParams().Get(i).GetInfo().GetName());
        if (!skin.Write(GenericEditorSkin(names, kGenericRows)))
            return Fail(err, "cannot write the generic editor's skin", kExitEffectFailed);
        generic =
            std::make_unique<Morvo::Audio::PluginHost::CGenericPluginEditor>(plugin, skin.Path().c_str());
        editor = &generic->GetEditor();
    }

    // With --png only a successful grab sets this, so a window closed before the time is up makes
    // the command fail instead of leaving without a picture.
    bool taken = png.empty();
    {
        Morvo::Audio::PluginHost::CPluginEditorWindow window;
        window.SetTitlePrefix("vandrel-host - ");
        if (!window.SetEditor(editor, &plugin.GetInfo(), nullptr))
            return Fail(err, "the plug-in's editor did not open", kExitEffectFailed);
        window.SetVisible(true);
        // Counted from the moment the window is shown, so loading does not use up the time. When
        // seconds is 0 the loop never looks at this value.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (window.IsCreated() && !StopRequested() &&
               (seconds == 0 || std::chrono::steady_clock::now() < end))
        {
            ws::pump();
            ws::wait();
        }
        // Must come before the editor is detached below, while the window still shows it.
        if (!png.empty() && window.IsCreated())
            taken = ws::x11::grab_window_png(window.GetHandle(), picture.TemporaryPath());
        window.SetEditor(nullptr, nullptr, nullptr);
        ws::pump();
    }
    // The window's scope has ended by now, so the editor it was showing can go.
    generic.reset();
    if (!png.empty())
    {
        if (!taken)
            return Fail(err, "cannot take the picture of the editor's window", kExitEffectFailed);
        if (!picture.Commit(error))
            return Fail(err, error, kExitEffectFailed);
        out << "editor: " << png << '\n';
    }
    return kExitSuccess;
}

} // namespace VandrelHost
