// The container elements: an empty widget, a script-drawn canvas, and the
// top-level windows whose content is an empty widget or a sub-skin.
#include "elements/CSkinUIElementsHandler.h"

#include "elements/CScriptCanvasGraphics.h"
#include "elements/CWindowController.h"
#include "elements/WidgetProperties.h"

#include "core/containers/CNamedAttributes.h"
#include "core/events/TCommand.h"
#include "core/log/IMessageLog.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/binding/TCaptureValueSubStructWrapper.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/windows/CFrameWindow.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{

// Flags that are on unless "false", and those on only when "true".
struct SWindowFlag
{
    const char* attribute;
    uint32_t bit;
    bool onByDefault;
};

// Without attributes a window gets the close, minimize and maximize boxes, the system menu and the
// title bar, and it is neither borderless, floating nor resizable. The entries are independent:
// borderless="true" adds its bit but does not clear the title bar's.
constexpr SWindowFlag kWindowFlags[] = {
    {"enable_close", GUI::CWindow::kCloseBox, true},
    {"enable_minimize", GUI::CWindow::kMinimizeBox, true},
    {"enable_maximize", GUI::CWindow::kMaximizeBox, true},
    {"borderless", GUI::CWindow::kBorderless, false},
    {"enable_sys_menu", GUI::CWindow::kSystemMenu, true},
    {"enable_titlebar", GUI::CWindow::kTitleBar, true},
    {"floating", GUI::CWindow::kToolWindow, false},
    {"enable_resize", GUI::CWindow::kResizable, false},
};

uint32_t ReadWindowFlags(const IConstNamedAttributes& attributes)
{
    uint32_t flags = 0;
    for (const SWindowFlag& flag : kWindowFlags)
    {
        // A word other than the expected one keeps the default: enable_close="no" leaves the close
        // box on, and floating="yes" leaves the window non-floating.
        const bool on = flag.onByDefault ? !AttributeEquals(attributes, flag.attribute, "false")
                                         : AttributeEquals(attributes, flag.attribute, "true");
        if (on)
            flags |= flag.bit;
    }
    return flags;
}

bool HasText(const IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value && *value;
}

// The window's position one field at a time.
DataModel::IModelParamWrapper* WindowPositionField(GUI::IObject* window, const CParamInfo& info,
                                                   bool vertical)
{
    using Wrapper = DataModel::TCaptureValueSubStructWrapper<GUI::IObject, IConstParamInfo, CParamInfo,
                                                             Core::C2DPoint, int, int>;
    // The first pair of accessors moves the whole point, the second pair picks the one coordinate
    // in it, so the model sees a single whole number.
    auto* wrapper = new Wrapper(window, &GUI::IObject::GetPosition, &GUI::IObject::SetPosition,
                                vertical ? &Core::C2DPoint::GetY : &Core::C2DPoint::GetX,
                                vertical ? &Core::C2DPoint::SetY : &Core::C2DPoint::SetX, nullptr, nullptr,
                                nullptr, nullptr, nullptr);
    // The constructor is not given the info, so the name and range have to be copied in before the
    // wrapper is handed out.
    wrapper->GetWrapperInfo().Copy(info);
    return wrapper;
}

// ".focus", ".opacity", "visible", "modal", "title", "h_position",
// "v_position": a refused add stops the rest, but "v_position" goes with
// "h_position".
bool PublishWindowProperties(CWidgetPropertyPublisher& publisher, ISkinModel& model,
                             ISkinModelExposure* referenced, GUI::IObject& window,
                             CWindowController& controller)
{
    using GUI::IObject;
    using WidgetProperties::Real;
    using WidgetProperties::Switch;
    using WidgetProperties::Whole;
    IObject* object = &window;
    // An empty wanted name means there is nothing to publish and counts as success. The make
    // callback runs only after that check, so no wrapper is created for an unwanted property.
    const auto publish = [&](const char* word, auto make)
    {
        const std::string name = publisher.WantedName("", word);
        return name.empty() || publisher.Add(name, make(name));
    };
    bool result =
        publish("focus",
                [&](const std::string& name)
                {
                    return DataModel::CreateCaptureValueWrapper<IObject, IConstParamInfo, CParamInfo>(
                        object, Switch(name, false, nullptr), &IObject::HasFocus, &IObject::SetFocus, nullptr,
                        nullptr, &object->GetFocusChangedEvent(), nullptr, nullptr);
                }) &&
        publish("opacity",
                [&](const std::string& name)
                {
                    return DataModel::CreateCaptureValueWrapper<IObject, IConstParamInfo, CParamInfo>(
                        object, Real(name, 0.0, 1.0, object->GetOpacity()), &IObject::GetOpacity,
                        &IObject::SetOpacity, nullptr, nullptr, &object->GetOpacityChangedEvent(), nullptr,
                        nullptr);
                }) &&
        publish(
            "visible",
            [&](const std::string& name)
            {
                // Visibility and modality go through the controller rather than the window, the
                // same route AttachWindowElement takes for the attributes. Only the change event
                // comes from the window itself.
                return DataModel::CreateCaptureValueWrapper<CWindowController, IConstParamInfo, CParamInfo>(
                    &controller, Switch(name, controller.IsVisible(), nullptr), &CWindowController::IsVisible,
                    &CWindowController::SetVisible, nullptr, nullptr, &object->GetVisibleChangedEvent(),
                    nullptr, nullptr);
            }) &&
        publish(
            "modal",
            [&](const std::string& name)
            {
                return DataModel::CreateCaptureValueWrapper<CWindowController, IConstParamInfo, CParamInfo>(
                    &controller, Switch(name, controller.IsModal(), nullptr), &CWindowController::IsModal,
                    &CWindowController::SetModal, nullptr, nullptr, nullptr, nullptr, nullptr);
            });
    if (!result)
        return false;
    // The title carries a string info instead of a parameter info and is added to the model
    // directly. A refusal here also ends the publishing, before the position fields.
    if (const std::string name = publisher.WantedName("", "title"); !name.empty())
    {
        using DataModel::Objects::CStringInfo;
        using DataModel::Objects::IConstStringInfo;
        auto* title = DataModel::CreateCaptureValueWrapper<CWindowController, IConstStringInfo, CStringInfo>(
            &controller, CStringInfo(name.c_str(), nullptr, controller.GetTitle()),
            &CWindowController::GetTitle, &CWindowController::SetTitle, nullptr, nullptr, nullptr, nullptr,
            nullptr);
        if (!model.AddObject(name.c_str(), title, referenced, 1))
            return false;
    }
    const Core::C2DPoint position = object->GetPosition();
    const std::string hName = publisher.WantedName("", "h_position");
    if (hName.empty())
        return true;
    result =
        publisher.Add(hName, WindowPositionField(object, Whole("H Position", 0, INT_MAX, position.x), false));
    // The vertical field is tried even if the horizontal one was refused. Its Add call stands
    // before the earlier result in the expression, so it is not skipped.
    const std::string vName = publisher.WantedName("", "v_position");
    if (!vName.empty())
        result = publisher.Add(
                     vName, WindowPositionField(object, Whole("V Position", 0, INT_MAX, position.y), true)) &&
                 result;
    return result;
}

} // namespace

// Also serves as the content of a window: OpenWindowElement calls it with a changed copy of the
// attributes.
bool CSkinUIElementsHandler::OnWidgetOpen(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* graphics =
        new Graphics::C2DEmptyGraphics(true, AttributeEquals(attributes, "mouse_sensitive", "true"));
    return AttachSizedLightWidget(new GUI::LightWidgets::CGraphicsLightWidget(graphics, true), attributes);
}

bool CSkinUIElementsHandler::AttachSizedLightWidget(GUI::ILightWidget* widget,
                                                    const IConstNamedAttributes& attributes)
{
    // A missing size reads as -1. It is passed on as 0 together with a fill flag for that
    // direction: width="200" alone gives the size 200 by 0, a fixed width and a filling height.
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    const bool result =
        AttachLightWidget(widget, attributes, false, Core::C2DSize(std::max(width, 0), std::max(height, 0)),
                          width < 0, height < 0, true, true);
    // The graphics gets its size here only when both sides are given, since a missing side has no
    // number to set yet.
    if (width >= 0 && height >= 0)
        if (Graphics::I2DGraphics* graphics = widget->GetContentGraphics())
            graphics->SetSize(Core::C2DSize(width, height));
    return result;
}

bool CSkinUIElementsHandler::OnCanvasOpen(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    // The canvas never makes the engine: a SCRIPT before it must have.
    IScriptLoader* loader = m_reader.GetScriptEngineIfCreated() ? m_reader.GetScriptLoader() : nullptr;
    if (!loader)
    {
        Log(Core::IMessageLog::kError, "No script engine available, cannot use script canvas.");
        // A canvas without an engine is logged and skipped but does not fail the load, while a
        // missing script below returns false. Both paths push the empty scope so that the close
        // handler still finds levels to pop.
        PushEmptyWidgetScope();
        return true;
    }
    const char* script = attributes.GetValue("render_script");
    if (!script || !*script)
    {
        Log(Core::IMessageLog::kError, "render_script attribute is empty");
        PushEmptyWidgetScope();
        return false;
    }
    ISkinModel& model = GetTargetModel();
    // The names in "requires" are marked before the script function is declared, because the model
    // registers only referenced objects.
    m_reader.MarkReferencedList(attributes.GetValue("requires"), model.GetExposedObjects());
    loader->RequestLibrary("Mv::Graphics");
    const char* id = attributes.GetValue("id");
    Core::ICommand* render = loader->DeclareFunction(script, id ? id : "", nullptr, 0);
    // The model takes over the command when there is one. If the declaration gave null, the canvas
    // is still built, with a null render command.
    if (render)
        AdoptObject(model, render);

    auto* graphics =
        new CScriptCanvasGraphics(render, AttributeEquals(attributes, "mouse_sensitive", "true"));
    graphics->SetHandlesOpacity(AttributeEquals(attributes, "script_handles_opacity", "true"));
    // The widget tree may outlive the command's model: the graphics lets
    // go of it when this skin's model disconnects.
    m_reader.GetModel().AddDisconnect(graphics, 0);
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(graphics, true);
    // The result is kept until the end so that the Invalidate action is still offered when
    // attaching failed.
    const bool result = AttachSizedLightWidget(widget, attributes);

    if (id && *id)
    {
        const std::string name = std::string(id) + ".Invalidate";
        ISkinModelExposure* referenced = m_reader.GetReferencedObjects();
        // With id "scope" the action is called "scope.Invalidate", and it is created only if
        // something refers to that name. It lets a skin ask for a redraw of this canvas.
        if (referenced && referenced->IsExposed(name.c_str()))
        {
            auto* action = new DataModel::Objects::CAction(
                new GUI::CFunctionCommand([widget] { widget->InvalidateAll(); }), true);
            // The info carries the short name; the full name with the id is used only for
            // registering the action in the model.
            action->GetWritableInfo().SetName("Invalidate");
            model.AddObject(name.c_str(), static_cast<DataModel::IConstActionWrapper*>(action), nullptr, 1);
        }
    }
    return result;
}

// What an attached widget pushes, so that the widget close handler of a
// skipped element pops its own levels only.
void CSkinUIElementsHandler::PushEmptyWidgetScope()
{
    // The current parent and container are pushed a second time, so elements nested in the skipped
    // one land in the surrounding parent and container.
    PushParent(GetCurrentParent());
    PushContainer(GetCurrentContainer());
}

bool CSkinUIElementsHandler::OnWindowOpen(const IConstNamedAttributes& attributes)
{
    return OpenWindowElement(attributes, &CSkinUIElementsHandler::OnWidgetOpen);
}

// Opens two nested elements from one tag: first the window, then its content through the given
// open handler, which must push a level of its own. Each part takes its share of the attributes,
// the content working on an edited copy.
bool CSkinUIElementsHandler::OpenWindowElement(const IConstNamedAttributes& attributes, OpenMember content)
{
    PushTextStyle(attributes, true);
    auto* window = new GUI::CGenericWindow();
    // Closing hides the window instead of ending it, so the controller can show it again later.
    window->SetHideOnClose(true);
    window->SetFlags(ReadWindowFlags(attributes));
    // The content is built even when a property was refused: the close
    // handler pops two levels.
    const bool attached = AttachWindowElement(window, attributes);

    Containers::CNamedAttributes contentAttributes(attributes);
    // A window with id "main" has its content named "main.content", which keeps the objects
    // published for the two apart.
    if (HasText(attributes, "id"))
        contentAttributes.SetValue("id", (std::string(attributes.GetValue("id")) + ".content").c_str());
    // These attributes belong to the window. Left in the copy they would take effect twice: an
    // opacity of 0.5 would also be set on the content, and the position would shift the content
    // inside its window. Width and height stay in, so they size the content.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        contentAttributes.Remove(name);
    // Set after the copy, so it replaces whatever the element itself said about mouse sensitivity.
    contentAttributes.SetValue("mouse_sensitive", "true");
    const bool built = (this->*content)(contentAttributes);
    return attached && built;
}

// The window attributes and properties, then the attach; the controller is
// the open list of everything inside, the window's own open included, so
// the first showing creates the window and places it.
bool CSkinUIElementsHandler::AttachWindowElement(GUI::IWindow* window,
                                                 const IConstNamedAttributes& attributes)
{
    // The window passed in must also be a GUI::IObject: position, opacity and the published
    // properties all go through that interface.
    auto* object = dynamic_cast<GUI::IObject*>(window);
    auto* controller = new CWindowController(window);
    m_reader.GetModel().AddDisconnect(controller, 1);

    const bool visible = !AttributeEquals(attributes, "visible", "false");
    // The controller learns the wanted state here; the showing itself is left to the post-open
    // command queued further down.
    controller->SetVisible(visible);
    if (attributes.GetValue("modal"))
        controller->SetModal(AttributeEquals(attributes, "modal", "true"));
    if (HasText(attributes, "opacity"))
    {
        const char* opacity = attributes.GetValue("opacity");
        const double value = std::strchr(opacity, '%')
                                 ? GetDoubleAttribute(attributes, "opacity", 100.0) / 100.0
                                 : GetDoubleAttribute(attributes, "opacity", 1.0);
        object->SetOpacity(std::clamp(value, 0.0, 1.0));
    }
    window->SetTitle(attributes.GetValue("title"));
    // Starting from the current position lets a single attribute change one coordinate and leave
    // the other alone.
    Core::C2DPoint position = object->GetPosition();
    if (HasText(attributes, "h_position"))
        position.x = GetIntAttribute(attributes, "h_position", position.x);
    if (HasText(attributes, "v_position"))
        position.y = GetIntAttribute(attributes, "v_position", position.y);
    object->SetPosition(position);
    // Each direction without a position is centred: h_position="40" alone puts x at 40 and centres
    // the window vertically.
    controller->SetCentering(!HasText(attributes, "h_position"), !HasText(attributes, "v_position"));
    // Show cannot run now, because OpenWindowElement builds the content only after this method has
    // returned.
    if (visible)
        AddPostOpenCommand(
            new Core::TReturnCommand<CWindowController, bool>(controller, &CWindowController::Show));

    ISkinModel& model = GetTargetModel();
    CWidgetPropertyPublisher publisher(model, m_reader.GetReferencedObjects(), attributes.GetValue("id"));
    // Publishing comes after the attributes are applied, since the property infos take the current
    // opacity, visibility, modality, title and position as their starting values.
    const bool published =
        PublishWindowProperties(publisher, model, m_reader.GetReferencedObjects(), *object, *controller);

    // The list has to be in place before AttachWindow is called, or the window's own open would go
    // to the surrounding list.
    if (IsQueuingOpens())
        PushOpenList(controller);
    // The window is attached even when a property was refused; the refusal only shows in the
    // result.
    return AttachWindow(window, attributes) && published;
}

} // namespace Morvo::AppEngine
