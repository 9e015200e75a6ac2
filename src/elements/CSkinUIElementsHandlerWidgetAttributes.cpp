// The attribute groups every widget element shares: state, cursor, the
// group cell and the cell's placement in its container.
#include "elements/CSkinUIElementsHandler.h"

#include "core/log/IMessageLog.h"
#include "elements/WidgetProperties.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/ILayoutOptions.h"
#include "gui/resources/CResourcesManager.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/CCursor.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "skin/parser/CSkinParser.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// The position in this table is the number passed to CreateSystemCursor, so "normal" gives 0,
// "hand" 1 and "Ibeam" 12. Inserting or reordering entries changes which cursor each later name
// produces. Names are compared with strcmp, so case matters.
constexpr const char* kSystemCursors[] = {"normal", "hand",    "cross",  "wait",         "up",
                                          "size",   "size_h",  "size_v", "size_up_left", "size_up_right",
                                          "no",     "working", "Ibeam",  "open_hand"};

// "left"/"top" 0, "right"/"bottom" 2, anything else centred.
int ReadInternalAlign(const IConstNamedAttributes& attributes, const char* name, const char* first,
                      const char* last)
{
    if (AttributeEquals(attributes, name, first))
        return 0;
    return AttributeEquals(attributes, name, last) ? 2 : 1;
}

// A percentage ("50%") of the container's size, else nothing.
bool ReadRelativeSize(const IConstNamedAttributes& attributes, const char* name, float& fraction)
{
    const char* value = attributes.GetValue(name);
    const size_t length = value ? std::strlen(value) : 0;
    // The text must end in '%' and begin with a digit, a sign or a dot. The test on the first
    // character turns away leading blanks and words like "nan%", which strtod would otherwise
    // accept.
    if (!length || value[length - 1] != '%' ||
        !(std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-' || value[0] == '+' ||
          value[0] == '.'))
        return false;
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    // A value such as "+%" passes the test above but holds no number; strtod then leaves end at
    // the start and fraction stays untouched.
    if (end == value)
        return false;
    // For "50%" strtod stops at the percent sign with 50, which becomes 0.5. The result is not
    // limited to 1: "150%" gives 1.5.
    fraction = static_cast<float>(number * 0.01);
    return true;
}

} // namespace

// The caller owns the result. Null means "leave the widget's cursor alone": silently for a missing
// or empty attribute, with a warning when a cursor was asked for but could not be made.
std::unique_ptr<GUI::ICursor> CSkinUIElementsHandler::ReadCursor(const IConstNamedAttributes& attributes)
{
    const char* value = attributes.GetValue("cursor");
    if (!value || !*value)
        return nullptr;
    // The prefix may stand anywhere in the value; what follows it is the name to look up.
    if (const char* system = std::strstr(value, "system::"))
    {
        const char* name = system + std::strlen("system::");
        const auto* found = std::find_if(std::begin(kSystemCursors), std::end(kSystemCursors),
                                         [name](const char* known) { return std::strcmp(known, name) == 0; });
        std::unique_ptr<GUI::ICursor> cursor;
        // An unknown name leaves the cursor null, so it shares the warning below with a known name
        // whose creation failed.
        if (found != std::end(kSystemCursors))
            cursor.reset(GUI::CreateSystemCursor(static_cast<int>(found - std::begin(kSystemCursors))));
        if (!cursor)
        {
            const std::string text =
                std::string("'") + name + "': unknown system cursor. Using default cursor instead.";
            m_log.Log(Core::IMessageLog::kWarning, text.c_str(), 0);
        }
        return cursor;
    }
    const std::unique_ptr<char[]> path(
        m_parser.GetSkinFilePathAttribute(attributes, "cursor", nullptr, nullptr));
    std::unique_ptr<GUI::ICursor> cursor(path ? m_resources.GetCursor(path.get()) : nullptr);
    if (!cursor)
    {
        // The warning shows the resolved path when there is one and falls back to the raw
        // attribute text otherwise.
        const std::string text = std::string("'") + (path ? path.get() : value) +
                                 "': could not load cursor. Using default cursor instead.";
        m_log.Log(Core::IMessageLog::kWarning, text.c_str(), 0);
    }
    return cursor;
}

bool CSkinUIElementsHandler::SetupWidgetState(GUI::IWidgetBase& widget,
                                              const IConstNamedAttributes& attributes)
{
    // The cursor stays owned by this handler and is deleted as soon as this statement ends.
    if (const std::unique_ptr<GUI::ICursor> cursor = ReadCursor(attributes))
        widget.SetCursor(cursor.get());
    widget.SetVisible(!AttributeEquals(attributes, "visible", "false"));
    // Visibility is set on every call, but auto focus only when the attribute is present, so a
    // widget keeps its own focus setting otherwise.
    if (attributes.GetValue("auto_focus"))
        widget.SetAutoFocus(!AttributeEquals(attributes, "auto_focus", "false"));
    return true;
}

bool CSkinUIElementsHandler::SetupLightWidget(GUI::ILightWidget* widget,
                                              const IConstNamedAttributes& attributes)
{
    SetupWidgetState(*widget, attributes);
    // A failure here is remembered instead of returned, so opacity, buffering and the published
    // properties are still set up.
    bool result = m_reader.ReadEnabledAttribute(widget, attributes, "");
    if (const char* opacity = attributes.GetValue("opacity"); opacity && *opacity)
    {
        // The scale follows the text: "50%" is read as 50 and divided to 0.5, while "0.5" is taken
        // as it stands. A plain "50" counts as 50.0 and is clamped to 1.0 below. Both defaults
        // stand for fully opaque.
        const double value = std::strchr(opacity, '%')
                                 ? GetDoubleAttribute(attributes, "opacity", 100.0) / 100.0
                                 : GetDoubleAttribute(attributes, "opacity", 1.0);
        widget->SetOpacity(std::clamp(value, 0.0, 1.0));
    }
    // "buffered" wins whenever it is present: with buffered="false" and anti_flicker="true" the
    // widget is unbuffered. With neither attribute the widget's setting is not touched.
    if (attributes.GetValue("buffered"))
        widget->SetBuffered(AttributeEquals(attributes, "buffered", "true"));
    else if (AttributeEquals(attributes, "anti_flicker", "true"))
        widget->SetBuffered(true);
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    // The publish call stands first in the expression so that it runs even when the enabled
    // attribute failed.
    return WidgetProperties::PublishWidgetState(publisher, *widget) && result;
}

bool CSkinUIElementsHandler::SetupNativeWidget(GUI::IWidget* widget, const IConstNamedAttributes& attributes)
{
    SetupWidgetState(*widget, attributes);
    // Mode 2 applies unless offscreen_type names "card" (1) or "none" (0). The two checks after
    // that can only switch it off: "card" with buffered="true" stays 1, "card" with
    // buffered="false" ends as 0.
    int offscreen = 2;
    if (AttributeEquals(attributes, "offscreen_type", "card"))
        offscreen = 1;
    else if (AttributeEquals(attributes, "offscreen_type", "none"))
        offscreen = 0;
    if (attributes.GetValue("anti_flicker") && !AttributeEquals(attributes, "anti_flicker", "true"))
        offscreen = 0;
    if (attributes.GetValue("buffered") && !AttributeEquals(attributes, "buffered", "true"))
        offscreen = 0;
    widget->SetOffscreenMode(offscreen);
    // CSkinUIFactory turns refresh_priority="high" into 2 and "normal" into 1, so auto update
    // needs "high".
    if (m_skinData.GetRefreshPriority() > 1)
        widget->SetAutoUpdate(true);
    bool result = m_reader.ReadEnabledAttribute(widget, attributes, "");
    if (const char* opacity = attributes.GetValue("opacity"); opacity && *opacity)
    {
        const double value = std::strchr(opacity, '%')
                                 ? GetDoubleAttribute(attributes, "opacity", 100.0) / 100.0
                                 : GetDoubleAttribute(attributes, "opacity", 1.0);
        widget->SetOpacity(std::clamp(value, 0.0, 1.0));
    }
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    return WidgetProperties::PublishWidgetState(publisher, *widget) && result;
}

bool CSkinUIElementsHandler::ApplyGroupCellAttributes(Layout::IGroupLayoutCell& cell,
                                                      const IConstNamedAttributes& attributes)
{
    cell.SetInternalAlign(ReadInternalAlign(attributes, "internal_h_align", "left", "right"),
                          ReadInternalAlign(attributes, "internal_v_align", "top", "bottom"));
    cell.SetDisplayed(!AttributeEquals(attributes, "display", "false"));
    cell.SetOffset(Core::C2DVector(GetIntAttribute(attributes, "h_offset", 0),
                                   GetIntAttribute(attributes, "v_offset", 0)));
    // A missing limit is passed as -1 rather than 0, which keeps it distinct from a limit
    // explicitly set to 0. Offsets have no such need and default to 0.
    cell.SetMinSize(Core::C2DSize(GetIntAttribute(attributes, "min_width", -1),
                                  GetIntAttribute(attributes, "min_height", -1)));
    cell.SetMaxSize(Core::C2DSize(GetIntAttribute(attributes, "max_width", -1),
                                  GetIntAttribute(attributes, "max_height", -1)));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    return WidgetProperties::PublishGroupCell(publisher, cell, attributes);
}

bool CSkinUIElementsHandler::ApplyGroupLayoutAttributes(Layout::CGroupLayoutCell& cell,
                                                        const IConstNamedAttributes& attributes)
{
    // The shared cell attributes come first. Reflow is set even if their publishing failed; only
    // the second publishing step is skipped then.
    const bool result = ApplyGroupCellAttributes(cell, attributes);
    cell.SetReflow(AttributeEquals(attributes, "reflow", "true"));
    if (!result)
        return false;
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    return WidgetProperties::PublishGroupLayout(publisher, cell, attributes);
}

// Places a cell in one of three ways. In an ordinary container the container alone receives it. In
// the default container it is also registered as a root cell. Without a container it becomes a
// root cell and a top-level cell. A null cell is placed nowhere.
bool CSkinUIElementsHandler::AddCellToContainer(Layout::ILayoutCell* cell,
                                                const IConstNamedAttributes& attributes)
{
    Layout::IGroupLayoutCell* container = GetCurrentContainer();
    bool result = true;
    if (container && cell)
    {
        // The skin data owns what it is handed as a root cell.
        const bool rootCell = container == m_defaults.container;
        // The flag passed to AddCell is false for root cells, because the skin data owns those.
        // When no options come back, the placement attributes are skipped and the result stays
        // true.
        if (Layout::ILayoutOptions* options = container->AddCell(cell, !rootCell))
            result = ApplyLayoutOptions(*options, attributes);
    }
    if (cell && (!container || container == m_defaults.container))
    {
        m_skinData.AddRootCell(cell);
        if (!container)
            AddTopLevelCell(cell);
    }
    // One level is pushed in every case, null cell and refused options included, so the number of
    // levels does not depend on what happened above. A cell that is not a group pushes null.
    PushContainer(dynamic_cast<Layout::IGroupLayoutCell*>(cell));
    return result;
}

bool CSkinUIElementsHandler::ApplyLayoutOptions(Layout::ILayoutOptions& options,
                                                const IConstNamedAttributes& attributes)
{
    // Only the listed words change the alignment; "center" or a missing attribute leaves what the
    // options already hold. The positions below are likewise set only when given.
    if (AttributeEquals(attributes, "h_align", "left"))
        options.SetHAlign(0);
    else if (AttributeEquals(attributes, "h_align", "right"))
        options.SetHAlign(2);
    if (AttributeEquals(attributes, "v_align", "top"))
        options.SetVAlign(0);
    else if (AttributeEquals(attributes, "v_align", "bottom"))
        options.SetVAlign(2);
    if (attributes.GetValue("h_position"))
        options.SetHPosition(GetIntAttribute(attributes, "h_position", 0));
    if (attributes.GetValue("v_position"))
        options.SetVPosition(GetIntAttribute(attributes, "v_position", 0));
    // Shared by both reads, which is sound because it is used only after a read that returned
    // true. A plain pixel size such as "200" is not a percentage and sets nothing here.
    float fraction = 0.0F;
    if (ReadRelativeSize(attributes, "width", fraction))
        options.SetRelativeWidth(fraction);
    if (ReadRelativeSize(attributes, "height", fraction))
        options.SetRelativeHeight(fraction);
    // Unlike the settings above, flex is written every time, with 0 when the attribute is missing.
    options.SetFlex(static_cast<float>(GetDoubleAttribute(attributes, "flex", 0.0)));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    return WidgetProperties::PublishLayoutOptions(publisher, options);
}

} // namespace Morvo::AppEngine
