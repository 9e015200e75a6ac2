/*
 * Shows a message either in the system's own box or in a CXDialogTemplate, depending on the type
 * bits, and returns the raw answer. ShowMessageBoxWithButtons sits on top: it packs its labels
 * into the custom button text of a parameter record, calls ShowExtendedMessageBox and turns the
 * button id that comes back into a label index.
 */
#include "gui/windows/ExtendedMessageBox.h"

#include "gui/windows/CXDialogTemplate.h"
#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/responder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace Morvo::GUI
{

namespace
{

std::string SystemBoxText(const char* text, const void* module)
{
    if (!text)
        return {};
    const uintptr_t value = reinterpret_cast<uintptr_t>(text);
    // A value up to 0xFFFF is a string resource id packed into the pointer and must not be read as
    // text.
    if (value > 0xFFFF)
        return text;
    char buffer[1024] = {};
    const int n = ws::load_string(module, uint32_t(value), buffer, int(sizeof(buffer)));
    // An id that loads nothing gives an empty text. strnlen also stops at a zero inside the loaded
    // length.
    return n > 0 ? std::string(buffer, strnlen(buffer, size_t(n))) : std::string();
}

} // namespace

int ShowExtendedMessageBox(ws::WindowId owner, const char* text, const char* caption, uint32_t type,
                           const CExtendedMessageBoxParams* params)
{
    if (!owner)
        if (ws::WindowId active = ws::active())
            owner = ws::last_active_popup(active);

    const void* strings = params ? params->stringsModule : nullptr;
    // On this path only stringsModule is used from the parameters; countdown, custom buttons and
    // the rest have no effect.
    if ((type & ws::mb::icon_error) && (type & ws::mb::system_modal))
    {
        ws::MessageBoxRequest request;
        request.owner = owner;
        request.text = SystemBoxText(text, strings);
        request.caption = caption ? SystemBoxText(caption, strings) : std::string("Error");
        request.type = type;
        return ws::message_box(request);
    }

    try
    {
        // On the heap because the record is large: the custom texts alone take 19 x 260 = 4940
        // bytes. Working on a copy leaves the caller's record unchanged.
        auto completed = std::make_unique<CExtendedMessageBoxParams>();
        if (params)
            *completed = *params;
        // Out-of-range values fall back to 10 rather than to the limit: 999 stays 999, 1000
        // becomes 10.
        if (completed->timeoutSeconds >= 1000)
            completed->timeoutSeconds = 10;
        if (completed->disabledSeconds >= 1000)
            completed->disabledSeconds = 10;
        if (ws::os_version().major >= 6)
            completed->options |= xmbo::kTwoTone;

        CXDialogTemplate box(owner, text, caption, type, *completed);
        // Before Display, which doesn't return until the box has ended.
        if (!(type & xmb::kNoSound))
            ws::beep(type & 0xF0);
        return box.Display();
    }
    catch (const std::bad_alloc&)
    {
        return 2;
    }
}

int ShowMessageBoxWithButtons(const CMessageBoxButtons& record)
{
    uint32_t style = 0;
    switch (record.iconKind)
    {
    case 1:
        style = ws::mb::icon_information;
        break;
    case 2:
        style = ws::mb::icon_error;
        break;
    case 3:
        style = ws::mb::icon_warning;
        break;
    default:
        break;
    }
    style |= xmb::kNoButtonResources;

    std::string labels;
    // A count of 7 is read as 4 and a negative one as 0, so the index stays inside labels.
    const int count = std::clamp(record.labelCount, 0, 4);
    for (int i = 0; i < count; ++i)
    {
        std::string label = record.labels[i] ? record.labels[i] : "";
        // A line break separates the buttons in customButtons, so one inside a label would split
        // it in two.
        std::replace(label.begin(), label.end(), '\n', ' ');
        if (i > 0)
            labels += '\n';
        labels += label;
    }

    auto params = std::make_unique<CExtendedMessageBoxParams>();
    // At most 259 bytes fit before the zero. If a three-byte character starts at byte 258, the cut
    // at 259 falls on a continuation byte and moves back to 258, dropping the whole character.
    size_t length = std::min(labels.size(), size_t(kParamTextSize - 1));
    // Not inside a UTF-8 sequence.
    if (length < labels.size())
        while (length > 0 && (static_cast<unsigned char>(labels[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(params->customButtons, labels.data(), length);
    params->customButtons[length] = '\0';
    if (record.autoCloseSeconds > 0)
        params->autoCloseSeconds = record.autoCloseSeconds;

    const int answer = ShowExtendedMessageBox(record.owner, record.text ? record.text : "",
                                              record.caption ? record.caption : "", style, params.get());
    // The mask strips the check box kind and kTimedOut, which lie above the low byte, so a
    // timed-out 24 still answers 1. A plain -1 becomes 255 and lands in the default case, as does
    // the 2 of a box that could not be built.
    switch (answer & 0xFF)
    {
    case 1:
    case 23:
        return 0;
    case 24:
        return 1;
    case 25:
        return 2;
    case 26:
        return 3;
    default:
        return -1;
    }
}

} // namespace Morvo::GUI
