/*
 * Prints what a plug-in module offers: its maker and products, its types, and the chunks, latency
 * and controls of one chosen type. The module is enough for the first part, but the controls are
 * read from a live instance, so one is created at its defaults after the types are printed. The
 * option --type narrows the list of types and also decides which one is instantiated.
 */
#include "ListCommand.h"

#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "HostCommandLine.h"
#include "HostOptions.h"

#include <algorithm>
#include <climits>
#include <ostream>

namespace VandrelHost
{

namespace
{

const char* const kListUsage = "usage: vandrel-host [--plugin PATH] [--profile DIR] list [--type mono|stereo]\n"
                               "\n"
                               "  Prints the plug-in's maker, product names and types, and for one type its\n"
                               "  chunks, latency and controls: number, id, name, steps, continuous,\n"
                               "  automatable, saved in 'ctls', the value after initialisation as text and\n"
                               "  as a host value, and the range.\n"
                               "  --type T   mono or stereo (default: stereo when the plug-in has it)\n";

// Puts newline-separated names on one line: "A\nB" becomes "A / B". The search moves on by 3, the
// length of the separator it has just put in.
std::string Lines(const std::string& names)
{
    std::string text = names;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 3)
        text.replace(at, 1, " / ");
    return text;
}

// Both sides must have the same count of 1 or 2 channels; one in and two out is "other".
const char* Layout(const STypeInfo& type)
{
    if (type.inChannels == 1 && type.outChannels == 1)
        return "mono";
    if (type.inChannels == 2 && type.outChannels == 2)
        return "stereo";
    return "other";
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// The early return for long text also keeps the unsigned subtraction from wrapping round to a huge
// count. Width is counted in bytes, so text with multi-byte characters gets fewer spaces than it
// seems to need.
std::string Pad(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void WriteType(const STypeInfo& type, std::ostream& out)
{
    out << "  " << FourCCText(type.typeId) << ' ' << Layout(type) << ": stems " << type.inStem << '/'
        << type.outStem << " -> " << type.inChannels << " in, " << type.outChannels << " out; extra stem "
        << type.extraStem << "; category " << type.category << "; properties";
    if (type.properties.empty())
        out << " none";
    // The first entry follows a space and later ones a comma, so the list joins the label printed
    // before it. The same pattern is used for the auxiliary outputs and the chunks.
    for (size_t i = 0; i < type.properties.size(); ++i)
        out << (i ? ", " : " ") << type.properties[i];
    out << "; group " << FourCCText(type.groupTypeCode) << "; " << Lines(type.names) << '\n';
}

// The control table is gathered as text first and printed second, because a column's width is
// known only once its longest cell has been seen.
void WriteInstance(const STypeInfo& type, CPluginInstance& instance, std::ostream& out)
{
    out << "type " << FourCCText(type.typeId) << " (" << Layout(type) << ")\n";
    const std::vector<CPluginInstance::SAuxOutput> aux = instance.AuxOutputs();
    out << "auxiliary outputs:";
    if (aux.empty())
        out << " none";
    for (size_t i = 0; i < aux.size(); ++i)
        out << (i ? ", " : " ") << '"' << aux[i].name << "\" (stem " << aux[i].stem << ", from channel "
            << aux[i].firstChannel << ')';
    out << '\n';
    out << "chunks:";
    const std::vector<RTKFourCC> chunks = instance.ChunkIds();
    for (size_t i = 0; i < chunks.size(); ++i)
        out << (i ? ", " : " ") << FourCCText(chunks[i]) << " \"" << instance.ChunkName(chunks[i]) << '"';
    out << '\n';
    out << "latency: " << instance.Latency() << " samples\n";

    const int count = instance.ControlCount();
    struct SRow
    {
        std::string cells[9];
    };
    std::vector<SRow> rows;
    rows.push_back({{"no", "id", "name", "steps", "continuous", "automatable", "in 'ctls'", "value (L)",
                     "range"}});
    // Controls are numbered from 1 up to and including `count`, and the printed number is the one
    // the instance's methods take.
    for (int n = 1; n <= count; ++n)
    {
        const SControlInfo info = instance.Control(n);
        // RunListCommand applies no state, preset or setting, so this is the value the control has
        // right after creation.
        const int32_t L = instance.Value(n);
        // The range is found by asking for the text of the lowest and the highest 32-bit host
        // value. The cells must stay in the order of the titles above.
        rows.push_back({{std::to_string(n), FourCCText(info.id), instance.FullName(n), std::to_string(info.steps),
                         YesNo(info.continuous), YesNo(info.automatable), YesNo(info.inControlsChunk),
                         instance.ValueText(n, L) + " (" + std::to_string(L) + ")",
                         instance.ValueText(n, INT32_MIN) + " .. " + instance.ValueText(n, INT32_MAX)}});
    }
    size_t widths[9] = {};
    // The title row is measured too, so a column of short values such as "yes" is still as wide as
    // its heading.
    for (const SRow& row : rows)
        for (size_t c = 0; c < 9; ++c)
            widths[c] = std::max(widths[c], row.cells[c].size());
    out << "controls: " << count << '\n';
    for (const SRow& row : rows)
    {
        std::string line = " ";
        // The last cell is left unpadded so that lines don't end in spaces. The leading space and
        // the one before each cell give a two-space indent and one space between columns. The 9
        // must match the size of `cells` and `widths`.
        for (size_t c = 0; c < 9; ++c)
            line += ' ' + (c + 1 < 9 ? Pad(row.cells[c], widths[c]) : row.cells[c]);
        out << line << '\n';
    }
}

} // namespace

int RunListCommand(const std::vector<std::string>& args, const SHostOptions& options, std::ostream& out,
                   std::ostream& err)
{
    std::string layout;
    for (size_t i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--help")
        {
            out << kListUsage;
            return kExitSuccess;
        }
        // A --type with a missing or different value fails this test and drops to the error below,
        // where the option's name picks the message.
        if (args[i] == "--type" && i + 1 < args.size() && (args[i + 1] == "mono" || args[i + 1] == "stereo"))
        {
            layout = args[++i];
            continue;
        }
        err << "vandrel-host: "
            << (args[i] == "--type" ? std::string("--type takes mono or stereo")
                                    : "unknown option \"" + args[i] + "\" (see vandrel-host list --help)")
            << '\n';
        return kExitBadInput;
    }

    int code = kExitSuccess;
    std::unique_ptr<CPluginModule> module = OpenPlugin(options, err, code);
    if (!module)
        return code;
    // Without --type the layout is empty and counts as two channels, so stereo is tried first.
    const int channels = layout == "mono" ? 1 : 2;
    int chosen = module->FindType(channels, channels);
    // A missing layout is an error only if the user asked for it; the default falls back to the
    // first type below.
    if (chosen < 0 && !layout.empty())
    {
        err << "vandrel-host: the plug-in has no " << layout << " type\n";
        return kExitBadInput;
    }
    if (chosen < 0)
        chosen = 0;
    // Must come before Types() is indexed, since the fallback has set `chosen` to 0 even for an
    // empty list. With --type given, an empty list has already ended in the message above.
    if (module->Types().empty())
    {
        err << "vandrel-host: the plug-in offers no types\n";
        return kExitEffectFailed;
    }

    out << "plug-in: " << module->Path() << '\n';
    out << "maker: " << module->MakerName() << ' ' << FourCCText(module->MakerCode()) << '\n';
    out << "product: " << Lines(module->ProductNames()) << '\n';
    out << "types:\n";
    // Without --type every type gets its line, though only the chosen one is described in detail
    // afterwards.
    for (size_t i = 0; i < module->Types().size(); ++i)
        if (layout.empty() || int(i) == chosen)
            WriteType(module->Types()[i], out);
    // Creation comes after the general part has been printed, so a refusal still leaves the maker,
    // products and types on the output.
    std::unique_ptr<CPluginInstance> instance = module->Create(chosen);
    if (!instance)
    {
        err << "vandrel-host: the plug-in refused to create its type "
            << FourCCText(module->Types()[size_t(chosen)].typeId) << '\n';
        return kExitEffectFailed;
    }
    WriteInstance(module->Types()[size_t(chosen)], *instance, out);
    return kExitSuccess;
}

} // namespace VandrelHost
