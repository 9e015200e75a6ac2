// The controls as a host reads and sets them: names and value texts within
// their buffers, text round trips, and the page table.
#include "Checks.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace VandrelHost::Checks
{

namespace
{

// Drives the kit's control calls on a fresh instance and compares what comes back. CheckControls
// hands each control number to CheckOneControl, which fetches names and value texts through
// GuardedText, so that an overrun shows as a changed guard byte, and then sends the texts back
// through the parser and the values through the setter. Texts rather than raw values are compared,
// after Reading has dropped the sign of a zero. CheckPageTable stands apart: it checks the table's
// header, then counts how often each control occurs in the slots. Findings go into the
// CCheckContext, which keeps the verdict.
constexpr int kGuardBytes = 16;
constexpr char kGuardByte = char(0xA5);
// Text lengths without the NUL: length 4 gives the plug-in a 5-byte buffer.
const int kNameLengths[] = {1, 4, 8, 12, 16, 31, 255};

// Calls `fill` on a buffer of len + 1 bytes with guard bytes after it; the
// text, or a fault.
template <typename Fill>
bool GuardedText(int len, Fill&& fill, std::string& text, std::string& fault)
{
    // The text area starts as guard bytes too, not zeros, so a fill that writes no NUL is noticed.
    // For len 4 the buffer has 21 bytes: 0 to 4 for text and NUL, 5 to 20 as guard.
    std::string buffer(size_t(len + 1 + kGuardBytes), kGuardByte);
    const int32_t result = fill(buffer.data());
    if (result != RTK_OK)
        return fault = "refused (error " + std::to_string(result) + ")", false;
    for (int i = len + 1; i < len + 1 + kGuardBytes; ++i)
        if (buffer[size_t(i)] != kGuardByte)
            return fault = "wrote past its " + std::to_string(len + 1) + "-byte buffer", false;
    const size_t end = buffer.find('\0');
    if (end == std::string::npos || end > size_t(len))
        return fault = "left no NUL within " + std::to_string(len + 1) + " bytes", false;
    text = buffer.substr(0, end);
    if (text.empty())
        return fault = "is empty", false;
    return true;
}

// Texts read the same when they differ only in the sign of a zero
// ("-0.0 dB" and "+0.0 dB"), which formatting a value near zero gives.
std::string Reading(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if ((text[i] == '-' || text[i] == '+') && i + 1 < text.size() && text[i + 1] == '0')
        {
            // Runs over zeros and points to see whether another digit follows. "-0.0 dB" stops at
            // the space and loses its sign; "-0.5 dB" stops at the 5 and keeps it. The sign of
            // "-10" is kept without getting here, as a 1 follows it.
            size_t end = i + 1;
            while (end < text.size() && (text[end] == '0' || text[end] == '.'))
                ++end;
            // The cast is needed because isdigit is undefined for negative values, which the bytes
            // of non-ASCII text can be where char is signed.
            if (end == text.size() || !std::isdigit(static_cast<unsigned char>(text[end])))
                continue;
        }
        out += text[i];
    }
    return out;
}

void CheckOneControl(CCheckContext& context, CPluginInstance& instance, int n)
{
    const std::string label = "control " + std::to_string(n) + " (" + instance.FullName(n) + ")";
    for (int len : kNameLengths)
    {
        std::string text, fault;
        SetLastKitCall("controlName");
        if (!GuardedText(
                len, [&](char* buf) { return instance.NameInto(n, len, buf); }, text, fault))
            context.Fail(label + ": its name at length " + std::to_string(len) + " " + fault);
    }
    const SControlInfo info = instance.Control(n);
    if (info.steps < 1 || (info.masterBypass && info.steps != 2))
        context.Fail(label + ": " + std::to_string(info.steps) + " steps");

    // Both ends of the range, zero and its neighbours, then eight values from the seeded source:
    // 13 in all, the same again for the same random state.
    std::vector<int32_t> values = {INT32_MIN, -1, 0, 1, INT32_MAX};
    for (int i = 0; i < 8; ++i)
        values.push_back(int32_t(context.random()));
    int unparsable = 0;
    std::string firstUnparsable;
    for (int32_t L : values)
    {
        std::string text, fault;
        SetLastKitCall("controlValueText");
        if (!GuardedText(
                255, [&](char* buf) { return instance.ValueTextInto(n, L, 255, buf); }, text, fault))
        {
            context.Fail(label + ": the text of " + std::to_string(L) + " " + fault);
            continue;
        }
        int32_t parsed = 0;
        SetLastKitCall("controlValueFromText");
        // The parsed value need not equal L, since many values can share one text on a stepped
        // control. What must come back is the text.
        const int32_t result = instance.ValueFromText(n, text, parsed);
        // This error is counted over the 13 values and ends in one warning, while other errors
        // fail the control at once.
        if (result == RTK_ERR_ARG)
        {
            if (unparsable++ == 0)
                firstUnparsable = text;
        }
        else if (result != RTK_OK)
            context.Fail(label + ": its own text \"" + text + "\" is out of range (error " +
                         std::to_string(result) + ")");
        else if (Reading(instance.ValueText(n, parsed)) != Reading(text))
            context.Fail(label + ": \"" + text + "\" parses to \"" + instance.ValueText(n, parsed) + "\"");

        SetLastKitCall("setControlValue");
        // Reads the value back from the instance instead of trusting the return code; a value that
        // was moved to its step still passes when its text is the same.
        if (!instance.Set(n, L))
            context.Fail(label + ": refused the value " + std::to_string(L));
        else if (Reading(instance.ValueText(n, instance.Value(n))) != Reading(text))
            context.Fail(label + ": set to \"" + text + "\", reads back \"" +
                         instance.ValueText(n, instance.Value(n)) + "\"");
    }
    if (unparsable > 0)
        context.Warn(label + ": " + std::to_string(unparsable) +
                     " of its own texts do not parse, such as \"" + firstUnparsable + "\"");
}

} // namespace

void CheckControls(CCheckContext& context)
{
    std::unique_ptr<CPluginInstance> instance = context.Create(48000, 512);
    if (!instance)
        return;
    if (instance->ControlCount() < 1)
        context.Warn("the plug-in has no controls");
    for (int n = 1; n <= instance->ControlCount(); ++n)
        CheckOneControl(context, *instance, n);
}

void CheckPageTable(CCheckContext& context)
{
    std::unique_ptr<CPluginInstance> instance = context.Create(48000, 512);
    if (!instance)
        return;
    SetLastKitCall("getResource");
    const std::vector<uint16_t> table = instance->PageTable();
    if (table.empty())
        return context.Skip("the plug-in has no page table");
    // 16, the page count, the slot count, then 16 slots per page (zeros
    // where a page ends early), then zeros.
    if (table.size() < 3 || table[0] != 16 || table[2] != table[1] * 16 ||
        table.size() < 3 + size_t(table[2]))
        return context.Fail("the table of " + std::to_string(table.size()) +
                            " values does not start 16, pages, pages x 16 with that many slots after");
    const int count = instance->ControlCount();
    // A multiset keeps repeats, so count(n) tells a control placed twice from one placed once.
    // Numbers above the control count may go in as well, since the last loop looks up 1 to count.
    std::multiset<int> seen;
    for (size_t i = 3; i < table.size(); ++i)
    {
        if (table[i] == 0)
            continue;
        // With one page the header is 16, 1, 16 and the slots take indices 3 to 18, so a nonzero
        // value from index 19 on fails.
        if (i >= 3 + size_t(table[2]))
            context.Fail("a value after the last slot");
        else if (table[i] > count)
            context.Fail("slot " + std::to_string(i - 3) + " names control " + std::to_string(table[i]) +
                         " of " + std::to_string(count));
        seen.insert(table[i]);
    }
    // Fails a control missing from the pages (0 times) as well as one placed more than once.
    for (int n = 1; n <= count; ++n)
        if (seen.count(n) != 1)
            context.Fail("control " + std::to_string(n) + " is on the pages " +
                         std::to_string(seen.count(n)) + " times");
}

} // namespace VandrelHost::Checks
