// Widget attach: how a widget, light widget or window joins the element
// tree, its own layout cell and the commands that open it after the build.
#include "elements/CSkinUIElementsHandler.h"

#include "core/containers/I2DGraphics.h"
#include "elements/WidgetProperties.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CLightWidgetLayoutCell.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/CWidgetLayoutCell.h"
#include "gui/widgets/TOpenWidgetCommand.h"
#include "opengl/CGLLightWidgetAdapter.h"
#include "skin/model/ISkinModel.h"

#include <algorithm>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

// A window gets no layout cell here: the null container keeps what is inside it from landing in
// the cell of the element around it. Only a window without a handle is queued and handed to the
// skin data; one that already has a handle just becomes the parent.
bool CSkinUIElementsHandler::AttachWindow(GUI::IWindow* window, const IConstNamedAttributes& /*attributes*/)
{
    // Its window attributes are the window element's own.
    PushContainer(nullptr);
    if (!window->GetHandle())
    {
        // Must run before PushParent, because QueueWindowOpen reads the current parent; afterwards
        // the window would be named as its own parent.
        QueueWindowOpen(window);
        m_skinData.AddOwnedObject(window);
    }
    PushParent({window, nullptr, nullptr, false});
    return true;
}

// The result tells only whether the cell was built and placed. The widget becomes the current
// parent even on failure.
bool CSkinUIElementsHandler::AttachNativeWidget(GUI::IWidget* widget, const IConstNamedAttributes& attributes,
                                                const Core::C2DSize& size, bool fixedWidth, bool fixedHeight,
                                                bool applySize)
{
    Layout::CGroupLayoutCell* cell =
        MakeNativeWidgetLayoutCell(widget, attributes, size, fixedWidth, fixedHeight, applySize);
    if (!widget->IsCreated())
    {
        // Queued while the enclosing element is still the current parent, which is where the
        // widget has to open.
        QueueWidgetOpen(widget);
        m_skinData.AddNativeWidget(widget);
    }
    // The host stays null, so a light widget attached directly under this parent takes the adapter
    // branch of AttachLightWidget.
    PushParent({GetCurrentParent().window, widget, nullptr, false});
    return cell != nullptr;
}

// Either hosts the widget directly in the parent's light widget or wraps it in a native adapter.
// Both branches push the widget as host for its children, whatever the result.
bool CSkinUIElementsHandler::AttachLightWidget(GUI::ILightWidget* widget,
                                               const IConstNamedAttributes& attributes, bool mouseSensitive,
                                               const Core::C2DSize& size, bool fixedWidth, bool fixedHeight,
                                               bool applySize, bool ownedBySkin)
{
    const SParent parent = GetCurrentParent();
    const bool openGL = AttributeEquals(attributes, "opengl", "true");
    // opengl="true" forces an adapter only while the parent's openGL flag is clear; with the flag
    // set the widget can still be hosted as a light child. system_widget="true" forces one
    // regardless.
    const bool nativeHost =
        (openGL && !m_defaults.parent.openGL) || AttributeEquals(attributes, "system_widget", "true");
    bool result = false;
    if (parent.host && m_defaults.lightChildren && !nativeHost)
    {
        result = SetupLightWidget(widget, attributes);
        // The call stands left of && so that the cell is made even when the setup failed; swapping
        // the operands would skip it.
        result =
            MakeLightWidgetLayoutCell(widget, attributes, size, fixedWidth, fixedHeight, applySize) && result;
        parent.host->AddChild(widget, false);
        if (ownedBySkin)
            m_skinData.AddLightWidget(widget);
        PushParent({parent.window, parent.widget, widget, false});
    }
    else
    {
        GUI::IWidget* adapter = nullptr;
        if (openGL)
            adapter = new GUI::OpenGL::CGLLightWidgetAdapter(widget, ownedBySkin);
        else
            adapter = new GUI::CLightWidgetAdapter(widget, ownedBySkin);
        m_skinData.AddNativeWidget(adapter);
        result = SetupNativeWidget(adapter, attributes);
        result = MakeNativeWidgetLayoutCell(adapter, attributes, size, fixedWidth, fixedHeight, applySize) &&
                 result;
        // The adapter, not the light widget, is what opens as a native widget. This comes before
        // PushParent, which would otherwise make the adapter the parent of its own open command.
        QueueWidgetOpen(adapter);
        PushParent({parent.window, adapter, widget, openGL || m_defaults.parent.openGL});
    }
    // The parameter is the default and the attribute overrides it only with the opposite word.
    // With a default of true, as OnTextField passes, only "false" turns it off; with false, as
    // OnText passes, only "true" turns it on.
    const bool sensitive = mouseSensitive ? !AttributeEquals(attributes, "mouse_sensitive", "false")
                                          : AttributeEquals(attributes, "mouse_sensitive", "true");
    widget->SetMouseSensitive(sensitive);
    return result;
}

void CSkinUIElementsHandler::QueueWindowOpen(GUI::IWindow* window)
{
    if (!IsQueuingOpens())
        return;
    // The closest kind of parent wins: the light host first, then the native widget, then the
    // window. With none of them there is no command and nothing is queued.
    const SParent& parent = GetCurrentParent();
    Core::ICommand* command = nullptr;
    if (parent.host)
        command = new GUI::TOpenWindowCommand<GUI::ILightWidget>(window, parent.host);
    else if (parent.widget)
        command = new GUI::TOpenWindowCommand<GUI::IWidget>(window, parent.widget);
    else if (parent.window)
        command = new GUI::TOpenWindowCommand<GUI::IWindow>(window, parent.window);
    if (command)
        GetCurrentOpenList().Add(window, command);
}

void CSkinUIElementsHandler::QueueWidgetOpen(GUI::IWidget* widget)
{
    if (!IsQueuingOpens())
        return;
    const SParent& parent = GetCurrentParent();
    // The widget closed last goes into the command as the neighbour for the z-order;
    // QueueTooltipOpen passes null in its place.
    GUI::IWidget* before = m_lastClosed.widget;
    Core::ICommand* command = nullptr;
    if (parent.host)
        command = new GUI::TOpenWidgetCommand<GUI::ILightWidget>(widget, parent.host, before);
    else if (parent.widget)
        command = new GUI::TOpenWidgetCommand<GUI::IWidget>(widget, parent.widget, before);
    else if (parent.window)
        command = new GUI::TOpenWidgetCommand<GUI::IWindow>(widget, parent.window, before);
    if (command)
        GetCurrentOpenList().Add(widget, command);
}

// Shared body of the light and native variants, which differ only in the cell class. A null result
// means that a step failed, not that no cell exists: the cell may already be in the container by
// then.
template <class Cell, class W>
Layout::CGroupLayoutCell*
CSkinUIElementsHandler::MakeWidgetLayoutCell(W* widget, const IConstNamedAttributes& attributes,
                                             const Core::C2DSize& size, bool fixedWidth, bool fixedHeight,
                                             bool applySize)
{
    Layout::ELayoutType type = Layout::kLayoutVertical;
    if (AttributeEquals(attributes, "layout_type", "row"))
        type = Layout::kLayoutHorizontal;
    else if (AttributeEquals(attributes, "layout_type", "layer_stack"))
        type = Layout::kLayoutStack;
    // "margin" is the fallback for both directions: margin=4 with h_margin=10 gives 10
    // horizontally and 4 vertically.
    const int margin = GetIntAttribute(attributes, "margin", 0);
    auto* cell = new Cell(widget, GetIntAttribute(attributes, "h_margin", margin),
                          GetIntAttribute(attributes, "v_margin", margin),
                          GetIntAttribute(attributes, "spacing", 0), type);
    // A filling dimension is the layout's: it follows the widget's
    // children, or the container while there are none (below); any other
    // takes the size given, or the widget's own.
    cell->SetAutoWidth(fixedWidth);
    cell->SetAutoHeight(fixedHeight);
    // A dimension the skin leaves open (-1) keeps the widget's own size.
    if (applySize && !(fixedWidth && fixedHeight))
    {
        // Read before it is overwritten, to fill the open dimension: a size of {120, -1} on a cell
        // preferring {80, 20} becomes {120, 20}. When both dimensions fill, the size is not
        // applied at all.
        const Core::C2DSize own = cell->GetPreferredSize();
        cell->SetPreferredSize(
            Core::C2DSize(size.width >= 0 ? size.width : own.width, size.height >= 0 ? size.height : own.height));
    }
    const bool applied = ApplyGroupLayoutAttributes(*cell, attributes);
    // Runs even if the group attributes were refused, so both steps are tried before the check.
    const bool placed = AddCellToContainer(cell, attributes);
    if (!applied || !placed)
        return nullptr;
    // Needs the cell in its container first, since FillContainer does nothing for a cell without
    // layout options.
    FillContainer(*cell, fixedWidth, fixedHeight);
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    return WidgetProperties::PublishCellVisible(publisher, *cell) ? cell : nullptr;
}

Layout::CGroupLayoutCell* CSkinUIElementsHandler::MakeLightWidgetLayoutCell(
    GUI::ILightWidget* widget, const IConstNamedAttributes& attributes, const Core::C2DSize& size,
    bool fixedWidth, bool fixedHeight, bool applySize)
{
    return MakeWidgetLayoutCell<GUI::CLightWidgetLayoutCell>(widget, attributes, size, fixedWidth,
                                                             fixedHeight, applySize);
}

Layout::CGroupLayoutCell* CSkinUIElementsHandler::MakeNativeWidgetLayoutCell(
    GUI::IWidget* widget, const IConstNamedAttributes& attributes, const Core::C2DSize& size, bool fixedWidth,
    bool fixedHeight, bool applySize)
{
    return MakeWidgetLayoutCell<GUI::CWidgetLayoutCell>(widget, attributes, size, fixedWidth, fixedHeight,
                                                        applySize);
}

// The reader's target model takes precedence; its own model serves when no target is set.
ISkinModel& CSkinUIElementsHandler::GetTargetModel()
{
    return m_reader.GetTargetModel() ? *m_reader.GetTargetModel() : m_reader.GetModel();
}

// Makes open dimensions take the whole container and records which ones were changed, so that
// EndFilling can undo exactly those.
void CSkinUIElementsHandler::FillContainer(Layout::CLayoutCell& cell, bool width, bool height)
{
    Layout::ILayoutOptions* options = cell.GetOptions();
    // A top cell follows its children only; the element's own flex or
    // relative size wins over filling.
    if (!options || options->GetFlex() > 0.0F)
        return;
    // Bit 1 stands for width and bit 2 for height. If both should fill but the element has a
    // relative width of 0.5, only the height is set and axes is 2. A negative relative size means
    // unset.
    int axes = 0;
    if (width && options->GetRelativeWidth() < 0.0F)
    {
        options->SetRelativeWidth(1.0F);
        axes |= 1;
    }
    if (height && options->GetRelativeHeight() < 0.0F)
    {
        options->SetRelativeHeight(1.0F);
        axes |= 2;
    }
    if (axes)
        m_fillingCells.emplace_back(&cell, axes);
}

// Counterpart of FillContainer, for a container whose children are known. The record is dropped in
// any case; without children the cell keeps filling.
void CSkinUIElementsHandler::EndFilling(Layout::IGroupLayoutCell* container)
{
    const auto found = std::find_if(m_fillingCells.begin(), m_fillingCells.end(),
                                    [container](const std::pair<Layout::CLayoutCell*, int>& entry)
                                    { return dynamic_cast<Layout::IGroupLayoutCell*>(entry.first) == container; });
    if (found == m_fillingCells.end())
        return;
    // The pair is copied, so cell and axes stay valid after the erase below.
    const auto [cell, axes] = *found;
    m_fillingCells.erase(found);
    const auto* group = dynamic_cast<Layout::CBaseGroupLayoutCell*>(cell);
    Layout::ILayoutOptions* options = cell->GetOptions();
    // A widget that received children follows them instead.
    if (!group || !options || !group->HasChildren())
        return;
    // Only dimensions that FillContainer set itself go back to unset; a relative size given by the
    // element has no bit and survives.
    if (axes & 1)
        options->SetRelativeWidth(-1.0F);
    if (axes & 2)
        options->SetRelativeHeight(-1.0F);
}

} // namespace Morvo::AppEngine
