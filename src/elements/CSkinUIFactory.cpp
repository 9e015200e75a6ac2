/*
 * Loads a skin, from a file or a string, into a host widget by running the parser over it in up to
 * two passes. The pre-parse collects which objects are referenced, and the main pass then builds
 * widgets and model objects from that knowledge. Before each pass the parser is prepared afresh
 * with handlers, inherited state and constants. In the main pass the SKIN tag's open handler sets
 * up the background, root widget and default container, the elements handler fills them, and the
 * close handler ends the root levels and builds the result. The flag m_ownContent, set while
 * attaching the root, tells the close handler how many levels there are.
 */
#include "elements/CSkinUIFactory.h"

#include "core/events/TCommand.h"
#include "core/log/IMessageLog.h"
#include "core/serialization/IReadDataStream.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "graphics/2d/CColorDrawer.h"
#include "graphics/images/CImageGraphics.h"
#include "gui/layout/IGroupLayoutCell.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/skin/CRunOnceDisconnect.h"
#include "gui/skin/ISkinUI.h"
#include "gui/skin/ISkinWidget.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/model/TConnectCommand.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{

constexpr const char* kFatalError = "Fatal error: skin loading failed";
// Serves both as the attribute read from the SKIN tag and as the name of the published model
// object.
constexpr const char* kWindowOpacity = "window.opacity";
constexpr const char* kWindowLoaded = "window.loaded";

} // namespace

CSkinUIFactory::CSkinUIFactory(Core::IMessageLog& log, CSkinParser& parser, ISkinWidget& widget,
                               GUI::CResourcesManager& resources, ISkinUI* parentSkinData)
    : m_log(log), m_parser(parser), m_widget(widget),
      m_handler(log, parser, widget.GetSkinUI(), resources, parentSkinData)
{
    Reset();
    // The main-pass handlers are registered right away. Both parse routes prepare the parser again
    // before they use it, so constants and inherited state set after construction still take
    // effect.
    PreparePass(false);
}

CSkinUIFactory::~CSkinUIFactory()
{
    Reset();
}

void CSkinUIFactory::Reset()
{
    // Replaces the defaults stored by OnSkinOpen, the default container among them, before the
    // handler resets itself, so a later load does not build into the earlier root.
    m_handler.SetDefaultSettings(CSkinUIElementsHandler::CHandlerState());
    m_handler.Reset();
}

void CSkinUIFactory::Log(int type, const char* text)
{
    m_log.Log(type, text, 0);
}

// Brings the parser into a known state for one pass. The order matters: old handlers go first,
// then the inherited state is read, then the handlers for this kind of pass are registered, and
// the constants are set last.
void CSkinUIFactory::PreparePass(bool preParse)
{
    using Open = Core::TArgReturnCommand<CSkinUIFactory, bool, const IConstNamedAttributes&>;
    m_parser.ResetElementHandlers();
    m_parser.SetRootElement("SKIN");
    // The stream is read again for each pass, so both passes start from the same inherited state.
    if (m_inheritedState)
        m_parser.CreatePublicState(m_inheritedMask)->DeSerializeFrom(*m_inheritedState);
    if (preParse)
    {
        // The pre-parse has no end handler for SKIN: it attaches no widgets, so there are no
        // levels to close and nothing to build.
        m_parser.RegisterBeginElementHandler("SKIN", new Open(this, &CSkinUIFactory::OnSkinPreParse));
        m_handler.RegisterPreParseHandlers();
    }
    else
    {
        m_parser.RegisterBeginElementHandler("SKIN", new Open(this, &CSkinUIFactory::OnSkinOpen));
        m_parser.RegisterEndElementHandler(
            "SKIN", new Core::TReturnCommand<CSkinUIFactory, bool>(this, &CSkinUIFactory::OnSkinClose));
        m_handler.RegisterElementHandlers();
    }
    m_handler.GetModelFactory().PrepareParser();
    // Set after the inherited state has been read, so a constant that shares its name with an
    // inherited variable is applied on top of it.
    for (const auto& [name, text] : m_constants)
        m_parser.SetVariable(name.GetString(), text.GetString());
}

void CSkinUIFactory::SetInheritedParserState(const Serialization::IReadDataStream* state, int mask)
{
    // Only the pointer is kept. The stream must stay alive for as long as passes are run, because
    // PreparePass reads from it each time.
    m_inheritedState = state;
    m_inheritedMask = mask;
}

bool CSkinUIFactory::RunPreParse(const char* source, bool fromFile)
{
    if (fromFile)
        m_preParsed = true;
    PreparePass(true);
    Log(Core::IMessageLog::kInfo, fromFile ? "Pre-Parsing the model..." : "Pre-Parsing the skin...");
    // The outcome is remembered so that the main pass can skip a pre-parse that has already
    // succeeded.
    m_preParsed = fromFile ? m_parser.ParseFile(source) : m_parser.ParseMemory(source);
    return m_preParsed;
}

bool CSkinUIFactory::PreParseFile(const char* path)
{
    return RunPreParse(path, true);
}

bool CSkinUIFactory::PreParseString(const char* text)
{
    return RunPreParse(text, false);
}

bool CSkinUIFactory::RunMainPass(const char* source, CModelState* state, bool fromFile)
{
    // A string goes on to the main pass whatever its pre-parse gave.
    bool ok = m_preParsed || RunPreParse(source, fromFile) || !fromFile;
    if (ok)
    {
        Log(Core::IMessageLog::kInfo, fromFile ? "Parsing the skin..." : "Parsing the string...");
        PreparePass(false);
        CSkinModelFactory& reader = m_handler.GetModelFactory();
        // The reader holds the caller's state only while the main pass runs. It is cleared
        // straight after the parse, successful or not, so no pointer to it is left behind.
        reader.SetModelState(state);
        ok = fromFile ? m_parser.ParseFile(source) : m_parser.ParseMemory(source);
        reader.SetModelState(nullptr);
    }
    if (!ok)
        Log(Core::IMessageLog::kError, kFatalError);
    // The flag covers one file load only; the next file needs a pre-parse of its own.
    if (fromFile)
        m_preParsed = false;
    return ok;
}

bool CSkinUIFactory::ParseFile(const char* path, CModelState* state)
{
    return RunMainPass(path, state, true);
}

bool CSkinUIFactory::ParseString(const char* text, CModelState* state)
{
    return RunMainPass(text, state, false);
}

bool CSkinUIFactory::AddCustomWidget(const char* name, const ICustomWidgetFactory* factory, bool owned)
{
    return m_handler.AddCustomWidget(name, factory, owned);
}

// Constants are stored here and reach the parser at the next PreparePass. A null name is ignored,
// a null text is kept as an empty one, and defining a name again replaces its text, so the list
// holds each name once.
void CSkinUIFactory::DefineSkinConstant(const char* name, const char* text)
{
    if (!name)
        return;
    auto found =
        std::find_if(m_constants.begin(), m_constants.end(),
                     [name](const auto& entry) { return std::strcmp(entry.first.GetString(), name) == 0; });
    if (found == m_constants.end())
        m_constants.emplace_back(name, text ? text : "");
    else
        found->second = text ? text : "";
}

void CSkinUIFactory::AddPostOpenCommand(Core::TIReturnCommand<bool>* command)
{
    m_handler.AddPostOpenCommand(command);
}

bool CSkinUIFactory::OnSkinPreParse(const IConstNamedAttributes& attributes)
{
    CSkinModelFactory& reader = m_handler.GetModelFactory();
    const char* id = attributes.GetValue("id");
    reader.GetModel().SetName(id ? id : "");
    // The model registers only referenced objects: an action named nowhere
    // else would not exist when the right-click binding looks it up.
    reader.MarkReferencedObject(attributes, "right_click_action");
    return true;
}

// Failures are gathered in result rather than returned at once: the root is attached and its
// container set up even if an earlier step was refused.
bool CSkinUIFactory::OnSkinOpen(const IConstNamedAttributes& attributes)
{
    bool result = m_handler.OpenModelRoot(attributes, false);
    m_handler.PushTextStyle(attributes, false);
    ApplySkinInformation(attributes);
    // This has to come before the background is made, because the graphics is told at construction
    // whether it takes hits.
    const bool hitTestable = ApplyRightClickAction(attributes);

    Core::C2DSize defaultSize(0, 0);
    bool fills = false;
    Graphics::I2DGraphics* background = MakeBackground(attributes, hitTestable, defaultSize, fills);

    GUI::IWidget* nativeRoot = m_widget.GetNativeWidget();
    // A native root takes precedence; the light one is asked for only when there is none.
    GUI::ILightWidget* lightRoot = nativeRoot ? nullptr : m_widget.GetLightWidget();
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // An explicit size overrides the image size found by MakeBackground, and a missing side is
    // taken from the root as it is now. With width="300" and a root of 640 by 480 the default size
    // becomes 300 by 480. With neither side given, the image size stands.
    if ((nativeRoot || lightRoot) && (width != -1 || height != -1))
    {
        const Core::C2DSize current = nativeRoot ? nativeRoot->GetSize() : lightRoot->GetSize();
        defaultSize =
            Core::C2DSize(width == -1 ? current.width : width, height == -1 ? current.height : height);
    }

    CSkinUIElementsHandler::CHandlerState defaults;
    defaults.lightChildren = !AttributeEquals(attributes, "light_mode", "false");
    // AttachRoot is called before the earlier result is looked at, so a refused model root does
    // not prevent it from running.
    result = AttachRoot(attributes, defaults.lightChildren, background, defaultSize, fills) && result;

    // An existing default container is kept and only has its layout turned off. Otherwise the
    // container that AttachRoot left as the current one becomes the default, together with the
    // light mode setting, and AddCellToContainer treats cells placed in it as root cells from then
    // on. Layout is off while the children are being added.
    if (Layout::IGroupLayoutCell* container = m_handler.GetDefaults().container)
    {
        container->SetLayoutEnabled(false);
    }
    else if (Layout::IGroupLayoutCell* current = m_handler.GetCurrentContainer())
    {
        current->SetLayoutEnabled(false);
        defaults.container = current;
        m_handler.SetDefaultSettings(defaults);
    }

    const double opacity = ApplyWindowOpacity(attributes);
    // Only a skin without a parent publishes the window objects; a sub-skin does not add a second
    // set.
    if (!m_handler.GetParentSkinData())
        result = AddWindowObjects(opacity) && result;
    return result;
}

void CSkinUIFactory::ApplySkinInformation(const IConstNamedAttributes& attributes)
{
    m_widget.SetShowInfo(AttributeEquals(attributes, "show_info", "true"));
    m_widget.SetShowWarnings(!AttributeEquals(attributes, "show_warnings", "false"));
    m_widget.SetName(attributes.GetValue("name"));
    m_widget.SetAuthor(attributes.GetValue("author"));
    m_widget.SetComment(attributes.GetValue("comment"));
    m_widget.SetEngineVersion(GetLanguageVersion());
    m_widget.SetLanguageVersion(attributes.GetValue("language_version"));
    // "normal" becomes 1, "high" 2 and any other text 0. Without the attribute the widget's
    // priority is left as it is.
    if (const char* priority = attributes.GetValue("refresh_priority"))
    {
        int value = 0;
        if (std::strcmp(priority, "normal") == 0)
            value = 1;
        else if (std::strcmp(priority, "high") == 0)
            value = 2;
        m_widget.SetRefreshPriority(value);
    }
}

// The result is whether the background takes hits.
bool CSkinUIFactory::ApplyRightClickAction(const IConstNamedAttributes& attributes)
{
    // Read before the action is changed below. With no attribute, the result therefore tells
    // whether an action was set before this skin cleared it.
    bool hitTestable = m_widget.GetRightClickAction() != nullptr;
    const char* action = attributes.GetValue("right_click_action");
    if (!action)
    {
        m_widget.SetRightClickAction(nullptr);
        return hitTestable;
    }
    CSkinModelFactory& reader = m_handler.GetModelFactory();
    if (*action == '\0')
    {
        // An empty attribute differs from a missing one: the widget gets the model's not-found
        // action instead of null, and the background takes no hits.
        m_widget.SetRightClickAction(reader.GetModel().GetNotFoundAction());
        hitTestable = false;
    }
    else
    {
        // The action may be declared inside the SKIN element, after this tag has been read, so it
        // is bound by name through a link command rather than looked up now. The background takes
        // hits without waiting for that lookup.
        reader.AddLinkCommand(new TConnectCommand<ISkinWidget, DataModel::IConstAction>(
            &reader.GetObjects(), &m_widget, &ISkinWidget::SetRightClickAction, action));
        hitTestable = true;
    }
    ISkinWidget* widget = &m_widget;
    // Clears the action from the widget when the skin data's connections are undone, so the widget
    // does not go on pointing into a model that has gone. The missing-attribute path returned
    // earlier and needs no such step.
    m_handler.GetSkinData().AddConnection(new CRunOnceDisconnect(
        new GUI::CFunctionCommand([widget] { widget->SetRightClickAction(nullptr); })));
    return hitTestable;
}

// The caller takes over the returned graphics. The two output values say how it wants to be sized:
// fills is true when it should cover the root, and defaultSize is written only for an image that
// does not repeat.
Graphics::I2DGraphics* CSkinUIFactory::MakeBackground(const IConstNamedAttributes& attributes,
                                                      bool hitTestable, Core::C2DSize& defaultSize,
                                                      bool& fills)
{
    static constexpr const char* kBackground[] = {"background_image"};
    std::unique_ptr<Graphics::ISharedBitmap> image;
    std::unique_ptr<Graphics::ISharedBitmap> mouseMask;
    const bool transparent = m_handler.LoadImageWithMasks(attributes, kBackground, image, mouseMask);
    if (image)
    {
        auto* graphics = new Graphics::CImageGraphics(hitTestable);
        // The loader's answer decides whether the image is drawn with its alpha or as a plain one;
        // the mouse mask is optional in both cases.
        if (transparent)
            graphics->SetAlphaImage(*image, mouseMask.get(), 255);
        else
            graphics->SetNormalImage(*image, mouseMask.get());
        const bool repeat = AttributeEquals(attributes, "repeat", "true");
        if (repeat)
            graphics->SetFillMode(Graphics::CImageGraphics::kRepeat);
        // Checked after repeat, so stretch decides the fill mode when both are "true". The sizing
        // still follows repeat in that case.
        if (AttributeEquals(attributes, "stretch", "true"))
            graphics->SetFillMode(Graphics::CImageGraphics::kStretch);
        // A plain image of 200 by 100 sets that as the default size and does not fill. A repeated
        // one leaves the size at 0 by 0 and fills instead.
        if (!repeat)
            defaultSize = graphics->GetImageSize();
        fills = repeat;
        return graphics;
    }
    fills = true;
    // Without an image, a solid colour is used if one is named or if there is no default container
    // yet. A skin placed in an existing container without a colour gets the empty graphics
    // instead.
    if (attributes.GetValue("background_color") || !m_handler.GetDefaults().container)
    {
        const SColor color = GetColorAttribute(attributes, "background_color", SColor{});
        return new Graphics::CColorDrawer(Graphics::CRGBColor{color.r, color.g, color.b}, hitTestable);
    }
    return new Graphics::C2DEmptyGraphics(true, hitTestable);
}

bool CSkinUIFactory::AttachRoot(const IConstNamedAttributes& attributes, bool lightMode,
                                Graphics::I2DGraphics* background, const Core::C2DSize& defaultSize,
                                bool fills)
{
    GUI::IWidget* nativeRoot = m_widget.GetNativeWidget();
    GUI::ILightWidget* lightRoot = nativeRoot ? nullptr : m_widget.GetLightWidget();
    // A side fills only if the background wants to and the attribute is absent. With a colour
    // background and width="300", the width is fixed and the height fills.
    const bool fillWidth = !attributes.GetValue("width") && fills;
    const bool fillHeight = !attributes.GetValue("height") && fills;
    bool result = true;
    if (lightMode && !AttributeEquals(attributes, "system_widget", "true") && !lightRoot)
    {
        if (!nativeRoot)
        {
            // There is no root widget of either kind to take the background over, so it is deleted
            // here to avoid a leak.
            delete background;
            return true;
        }
        // The background becomes the first light widget, over the root's own
        // level: the close handler then has two levels to end.
        m_ownContent = true;
        const Containers::CNamedAttributes none;
        // The root is attached with an empty attribute set because the skin's own attributes go to
        // the light content below; passing them here as well would apply them to both widgets.
        result = m_handler.AttachNativeWidget(nativeRoot, none, Core::C2DSize(0, 0), true, true, false);
        // A widget cell starts at its widget's size: a filling background
        // starts at the root's, or it would lay out empty.
        Core::C2DSize size = defaultSize;
        const Core::C2DSize rootSize = nativeRoot->GetSize();
        // With a colour background, no size attributes and a root of 640 by 480, the default size
        // is 0 by 0 and both sides are raised to the root's. A side that already has a positive
        // size is kept.
        if (fillWidth && size.width <= 0)
            size.width = rootSize.width;
        if (fillHeight && size.height <= 0)
            size.height = rootSize.height;
        background->SetSize(size);
        auto* content = new GUI::LightWidgets::CGraphicsLightWidget(background, true);
        return m_handler.AttachLightWidget(content, attributes, false, defaultSize, fillWidth, fillHeight,
                                           true, true) &&
               result;
    }
    // On the remaining paths the host widget takes the background itself. No extra content level
    // exists then, and the flag is cleared so that OnSkinClose ends one level only.
    m_widget.SetBackground(background);
    m_ownContent = false;
    if (nativeRoot)
    {
        // A setup failure is kept for the result, but the root is attached all the same.
        result = m_handler.SetupNativeWidget(nativeRoot, attributes);
        return m_handler.AttachNativeWidget(nativeRoot, attributes, defaultSize, fillWidth, fillHeight,
                                            true) &&
               result;
    }
    if (lightRoot)
        return m_handler.AttachLightWidget(lightRoot, attributes, true, defaultSize, fillWidth, fillHeight,
                                           true, false);
    return result;
}

// The opacity a published "window.opacity" starts from.
double CSkinUIFactory::ApplyWindowOpacity(const IConstNamedAttributes& attributes)
{
    const char* text = attributes.GetValue(kWindowOpacity);
    // A missing or empty value reports 1.0 without touching the widget's opacity.
    if (!text || !*text)
        return 1.0;
    // "40%" is read as 40 and divided to 0.4, the same as "0.4". A plain "40" is taken as 40.0 and
    // ends as 1.0 after clamping.
    double opacity = std::strchr(text, '%') ? GetFloatAttribute(attributes, kWindowOpacity, 100.0) / 100.0
                                            : GetFloatAttribute(attributes, kWindowOpacity, 1.0);
    // The number reader passes "nan" and "inf" through; clamping would keep
    // a NaN, so a value that is not a number counts as absent.
    if (!std::isfinite(opacity))
        return 1.0;
    opacity = std::clamp(opacity, 0.0, 1.0);
    m_widget.SetOpacity(opacity);
    return opacity;
}

bool CSkinUIFactory::AddWindowObjects(double opacity)
{
    CSkinModelFactory& reader = m_handler.GetModelFactory();
    ISkinModel& model = reader.GetModel();
    ISkinModelExposure* referenced = reader.GetReferencedObjects();
    // Without a list of referenced objects nothing can be wanted, which counts as success.
    if (!referenced)
        return true;
    bool result = true;
    // Published only when something refers to it and the model does not have it yet; an object
    // already registered under this name is kept. The loaded flag below is handled the other way
    // round and replaced.
    if (referenced->IsExposed(kWindowOpacity) && !model.GetObjects().GetObject(kWindowOpacity))
    {
        // The range matches the clamping in ApplyWindowOpacity, whose result is the default value
        // here. Values are shown with two decimals.
        const CParamInfo info(DataModel::Objects::kParamReal, 0.0, 1.0, opacity, "Window Opacity", nullptr,
                              nullptr, new DataModel::Objects::CParamValueToText("%.2f", false, "{value}"));
        result =
            model.AddObject(kWindowOpacity,
                            DataModel::CreateCaptureValueWrapper<ISkinWidget, IConstParamInfo, CParamInfo>(
                                &m_widget, info, &ISkinWidget::GetOpacity, &ISkinWidget::SetOpacity, nullptr,
                                nullptr, nullptr, nullptr, nullptr),
                            referenced, 1);
    }
    if (referenced->IsExposed(kWindowLoaded))
    {
        // Frees the name first, so that the new object, bound to this widget, takes the place of
        // an earlier one.
        model.RemoveObject(kWindowLoaded);
        const CParamInfo info(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "Window Loaded", nullptr,
                              nullptr, new DataModel::Objects::CEnumToText("Not loaded;Loaded", 0));
        // A const wrapper has no setter: the model can read the loaded state, shown as "Not
        // loaded" for 0 and "Loaded" for 1, but not change it. The widget's event reports changes.
        result = model.AddObject(
                     kWindowLoaded,
                     DataModel::CreateConstCaptureValueWrapper<ISkinWidget, IConstParamInfo, CParamInfo>(
                         &m_widget, info, &ISkinWidget::IsLoaded, &m_widget.GetLoadedChangedEvent(), nullptr,
                         nullptr),
                     referenced, 1) &&
                 result;
    }
    return result;
}

bool CSkinUIFactory::OnSkinClose()
{
    m_handler.OnWidgetClose();
    // Light content over a native root has a level of its own, so a second close is needed to end
    // the root's.
    if (m_ownContent)
        m_handler.OnWidgetClose();
    // Build comes last, once the root levels are closed, and its result alone decides whether the
    // SKIN element succeeded.
    return m_handler.Build();
}

} // namespace Morvo::AppEngine
