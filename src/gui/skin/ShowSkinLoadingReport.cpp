/*
 * Chooses one report for a finished load from the log's error and warning counts. The first case
 * that applies returns, so errors win over warnings and warnings over information. In each case
 * ListEntries builds the text from a table of three prefixes, indexed by message type, in which a
 * null slot hides that type.
 */
#include "gui/skin/ShowSkinLoadingReport.h"

#include "core/log/CMemMessageLog.h"
#include "gui/windows/WindowSystemFunctions.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

using CoreUtilities::CMemMessageLog;

// The text after the last separator, either kind; a path ending in one
// names nothing.
std::string SkinName(const char* path)
{
    const std::string text = path ? path : "";
    // Without a separator the search gives npos, and adding 1 wraps it to 0, so the whole text is
    // kept. "skins/a.xml" has its separator at 5 and gives "a.xml"; "skins/" starts at its own
    // length, which substr allows, and gives the empty name handled next.
    const std::string name = text.substr(text.find_last_of("/\\") + 1);
    return name.empty() ? "the skin" : name;
}

// The heading, then one line per listed entry: "- ", the prefix of its type
// (null: the type is not listed) and its text.
std::string ListEntries(const CMemMessageLog& log, const std::string& heading, const char* const prefixes[3])
{
    std::string text = heading;
    for (int i = 0; i < log.GetEntryCount(); ++i)
    {
        const CMemMessageLog::SEntry& entry = log.GetEntry(i);
        // The range tests must stay ahead of the lookup, because the type is the index into the
        // three prefixes.
        if (!log.IsCounted(entry) || entry.type < 0 || entry.type > 2 || !prefixes[entry.type])
            continue;
        text += "\n- ";
        text += prefixes[entry.type];
        text += entry.text.GetString();
    }
    return text;
}

} // namespace

void ShowSkinLoadingReport(CMemMessageLog& log, ws::WindowId owner, bool showWarnings, bool showInfo,
                           const char* path)
{
    using Core::IMessageLog;
    const std::string name = SkinName(path);
    // Null here also keeps warnings out of the error list.
    const char* warnings = showWarnings ? "warning: " : nullptr;
    if (log.GetMessagesCount(IMessageLog::kError) > 0)
    {
        const char* const prefixes[3] = {"error: ", warnings, showInfo ? "info: " : nullptr};
        const std::string text = ListEntries(log, "There were errors while loading " + name + ":", prefixes);
        GUI::ShowErrorMessage(owner, text.c_str(), "SKML Loading Error");
        return;
    }
    if (showWarnings && log.GetMessagesCount(IMessageLog::kWarning) > 0)
    {
        const char* const prefixes[3] = {nullptr, warnings, showInfo ? "info: " : nullptr};
        const std::string text =
            ListEntries(log, "There were warnings while loading " + name + ":", prefixes);
        GUI::ShowWarningMessage(owner, text.c_str(), "SKML Warning");
        return;
    }
    // Also reached with warnings in the log when they are not to be shown. Logged before the list
    // is built, so that the list can include it.
    log.Log(IMessageLog::kInfo, "Skin loading successful", 0);
    if (!showInfo)
        return;
    const char* const prefixes[3] = {nullptr, nullptr, ""};
    const std::string text = ListEntries(log, "Information logged while loading " + name + ":", prefixes);
    GUI::ShowInfoMessage(owner, text.c_str(), "SKML Info");
}

} // namespace Morvo::AppEngine
