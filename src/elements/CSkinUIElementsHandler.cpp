/*
 * Turns the elements of a skin into widgets, layout cells and menus through open and close members
 * registered with the parser by element name. Stacks hold the nesting of containers, parents,
 * fonts and colours; the getters read the top and fall back to m_defaults, a record handed in from
 * outside, when a stack is empty. Parsing only prepares the work: Build then builds the model,
 * runs the queued open commands and last the post-open commands. SetDefaultSettings belongs before
 * the elements and GetDefaultSettings after Build, which is how consecutive collection items
 * continue one another.
 */
#include "elements/CSkinUIElementsHandler.h"

#include "elements/CCustomWidgetParser.h"
#include "elements/actions/BuiltInCustomActions.h"

#include "core/events/TCommand.h"
#include "core/log/IMessageLog.h"
#include "graphics/resources/CFontManager.h"
#include "gui/layout/CTableLayoutCell.h"
#include "gui/layout/IGroupLayoutCell.h"
#include "gui/skin/ISkinUI.h"
#include "skin/parser/CSkinParser.h"

#include <algorithm>
#include <initializer_list>

namespace Morvo::AppEngine
{

namespace
{

// Fixes the weight and the underline, so that skin text does not take these two from the default
// font; its other properties are kept.
Graphics::CFontDescription DefaultTextStyle()
{
    Graphics::CFontDescription description(Graphics::GetDefaultFontDescription());
    description.SetWeight(400);
    description.SetUnderline(false);
    return description;
}

// An empty stack is left alone, because pop_back on an empty deque is undefined behaviour.
template <class T>
void PopBack(std::deque<T>& stack)
{
    if (!stack.empty())
        stack.pop_back();
}

} // namespace

CSkinUIElementsHandler::CHandlerState::CHandlerState()
    : font(&Graphics::CFontManager::GetInstance(), DefaultTextStyle())
{
}

// The fields are listed by hand here and in operator=. A new field has to be added to both, or it
// is silently lost when a record passes from one build to the next.
CSkinUIElementsHandler::CHandlerState::CHandlerState(const CHandlerState& other)
    : container(other.container), insertionPoint(other.insertionPoint), table(other.table), row(other.row),
      parent(other.parent), lastClosed(other.lastClosed), parent3D(other.parent3D), openList(other.openList),
      font(other.font), fontSizeMode(other.fontSizeMode), escapement(other.escapement),
      textColor(other.textColor), lightChildren(other.lightChildren)
{
}

CSkinUIElementsHandler::CHandlerState&
CSkinUIElementsHandler::CHandlerState::operator=(const CHandlerState& other)
{
    if (this == &other)
        return *this;
    container = other.container;
    insertionPoint = other.insertionPoint;
    table = other.table;
    row = other.row;
    parent = other.parent;
    lastClosed = other.lastClosed;
    parent3D = other.parent3D;
    openList = other.openList;
    font.CopyFrom(other.font);
    fontSizeMode = other.fontSizeMode;
    escapement = other.escapement;
    textColor = other.textColor;
    lightChildren = other.lightChildren;
    return *this;
}

CSkinUIElementsHandler::CSkinUIElementsHandler(Core::IMessageLog& log, CSkinParser& parser, ISkinUI& skinData,
                                               GUI::CResourcesManager& resources, ISkinUI* parentSkinData)
    : m_parser(parser), m_log(log), m_resources(resources),
      m_reader(log, parser, skinData.GetSkinModel(), nullptr), m_skinData(skinData),
      m_parentSkinData(parentSkinData)
{
    // With a parent skin, its model becomes the reader's target. CMenuItemConnect, for one, then
    // leaves its check bindings with that model and not with the one being built.
    if (parentSkinData)
        m_reader.SetTargetModel(&parentSkinData->GetSkinModel());
    // Action triggers keep the skin's gesture open while their run is due.
    m_reader.SetActivityTracker(&skinData);
    Reset();
    RegisterBuiltInCustomActions(m_reader);
    RegisterElementHandlers();
}

// Queued open commands go unrun.
CSkinUIElementsHandler::~CSkinUIElementsHandler() = default;

// The command holds a plain pointer to this handler, so the parser must not run elements after the
// handler is gone.
void CSkinUIElementsHandler::RegisterOpen(const char* name, OpenMember member)
{
    m_parser.RegisterBeginElementHandler(
        name,
        new Core::TArgReturnCommand<CSkinUIElementsHandler, bool, const Containers::IConstNamedAttributes&>(
            this, member));
}

void CSkinUIElementsHandler::RegisterClose(const char* name, CloseMember member)
{
    m_parser.RegisterEndElementHandler(name,
                                       new Core::TReturnCommand<CSkinUIElementsHandler, bool>(this, member));
}

// Registers in three layers: the reader's own elements, the table below, then the custom widgets.
// The order matters, because a later registration takes over a name; with the custom loop first,
// the table would win.
void CSkinUIElementsHandler::RegisterElementHandlers()
{
    m_reader.RegisterElementHandlers();

    struct SRow
    {
        const char* name;
        OpenMember open;
        // Null: the element has no close handler.
        CloseMember close;
    };
    // The element table's order, which a custom widget of the same name
    // overrides by registering later.
    const std::initializer_list<SRow> rows = {
        {"LOAD_FONT", &CSkinUIElementsHandler::OnLoadFont, nullptr},
        {"COLUMN", &CSkinUIElementsHandler::OnColumn, &CSkinUIElementsHandler::OnScopeClose},
        {"ROW", &CSkinUIElementsHandler::OnRow, &CSkinUIElementsHandler::OnScopeClose},
        {"CELL", &CSkinUIElementsHandler::OnCell, &CSkinUIElementsHandler::OnScopeClose},
        {"LAYER_STACK", &CSkinUIElementsHandler::OnLayerStack, &CSkinUIElementsHandler::OnScopeClose},
        {"TABLE", &CSkinUIElementsHandler::OnTable, &CSkinUIElementsHandler::OnTableClose},
        {"TABLE_ROW", &CSkinUIElementsHandler::OnTableRow, &CSkinUIElementsHandler::OnTableRowClose},
        {"IMAGE_GROUP_BOX", &CSkinUIElementsHandler::OnImageGroupBox, &CSkinUIElementsHandler::OnWidgetClose},
        {"WINDOW", &CSkinUIElementsHandler::OnWindowOpen, &CSkinUIElementsHandler::OnWindowClose},
        {"WIDGET", &CSkinUIElementsHandler::OnWidgetOpen, &CSkinUIElementsHandler::OnWidgetClose},
        {"CANVAS", &CSkinUIElementsHandler::OnCanvasOpen, &CSkinUIElementsHandler::OnWidgetClose},
        {"SKML_WINDOW", &CSkinUIElementsHandler::OnSkmlWindowOpen, &CSkinUIElementsHandler::OnWindowClose},
        {"SKML_WIDGET", &CSkinUIElementsHandler::OnSkmlWidgetOpen, &CSkinUIElementsHandler::OnWidgetClose},
        {"TEXT", &CSkinUIElementsHandler::OnText, &CSkinUIElementsHandler::OnWidgetClose},
        {"TEXT_FIELD", &CSkinUIElementsHandler::OnTextField, &CSkinUIElementsHandler::OnWidgetClose},
        {"TEXT_EDIT_BOX", &CSkinUIElementsHandler::OnTextEditBox, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE", &CSkinUIElementsHandler::OnImage, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::OnImageParamButton, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::OnImageParamToggleSwitch, &CSkinUIElementsHandler::OnWidgetClose},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::OnInvisibleParamToggleSwitch, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::OnImageParamSlider, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_PARAM_METER", &CSkinUIElementsHandler::OnImageParamMeter, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::OnImageParamLinearMeter, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::OnImageParamKnob, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::OnImageParamMenuButton, &CSkinUIElementsHandler::OnWidgetClose},
        {"INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::OnInvisibleParamMenuButton, &CSkinUIElementsHandler::OnWidgetClose},
        {"XYZ_PARAM_SCRATCH_PAD", &CSkinUIElementsHandler::OnXYZParamScratchPad, &CSkinUIElementsHandler::OnWidgetClose},
        {"XYZ_IMAGE_PARAM_JOYSTICK", &CSkinUIElementsHandler::OnXYZImageParamJoystick, &CSkinUIElementsHandler::OnWidgetClose},
        {"XY_PARAM_PAD", &CSkinUIElementsHandler::OnXYParamPad, &CSkinUIElementsHandler::OnWidgetClose},
        {"XY_ZOOM_SELECT_PAD", &CSkinUIElementsHandler::OnXYZoomSelectPad, &CSkinUIElementsHandler::OnWidgetClose},
        {"PARAM_TEXT", &CSkinUIElementsHandler::OnParamText, &CSkinUIElementsHandler::OnWidgetClose},
        {"PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::OnParamTextEditBox, &CSkinUIElementsHandler::OnWidgetClose},
        {"INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::OnInvisibleParamButton, &CSkinUIElementsHandler::OnWidgetClose},
        {"PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::OnParamTextControl, &CSkinUIElementsHandler::OnWidgetClose},
        {"PARAM_TOOLTIP", &CSkinUIElementsHandler::OnParamTooltip, &CSkinUIElementsHandler::OnTooltipClose},
        {"TOOLTIP", &CSkinUIElementsHandler::OnTooltip, &CSkinUIElementsHandler::OnTooltipClose},
        {"RULER", &CSkinUIElementsHandler::OnRuler, &CSkinUIElementsHandler::OnWidgetClose},
        {"COLOR_SCALE", &CSkinUIElementsHandler::OnColorScale, &CSkinUIElementsHandler::OnWidgetClose},
        {"GRID", &CSkinUIElementsHandler::OnGrid, &CSkinUIElementsHandler::OnWidgetClose},
        {"CURVE_GRAPH", &CSkinUIElementsHandler::OnCurveGraph, &CSkinUIElementsHandler::OnWidgetClose},
        {"XY_CURVES_GRAPH", &CSkinUIElementsHandler::OnXYCurvesGraph, &CSkinUIElementsHandler::OnWidgetClose},
        {"CURVE_GRID", &CSkinUIElementsHandler::OnCurveGrid, &CSkinUIElementsHandler::OnWidgetClose},
        {"CURVE_XSCALE", &CSkinUIElementsHandler::OnCurveXScale, &CSkinUIElementsHandler::OnWidgetClose},
        {"CURVE_YSCALE", &CSkinUIElementsHandler::OnCurveYScale, &CSkinUIElementsHandler::OnWidgetClose},
        {"CURVE_OVER_TIME_COLOR_MAP", &CSkinUIElementsHandler::OnCurveOverTimeColorMap, &CSkinUIElementsHandler::OnWidgetClose},
        {"SURFACE_COLORMAP_2DPLOT", &CSkinUIElementsHandler::OnSurfaceColorMap2DPlot, &CSkinUIElementsHandler::OnWidgetClose},
        {"IMAGE_ACTION_BUTTON", &CSkinUIElementsHandler::OnImageActionButton, &CSkinUIElementsHandler::OnWidgetClose},
        {"INVISIBLE_ACTION_BUTTON", &CSkinUIElementsHandler::OnInvisibleActionButton, &CSkinUIElementsHandler::OnWidgetClose},
        {"POPUP_MENU", &CSkinUIElementsHandler::OnPopupMenu, &CSkinUIElementsHandler::OnPopupMenuClose},
        {"MENU_ITEM", &CSkinUIElementsHandler::OnMenuItem, &CSkinUIElementsHandler::OnMenuItemClose},
        {"MENU_SEPARATOR", &CSkinUIElementsHandler::OnMenuSeparator, nullptr},
        {"FILE_SELECT_MENU", &CSkinUIElementsHandler::OnFileSelectMenu, nullptr},
        {"VIEW_3D", &CSkinUIElementsHandler::OnView3D, &CSkinUIElementsHandler::OnView3DClose},
        {"XY_CURVES_3D", &CSkinUIElementsHandler::OnXYCurves3D, &CSkinUIElementsHandler::On3DObjectClose},
        {"COLOR_SURFACE_3D", &CSkinUIElementsHandler::OnColorSurface3D, &CSkinUIElementsHandler::On3DObjectClose},
        {"GRID_3D", &CSkinUIElementsHandler::OnGrid3D, &CSkinUIElementsHandler::On3DObjectClose},
        {"GL_OBJECT_3D", &CSkinUIElementsHandler::OnGLObject3D, &CSkinUIElementsHandler::On3DObjectClose},
        {"COLLECTION", &CSkinUIElementsHandler::OnCollectionOpen, &CSkinUIElementsHandler::OnCollectionClose},
        {"FOREACH", &CSkinUIElementsHandler::OnForEachOpen, &CSkinUIElementsHandler::OnForEachClose},
        {"SYSTEM_PARAM_CHECKBOX", &CSkinUIElementsHandler::OnSystemParamCheckBox, &CSkinUIElementsHandler::OnWidgetClose},
        {"SYSTEM_PARAM_DROPDOWN_LIST", &CSkinUIElementsHandler::OnSystemParamDropDownList, &CSkinUIElementsHandler::OnWidgetClose},
        {"SYSTEM_ACTION_BUTTON", &CSkinUIElementsHandler::OnSystemActionButton, &CSkinUIElementsHandler::OnWidgetClose},
    };
    // A close member has to pop just what its open member pushed. A row that pairs the wrong two
    // shifts the stacks for the elements that follow.
    for (const SRow& row : rows)
    {
        RegisterOpen(row.name, row.open);
        if (row.close)
            RegisterClose(row.name, row.close);
    }

    using CustomOpen =
        Core::TArgReturnCommand<CCustomWidgetParser, bool, const Containers::IConstNamedAttributes&>;
    for (const std::unique_ptr<CCustomWidgetParser>& custom : m_customWidgets)
    {
        m_parser.RegisterBeginElementHandler(custom->GetName(),
                                             new CustomOpen(custom.get(), &CCustomWidgetParser::Open));
        // Opening goes to the custom parser but closing comes back here, so a custom Open has to
        // leave one parent and one element scope for OnWidgetClose to pop.
        RegisterClose(custom->GetName(), &CSkinUIElementsHandler::OnWidgetClose);
    }
}

// Only stores the widget. Its name reaches the parser at the next RegisterElementHandlers call,
// since the one in the constructor ran before any widget could be added.
bool CSkinUIElementsHandler::AddCustomWidget(const char* name, const ICustomWidgetFactory* factory,
                                             bool owned)
{
    m_customWidgets.push_back(std::make_unique<CCustomWidgetParser>(*this, name, factory, owned));
    return true;
}

// Besides storing the record, moves the container and the table back to the position noted in it.
// When the factory rebuilds item 1, for example, record 1 puts the new cells where item 0 ended
// and not behind the last item.
void CSkinUIElementsHandler::SetDefaultSettings(const CHandlerState& state)
{
    m_defaults = state;
    if (state.container)
        state.container->SetInsertionPoint(state.insertionPoint);
    if (state.table)
        state.table->SetCurrentRow(state.row);
    m_lastClosed = state.lastClosed;
}

// Returns the defaults with their positions brought up to date: the insertion point and row come
// from the live container and table, because m_defaults still holds those from the start of the
// build. GetCurrentDefaults differs in describing the innermost open element.
void CSkinUIElementsHandler::GetDefaultSettings(CHandlerState& state) const
{
    state = m_defaults;
    state.lastClosed = m_lastClosed;
    state.insertionPoint = m_defaults.container ? m_defaults.container->GetInsertionPoint() : nullptr;
    state.row = m_defaults.table ? m_defaults.table->GetCurrentRow() : nullptr;
}

// Flattens the nesting at this point into a record that another handler can start from. The
// container and the table may both be null, and their positions are then null too.
void CSkinUIElementsHandler::GetCurrentDefaults(CHandlerState& state) const
{
    state.container = GetCurrentContainer();
    state.insertionPoint = state.container ? state.container->GetInsertionPoint() : nullptr;
    state.table = GetCurrentTable();
    state.row = state.table ? state.table->GetCurrentRow() : nullptr;
    const SParent& parent = GetCurrentParent();
    state.parent.window = parent.window;
    state.parent.widget = parent.widget;
    state.parent.host = parent.host;
    state.parent.openGL = m_defaults.parent.openGL;
    state.lastClosed = m_lastClosed;
    state.parent3D = GetCurrent3DParent();
    // Only a window's list outlives this handler's build.
    ISkinWidgetOpenList* openList = m_openLists.empty() ? m_defaults.openList : m_openLists.back();
    // A pre-compile build passes on no list. Otherwise this takes the innermost window's list or
    // the inherited one, without the fallback to this handler that GetCurrentOpenList has, since a
    // pointer to this handler would dangle later.
    state.openList = m_reader.IsPreCompiling() ? nullptr : openList;
    state.font.SetDescription(GetCurrentFont().GetDescription());
    state.fontSizeMode = GetCurrentFontSizeMode();
    state.escapement = m_defaults.escapement;
    state.textColor = GetCurrentTextColor();
    state.lightChildren = m_defaults.lightChildren;
}

// Queued open and post-open commands are discarded without being run. m_defaults is not touched,
// so after a reset GetCurrentContainer, GetCurrentFont and the like answer from it.
void CSkinUIElementsHandler::Reset()
{
    m_openList.clear();
    m_containers.clear();
    m_tables.clear();
    m_parents.clear();
    m_fonts.clear();
    m_escapements.clear();
    m_textColors.clear();
    m_postOpenCommands.clear();
    m_fillingCells.clear();
    m_reader.Reset();
}

bool CSkinUIElementsHandler::OpenModelRoot(const Containers::IConstNamedAttributes& attributes, bool noOpen)
{
    const bool result = m_reader.BeginModel(attributes, noOpen);
    // Copied after BeginModel, so that the parent's priority stands whatever the root element
    // asked for.
    if (m_parentSkinData)
        m_skinData.SetRefreshPriority(m_parentSkinData->GetRefreshPriority());
    return result;
}

bool CSkinUIElementsHandler::Build()
{
    // The model comes first, so that widgets opened below find its objects built. A failure here
    // does not stop the later steps and only shows in the returned value.
    bool result = m_reader.Build();
    const bool open = IsQueuingOpens();
    if (open)
    {
        // The layout is enabled only for the main skin. A collection item's build, which calls
        // SetMainSkin(false), passes false to these cells before its widgets open.
        if (m_defaults.container)
            m_defaults.container->SetLayoutEnabled(m_mainSkin);
        for (Layout::ILayoutCell* cell : m_topLevelCells)
            cell->SetLayoutEnabled(m_mainSkin);
    }
    m_topLevelCells.clear();

    // When opens are not being queued, the entries are still taken off the list but are dropped
    // without being run.
    Log(Core::IMessageLog::kInfo, "Building widgets...");
    // An opening widget may queue or drop others: the list is taken first.
    for (OpenEntry& entry : std::exchange(m_openList, {}))
        if (open)
            entry.second->Execute();

    Log(Core::IMessageLog::kInfo, "Executing Post Open Commands");
    // Execute stands left of &&, so one failed command does not keep the others from running. They
    // run in the order they were added, which commands such as CMenuItemConnect need: a parent
    // item ahead of its children.
    for (const auto& command : std::exchange(m_postOpenCommands, {}))
        result = command->Execute() && result;

    // Collections can hold a list for longer than this build lasts. Those with a transient list
    // lose it here, and items they create later open their widgets at once.
    for (ISkinWidgetOpenListHolder* collection : std::exchange(m_collections, {}))
        if (ISkinWidgetOpenList* list = collection->GetOpenList(); list && list->IsTransient())
            collection->SetOpenList(nullptr);
    return result;
}

// This handler is itself an open list, the one used when neither a window nor the defaults supply
// another. Build runs the entries in the order they were added; the key serves only to find an
// entry again in Remove.
void CSkinUIElementsHandler::Add(const void* key, Core::ICommand* command)
{
    m_openList.emplace_back(key, command);
}

// Erases the first entry with this key and ignores an unknown key. A key that was added twice
// needs two calls.
void CSkinUIElementsHandler::Remove(const void* key)
{
    const auto found = std::find_if(m_openList.begin(), m_openList.end(),
                                    [key](const OpenEntry& e) { return e.first == key; });
    if (found != m_openList.end())
        m_openList.erase(found);
}

// Drops one level from four stacks together, so an open member that ends here has to push onto all
// four, repeating the current value where the element changes nothing. Otherwise the close would
// take away the font or colour of an enclosing element.
void CSkinUIElementsHandler::EndElementScope()
{
    PopBack(m_fonts);
    PopBack(m_escapements);
    PopBack(m_textColors);
    PopBack(m_containers);
}

bool CSkinUIElementsHandler::OnWidgetClose()
{
    if (m_parents.empty())
    {
        m_lastClosed = m_defaults.parent;
    }
    else
    {
        // Copied before the pop, which destroys the entry. GetDefaultSettings later carries the
        // value over to the next build.
        m_lastClosed = m_parents.back();
        m_parents.pop_back();
    }
    // Has to come before EndElementScope: that call pops the container, after which
    // GetCurrentContainer would return the enclosing one.
    EndFilling(GetCurrentContainer());
    EndElementScope();
    return true;
}

bool CSkinUIElementsHandler::OnWindowClose()
{
    // This condition has to match the one under which the window's open member pushed its list, or
    // the list of an outer window would be popped.
    if (IsQueuingOpens())
        PopBack(m_openLists);
    // A window occupies two levels, each with a parent and an element scope, so its open member
    // has to push two of both. Unlike OnWidgetClose, this leaves m_lastClosed as it was.
    for (int level = 0; level < 2; ++level)
    {
        PopBack(m_parents);
        EndElementScope();
    }
    return true;
}

bool CSkinUIElementsHandler::OnScopeClose()
{
    EndElementScope();
    return true;
}

// For work that needs the widgets to be open already: Build runs these after the open list, and a
// false result from one makes Build return false.
void CSkinUIElementsHandler::AddPostOpenCommand(Core::TIReturnCommand<bool>* command)
{
    m_postOpenCommands.emplace_back(command);
}

// May return null, as no container need be open and the defaults may hold none; callers have to
// check, as GetCurrentDefaults does.
Layout::IGroupLayoutCell* CSkinUIElementsHandler::GetCurrentContainer() const
{
    return m_containers.empty() ? m_defaults.container : m_containers.back();
}

Layout::CTableLayoutCell* CSkinUIElementsHandler::GetCurrentTable() const
{
    return m_tables.empty() ? m_defaults.table : m_tables.back();
}

void CSkinUIElementsHandler::PopTable()
{
    PopBack(m_tables);
}

GUI::OpenGL::I3DObject* CSkinUIElementsHandler::GetCurrent3DParent() const
{
    return m_parents3D.empty() ? m_defaults.parent3D : m_parents3D.back();
}

void CSkinUIElementsHandler::Pop3DParent()
{
    PopBack(m_parents3D);
}

// The reference points into a deque or into m_defaults. It survives further pushes but not the pop
// of its own entry, so copy what has to last longer.
const CSkinUIElementsHandler::SParent& CSkinUIElementsHandler::GetCurrentParent() const
{
    return m_parents.empty() ? m_defaults.parent : m_parents.back();
}

void CSkinUIElementsHandler::PopMenu()
{
    PopBack(m_menus);
}

// Takes the innermost window's list, then the inherited one, then this handler's own queue, so
// there is a list to return in each case. A null on top of the stack leads straight to the
// defaults, not to the list of an outer window.
ISkinWidgetOpenList& CSkinUIElementsHandler::GetCurrentOpenList()
{
    if (!m_openLists.empty() && m_openLists.back())
        return *m_openLists.back();
    return m_defaults.openList ? *m_defaults.openList : *this;
}

const Graphics::CSharedFont& CSkinUIElementsHandler::GetCurrentFont() const
{
    return m_fonts.empty() ? m_defaults.font : *m_fonts.back().font;
}

// The size mode sits in the same stack entry as the font, so the two come from the same element
// and are popped together.
int CSkinUIElementsHandler::GetCurrentFontSizeMode() const
{
    return m_fonts.empty() ? m_defaults.fontSizeMode : m_fonts.back().sizeMode;
}

double CSkinUIElementsHandler::GetCurrentEscapement() const
{
    return m_escapements.empty() ? m_defaults.escapement : m_escapements.back();
}

SColor CSkinUIElementsHandler::GetCurrentTextColor() const
{
    return m_textColors.empty() ? m_defaults.textColor : m_textColors.back();
}

void CSkinUIElementsHandler::Log(int type, const char* text)
{
    m_log.Log(type, text, 0);
}

} // namespace Morvo::AppEngine
