// The sub-skin elements: a widget that loads a second skin after the
// enclosing one is built, and the window whose content is one.
#include "elements/CSkinUIElementsHandler.h"

#include "elements/CGUISubSkinLightWidget.h"
#include "elements/CSubSkinPersistentData.h"

#include "core/containers/CNamedAttributes.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "gui/skin/ISkinUI.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/parser/CSkinParser.h"

#include <memory>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// Creates the widgets that hold a skin within a skin, in both parser passes. In the main pass the
// widget is handed to the skin data, its load is queued as a post-open command, and its source,
// inner text, loaded flag and stored state are published as model objects under its id. In the
// pre-parse pass a temporary widget loads the same skin at once, only to learn which objects it
// refers to. Both passes use MakeSubSkinWidget, so they inherit the same parser state, and the
// window elements reuse the widget code for their content.
const char* TextOf(const IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value ? value : "";
}

// What the sub-skin inherits of the enclosing parser: the file locations
// always, variables, definitions and templates unless refused.
int ImportMask(const IConstNamedAttributes& attributes)
{
    // With no import attributes the mask is 1 + 2 + 8 + 4 = 15. With import_defines="false" it is
    // 7, and with all three refused it is 1.
    int mask = 1;
    if (!AttributeEquals(attributes, "import_variables", "false"))
        mask |= 2;
    if (!AttributeEquals(attributes, "import_defines", "false"))
        mask |= 8;
    if (!AttributeEquals(attributes, "import_templates", "false"))
        mask |= 4;
    return mask;
}

// Without a set of referenced objects there is nothing to filter by, so the object is made.
bool Wanted(ISkinModelExposure* referenced, const std::string& name)
{
    return !referenced || referenced->IsExposed(name.c_str());
}

} // namespace

CGUISubSkinLightWidget* CSkinUIElementsHandler::MakeSubSkinWidget(const IConstNamedAttributes& attributes)
{
    const int mask = ImportMask(attributes);
    // The state and the defaults are gone when this function returns, so the widget has to take
    // what it needs from them while it is constructed.
    const std::unique_ptr<Serialization::ISerializable> state = m_parser.CreatePublicState(mask);
    CHandlerState defaults;
    GetCurrentDefaults(defaults);
    // When this skin has parent skin data, the new widget gets that and not the data of the skin
    // being parsed.
    auto* widget = new CGUISubSkinLightWidget(m_parentSkinData ? *m_parentSkinData : m_skinData, m_resources,
                                              defaults, *state, mask);
    widget->SetRootFolder(m_parser.GetRootFolder());
    // Depth goes on counting across nested skins: a base of 3 with a current depth of 2 gives the
    // inner skin 5.
    widget->SetElementDepth(m_parser.GetBaseElementDepth() + m_parser.GetElementDepth());
    widget->SetIncludeRoots(m_parser.GetIncludeRoots());
    // The caller becomes the owner. The main pass gives the widget to the skin data, the pre-parse
    // pass keeps it in a unique_ptr.
    return widget;
}

bool CSkinUIElementsHandler::OnSkmlWidgetOpen(const IConstNamedAttributes& attributes)
{
    if (!OnWidgetOpen(attributes))
        return false;
    CGUISubSkinLightWidget* widget = MakeSubSkinWidget(attributes);
    // The skin owns the widget: its tree lets go of it at unload.
    m_skinData.AddLightWidget(widget);
    const char* src = TextOf(attributes, "src");
    const char* innerText = TextOf(attributes, "innerSKML");
    widget->SetInitialSource(src, innerText);
    // With neither a file nor inner text there is nothing to load, so no command is queued.
    if (*src || *innerText)
        AddPostOpenCommand(new Core::TReturnCommand<CGUISubSkinLightWidget, bool>(
            widget, &CGUISubSkinLightWidget::LoadIfNotLoaded));
    m_reader.GetModel().AddDisconnect(widget, 0);

    bool result = true;
    const char* id = TextOf(attributes, "id");
    if (*id)
        result = PublishSubSkin(*widget, attributes, id);

    // The widget joins its container even if publishing failed; the failure only shows in the
    // returned result.
    if (GUI::ILightWidget* container = GetCurrentParent().host)
        container->AddChild(widget, false);
    return result;
}

// Adds the objects that scripts and controls can reach under the widget's id. The AddObject calls
// stand first in their && so that one failure does not keep the others from being made.
bool CSkinUIElementsHandler::PublishSubSkin(CGUISubSkinLightWidget& widget,
                                            const IConstNamedAttributes& attributes, const std::string& id)
{
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::CStringInfo;
    using DataModel::Objects::IConstParamInfo;
    using DataModel::Objects::IConstStringInfo;
    ISkinModel& model = GetTargetModel();
    ISkinModelExposure* referenced = m_reader.GetReferencedObjects();
    bool result = true;

    // For an id of "panel" this is panel.src. The wrapper reads and writes through the widget's
    // own methods, so setting the object calls SetSourceFile.
    if (const std::string name = id + ".src"; Wanted(referenced, name))
        result =
            model.AddObject(
                name.c_str(),
                DataModel::CreateCaptureValueWrapper<CGUISubSkinLightWidget, IConstStringInfo, CStringInfo>(
                    &widget, CStringInfo(name.c_str(), nullptr, TextOf(attributes, "src")),
                    &CGUISubSkinLightWidget::GetSource, &CGUISubSkinLightWidget::SetSourceFile, nullptr,
                    nullptr, &widget.GetSourceChangedEvent(), nullptr, nullptr),
                referenced, 1) &&
            result;
    if (const std::string name = id + ".innerSKML"; Wanted(referenced, name))
        result =
            model.AddObject(
                name.c_str(),
                DataModel::CreateCaptureValueWrapper<CGUISubSkinLightWidget, IConstStringInfo, CStringInfo>(
                    &widget, CStringInfo(name.c_str(), nullptr, TextOf(attributes, "innerSKML")),
                    &CGUISubSkinLightWidget::GetInnerSKML, &CGUISubSkinLightWidget::SetInnerSKML, nullptr,
                    nullptr, &widget.GetInnerSKMLChangedEvent(), nullptr, nullptr),
                referenced, 1) &&
            result;
    // Read-only, unlike the two strings: the wrapper gets a getter and a change event but no
    // setter.
    if (const std::string name = id + ".loaded"; Wanted(referenced, name))
    {
        const CParamInfo info(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "Loaded", nullptr, nullptr,
                              new DataModel::Objects::CEnumToText("Not loaded;Loaded", 0));
        ISkinWidget* skinWidget = &widget;
        result = model.AddObject(
                     name.c_str(),
                     DataModel::CreateConstCaptureValueWrapper<ISkinWidget, IConstParamInfo, CParamInfo>(
                         skinWidget, info, &ISkinWidget::IsLoaded, &widget.GetLoadedChangedEvent(), nullptr,
                         nullptr),
                     referenced, 1) &&
                 result;
    }
    if (AttributeEquals(attributes, "persistent", "true"))
    {
        // Always made: the enclosing state stores it whether or not the
        // skin refers to it.
        const std::string name = id + ".persistent_data";
        auto* wrapper = new CSubSkinPersistentWrapper(widget);
        // Null takes the place of the referenced set, so that set cannot filter the object out.
        result =
            model.AddObject(name.c_str(), static_cast<CustomPropertyKind::Writable*>(wrapper), nullptr, 1) &&
            result;
        model.AddDisconnect(wrapper, 0);
        // The persistent object is registered by name, which must be the one it was added under.
        m_reader.AddPersistentObject(name.c_str());
    }
    return result;
}

// Objects of the enclosing model may be used only inside the sub-skin. Loading it here brings
// those references to the outer set before the main pass decides what to make.
bool CSkinUIElementsHandler::PreParseSkmlWidget(const IConstNamedAttributes& attributes)
{
    const char* src = TextOf(attributes, "src");
    const char* innerText = TextOf(attributes, "innerSKML");
    if (!*src && !*innerText)
        return true;
    const std::unique_ptr<CGUISubSkinLightWidget> widget(MakeSubSkinWidget(attributes));
    // A file takes precedence over inner text when both are given.
    const bool result = *src ? widget->LoadFile(src, m_log) : widget->LoadText(innerText, m_log);
    ISkinModelExposure* inner = widget->GetSkinUI().GetSkinModel().GetReferencedObjects();
    ISkinModelExposure* outer = m_reader.GetReferencedObjects();
    // The inner references are exported only after a successful load, and while the temporary
    // widget that owns them still exists.
    if (result && inner && outer)
        inner->Export(*outer, m_reader.GetModel().GetName(), nullptr);
    return result;
}

bool CSkinUIElementsHandler::OnSkmlWindowOpen(const IConstNamedAttributes& attributes)
{
    return OpenWindowElement(attributes, &CSkinUIElementsHandler::OnSkmlWidgetOpen);
}

bool CSkinUIElementsHandler::PreParseSkmlWindow(const IConstNamedAttributes& attributes)
{
    // The content's attributes, as the window gives them.
    Containers::CNamedAttributes content(attributes);
    // A window id of "main" becomes "main.content", which keeps the content's names apart from the
    // window's.
    if (const char* id = attributes.GetValue("id"); id && *id)
        content.SetValue("id", (std::string(id) + ".content").c_str());
    // Works on a copy because the incoming attributes are const. The changes have to stay in step
    // with what the window element gives its content in the main pass.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        content.Remove(name);
    content.SetValue("mouse_sensitive", "true");
    return PreParseSkmlWidget(content);
}

} // namespace Morvo::AppEngine
