#pragma once

#include "gui/skin/ISkinWidgetOpenList.h"

#include "core/containers/C2DGeometry.h"
#include "core/containers/INamedAttributes.h"
#include "core/events/ICommand.h"
#include "core/events/TIConnect.h"
#include "datamodel/CaptureInterfaces.h"
#include "graphics/draw/IBitmap.h"
#include "graphics/resources/CSharedFont.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/reader/CSkinModelFactory.h"

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::Graphics
{
class CTextDrawer;
class IFontDescription;
} // namespace Morvo::Graphics

namespace Morvo::GUI
{
class CResourcesManager;
class ICursor;
class ILightWidget;
class IWidgetBase;
class IMenu;
class IWidget;
class IWindow;
namespace Widgets
{
class CTextEditBoxBase;
class CTooltipBase;
} // namespace Widgets
namespace OpenGL
{
class I3DObject;
}
} // namespace Morvo::GUI

namespace Morvo::DataModel
{
class IConstAction;
namespace GUIWidgets
{
class CPushableImageWidgetGraphics;
class CPushableWidgetState;
} // namespace GUIWidgets
namespace Controls
{
class CParamControl;
class CParamViewerConfig;
class ICurveViewer;
class ISurfaceViewer;
class IParamViewer;
class IParamViewerConfig;
} // namespace Controls
} // namespace Morvo::DataModel

namespace Morvo::Layout
{
class CGroupLayoutCell;
class CLayoutCell;
class CTableLayoutCell;
class IGroupLayoutCell;
class ILayoutCell;
class ILayoutOptions;
class ITableLayoutRow;
} // namespace Morvo::Layout

namespace Morvo::AppEngine
{

class CCustomWidgetParser;
class CGUISubSkinLightWidget;
class CPopupMenuWidget;
class CSkinParser;
class ICustomWidgetFactory;
class ISkinModel;
class ISkinUI;

// Reads the user-interface elements of a skin: registers their handlers on
// the parser (after the embedded model reader's), keeps the context that an
// element hands its descendants on stacks (each open handler pushes, its
// close handler pops), and builds the skin when the root closes. It is
// itself the open list of the native widgets it queues until then.
//
// The log, parser, skin data, resources and parent skin data are borrowed
// and must outlive the handler. A false result of a handler fails the parse
// but never stops it. GUI thread only.
class CSkinUIElementsHandler : public virtual ISkinWidgetOpenList
{
public:
    // What hosts the next element: its window, native widget, light-widget
    // tree, and whether that tree draws through OpenGL.
    struct SParent
    {
        GUI::IWindow* window = nullptr;
        GUI::IWidget* widget = nullptr;
        GUI::ILightWidget* host = nullptr;
        bool openGL = false;
    };

    // The context used wherever a stack is empty; what a nested skin or a
    // collection item inherits from the element that holds it. Every pointer
    // is borrowed.
    class CHandlerState
    {
    public:
        // No container, table or parent; the default GUI font at weight 400
        // without underline, size mode 0, no escapement, black text, light
        // children allowed.
        CHandlerState();
        CHandlerState(const CHandlerState& other);
        CHandlerState& operator=(const CHandlerState& other);

        Layout::IGroupLayoutCell* container = nullptr;
        // The child after which the container places new cells (null: at
        // the front).
        Layout::ILayoutCell* insertionPoint = nullptr;
        Layout::CTableLayoutCell* table = nullptr;
        Layout::ITableLayoutRow* row = nullptr;
        SParent parent;
        SParent lastClosed;
        GUI::OpenGL::I3DObject* parent3D = nullptr;
        // Null: the handler's own list.
        ISkinWidgetOpenList* openList = nullptr;
        Graphics::CSharedFont font;
        int fontSizeMode = 0;
        double escapement = 0.0;
        SColor textColor;
        bool lightChildren = true;
    };

    // Builds the model reader on the skin data's model (its objects go to
    // the parent's model when a parent skin data is given) and registers
    // the main-pass handlers.
    CSkinUIElementsHandler(Core::IMessageLog& log, CSkinParser& parser, ISkinUI& skinData,
                           GUI::CResourcesManager& resources, ISkinUI* parentSkinData);
    ~CSkinUIElementsHandler() override;
    CSkinUIElementsHandler(const CSkinUIElementsHandler&) = delete;
    CSkinUIElementsHandler& operator=(const CSkinUIElementsHandler&) = delete;

    // The model reader's handlers, then the element table in its order, then
    // the custom widgets in the order they were added (so one named like a
    // built-in element replaces it).
    void RegisterElementHandlers();
    void RegisterPreParseHandlers();
    // Takes effect at the next registration; the factory is deleted with the
    // handler when `owned`. Always true.
    bool AddCustomWidget(const char* name, const ICustomWidgetFactory* factory, bool owned);

    void SetDefaultSettings(const CHandlerState& state);
    void GetDefaultSettings(CHandlerState& state) const;
    // The context at the current element, for a nested skin or collection.
    void GetCurrentDefaults(CHandlerState& state) const;
    void SetMainSkin(bool mainSkin) { m_mainSkin = mainSkin; }
    // Deletes the queued open commands unrun, empties the element stacks and
    // the post-open commands, and resets the model reader.
    void Reset();

    // The model reader's root element; a nested skin takes its parent's
    // nesting level. With `noOpen` nothing is queued for opening.
    bool OpenModelRoot(const Containers::IConstNamedAttributes& attributes, bool noOpen);
    // Builds the model, switches layout on, opens the queued widgets and runs
    // the post-open commands; false when a phase failed (all of them run).
    bool Build();

    void Add(const void* key, Core::ICommand* command) override;
    void Remove(const void* key) override;
    bool IsTransient() const override { return true; }

    // The text-style scope of an element: a copy of the current font (reset
    // to the default GUI font when asked) with the element's font
    // attributes, its "text_color" and its "font_escapement". Always true.
    bool PushTextStyle(const Containers::IConstNamedAttributes& attributes, bool resetFont);
    // The font attributes on a description; `sizeMode` comes in as the
    // inherited mode and leaves as the element's.
    void ApplyFontAttributes(Graphics::IFontDescription& description, int& sizeMode,
                             const Containers::IConstNamedAttributes& attributes);
    // The system's default GUI font, made once per handler.
    const Graphics::IFontDescription& GetDefaultGUIFontDescription();

    // Generic close handlers; each returns true and pops only what is there.
    bool OnWidgetClose();
    // A window pushes two levels: itself and its content.
    bool OnWindowClose();
    bool OnScopeClose();

    // The image named by the attribute `parts` (shorter joins when absent)
    // with its mask file, and its mouse mask: from "_mouse" "_mask", else the
    // image's own alpha. True when the image carries transparency. Either
    // result may be null.
    bool LoadImageWithMasks(const Containers::IConstNamedAttributes& attributes,
                            std::span<const char* const> parts,
                            std::unique_ptr<Graphics::ISharedBitmap>& image,
                            std::unique_ptr<Graphics::ISharedBitmap>& mouseMask);
    // Puts that image into entry `index` of a catalog-like target (an entry
    // with alpha 255 for a transparent image). Without an image the entry
    // is left alone and the result is false.
    template <class Target>
    bool LoadCatalogImage(Target& target, const Containers::IConstNamedAttributes& attributes,
                          std::span<const char* const> parts, int index);

    // Widget attach. A light widget joins the current light host directly
    // when there is one, light children are allowed and neither "opengl"
    // (outside an OpenGL host) nor "system_widget" asks for a native host of
    // its own. Each pushes the element's parent entry; true when the setup
    // succeeded and a layout cell was made.
    bool AttachWindow(GUI::IWindow* window, const Containers::IConstNamedAttributes& attributes);
    bool AttachNativeWidget(GUI::IWidget* widget, const Containers::IConstNamedAttributes& attributes,
                            const Core::C2DSize& size, bool fixedWidth, bool fixedHeight, bool applySize);
    bool AttachLightWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                           bool mouseSensitive, const Core::C2DSize& size, bool fixedWidth, bool fixedHeight,
                           bool applySize, bool ownedBySkin);
    // Open commands for the current open list, unless nothing is opened;
    // the parent is the enclosing light host, else native widget, else
    // window.
    void QueueWindowOpen(GUI::IWindow* window);
    void QueueWidgetOpen(GUI::IWidget* widget);

    // The widget's own group cell, laid out and placed in the container;
    // null when a publication failed (the cell then stays in the layout).
    Layout::CGroupLayoutCell* MakeLightWidgetLayoutCell(GUI::ILightWidget* widget,
                                                        const Containers::IConstNamedAttributes& attributes,
                                                        const Core::C2DSize& size, bool fixedWidth,
                                                        bool fixedHeight, bool applySize);
    Layout::CGroupLayoutCell* MakeNativeWidgetLayoutCell(GUI::IWidget* widget,
                                                         const Containers::IConstNamedAttributes& attributes,
                                                         const Core::C2DSize& size, bool fixedWidth,
                                                         bool fixedHeight, bool applySize);

    // Common widget attributes; false when a published property was
    // refused by the model.
    bool SetupLightWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes);
    bool SetupNativeWidget(GUI::IWidget* widget, const Containers::IConstNamedAttributes& attributes);
    // A new cursor from "cursor" (a file or "system::" and a name), or null
    // with a warning; null without the attribute.
    std::unique_ptr<GUI::ICursor> ReadCursor(const Containers::IConstNamedAttributes& attributes);
    bool ApplyGroupCellAttributes(Layout::IGroupLayoutCell& cell,
                                  const Containers::IConstNamedAttributes& attributes);
    bool ApplyGroupLayoutAttributes(Layout::CGroupLayoutCell& cell,
                                    const Containers::IConstNamedAttributes& attributes);
    // Places the cell in the current container (a top-level cell without
    // one) and makes it the current container.
    bool AddCellToContainer(Layout::ILayoutCell* cell, const Containers::IConstNamedAttributes& attributes);
    bool ApplyLayoutOptions(Layout::ILayoutOptions& options,
                            const Containers::IConstNamedAttributes& attributes);

    // The value-to-position configuration under an optional axis prefix,
    // with its published zoom, offset and positions count.
    bool ApplyParamViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                                const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // The configuration, "fine_ratio" and the control's published position;
    // the control's gestures join the skin's.
    bool SetupParamControl(DataModel::Controls::CParamControl& control,
                           const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool SetupMeterViewer(DataModel::Controls::IParamViewer& viewer,
                          const Containers::IConstNamedAttributes& attributes);

    // "x_" and "y_" configurations under the prefix, then "orientation".
    bool SetupCurveViewer(DataModel::Controls::ICurveViewer& viewer,
                          const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool SetupSurfaceViewer(DataModel::Controls::ISurfaceViewer& viewer,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool Setup3DObject(GUI::OpenGL::I3DObject& object, const Containers::IConstNamedAttributes& attributes);
    // The five state images from "image" and its state suffixes, each
    // falling back to "image". Always true.
    bool LoadPushableStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics,
                                 const Containers::IConstNamedAttributes& attributes);

    // Font, colour and format of a text drawer, from the text style and
    // the element's text attributes.
    void SetupTextDrawer(Graphics::CTextDrawer& drawer, const Containers::IConstNamedAttributes& attributes);
    // The box's look, then attached as a native widget of "width" by
    // "height" (100 by 20 by default).
    bool SetupEditBox(GUI::Widgets::CTextEditBoxBase* box,
                      const Containers::IConstNamedAttributes& attributes);
    // Colours, delays, show-on-click and font of a tooltip: the system
    // tooltip font with the element's font attributes.
    void SetupTooltip(GUI::Widgets::CTooltipBase& tooltip,
                      const Containers::IConstNamedAttributes& attributes);
    // The system tooltip font, read once per handler.
    const Graphics::CSharedFont& GetTooltipFont();
    // ".pushed": 1 while the widget is held.
    bool PublishPushedState(DataModel::GUIWidgets::CPushableWidgetState& state,
                            const Containers::IConstNamedAttributes& attributes);

    // Bindings by identifier: connected at the build (an unknown identifier
    // is logged and fails the build), back on the model's placeholder when
    // the skin is unloaded.
    void BindParam(Core::TIConnect<DataModel::ICaptureParam>& target,
                   const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void BindConstParam(Core::TIConnect<DataModel::IConstCaptureParam>& target,
                        const Containers::IConstNamedAttributes& attributes);
    void BindCurve(Core::TIConnect<DataModel::IConstCaptureCurve>& target,
                   const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void BindSurface(Core::TIConnect<DataModel::IConstCaptureSurface>& target,
                     const Containers::IConstNamedAttributes& attributes);
    void BindConstString(Core::TIConnect<DataModel::IConstCaptureString>& target,
                         const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void BindString(Core::TIConnect<DataModel::ICaptureString>& target,
                    const Containers::IConstNamedAttributes& attributes, const char* prefix);
    void BindAction(Core::TIConnect<DataModel::IConstAction>& target,
                    const Containers::IConstNamedAttributes& attributes);
    // The configuration follows the description of the parameter named by
    // prefix + "param_info_id"; the placeholder's description at unload.
    void BindParamInfo(DataModel::Controls::CParamViewerConfig& config,
                       const Containers::IConstNamedAttributes& attributes, const char* prefix);

    // The element context: the top of each stack, else the defaults'.
    Layout::IGroupLayoutCell* GetCurrentContainer() const;
    void PushContainer(Layout::IGroupLayoutCell* container) { m_containers.push_back(container); }
    Layout::CTableLayoutCell* GetCurrentTable() const;
    void PushTable(Layout::CTableLayoutCell* table) { m_tables.push_back(table); }
    void PopTable();
    GUI::OpenGL::I3DObject* GetCurrent3DParent() const;
    void Push3DParent(GUI::OpenGL::I3DObject* parent) { m_parents3D.push_back(parent); }
    void Pop3DParent();
    const SParent& GetCurrentParent() const;
    void PushParent(const SParent& parent) { m_parents.push_back(parent); }
    const SParent& GetLastClosed() const { return m_lastClosed; }
    GUI::IMenu* GetCurrentMenu() const { return m_menus.empty() ? nullptr : m_menus.back(); }
    void PushMenu(GUI::IMenu* menu) { m_menus.push_back(menu); }
    void PopMenu();
    ISkinWidgetOpenList& GetCurrentOpenList();
    void PushOpenList(ISkinWidgetOpenList* list) { m_openLists.push_back(list); }
    const Graphics::CSharedFont& GetCurrentFont() const;
    int GetCurrentFontSizeMode() const;
    double GetCurrentEscapement() const;
    SColor GetCurrentTextColor() const;
    const CHandlerState& GetDefaults() const { return m_defaults; }
    // False while a collection item reads only to pre-compile.
    bool IsQueuingOpens() const { return !m_reader.IsPreCompiling(); }

    // Owned; run in order after the widgets were opened.
    void AddPostOpenCommand(Core::TIReturnCommand<bool>* command);
    // A cell added while no container was current; layout is switched on at
    // the build.
    void AddTopLevelCell(Layout::ILayoutCell* cell) { m_topLevelCells.push_back(cell); }
    // Borrowed; let go of a transient open list at the end of the build.
    void AddCollection(ISkinWidgetOpenListHolder* collection) { m_collections.push_back(collection); }

    CSkinModelFactory& GetModelFactory() { return m_reader; }
    CSkinParser& GetParser() { return m_parser; }
    Core::IMessageLog& GetMessageLog() { return m_log; }
    GUI::CResourcesManager& GetResourcesManager() { return m_resources; }
    ISkinUI& GetSkinData() { return m_skinData; }
    ISkinUI* GetParentSkinData() const { return m_parentSkinData; }

private:
    struct STextStyle
    {
        std::unique_ptr<Graphics::CSharedFont> font;
        int sizeMode = 0;
    };
    using OpenEntry = std::pair<const void*, std::unique_ptr<Core::ICommand>>;
    using OpenMember = bool (CSkinUIElementsHandler::*)(const Containers::IConstNamedAttributes&);
    using CloseMember = bool (CSkinUIElementsHandler::*)();

    void RegisterOpen(const char* name, OpenMember member);
    void RegisterClose(const char* name, CloseMember member);
    void EndElementScope();
    // A filling widget cell takes its container's size; at its element's
    // close one that received children follows them instead.
    void FillContainer(Layout::CLayoutCell& cell, bool width, bool height);
    void EndFilling(Layout::IGroupLayoutCell* container);
    void Log(int type, const char* text);
    // Where published properties go: the parent's model for a collection
    // item, else the skin's.
    ISkinModel& GetTargetModel();
    bool SetupWidgetState(GUI::IWidgetBase& widget, const Containers::IConstNamedAttributes& attributes);
    template <class Capture>
    void QueueBinding(Core::TIConnect<Capture>& target, const char* identifier, Capture& placeholder);
    template <class Cell, class W>
    Layout::CGroupLayoutCell*
    MakeWidgetLayoutCell(W* widget, const Containers::IConstNamedAttributes& attributes,
                         const Core::C2DSize& size, bool fixedWidth, bool fixedHeight, bool applySize);

    // Open and close handlers of the element table, by family.

    // Layout elements.
    bool OnColumn(const Containers::IConstNamedAttributes& attributes);
    bool OnRow(const Containers::IConstNamedAttributes& attributes);
    bool OnCell(const Containers::IConstNamedAttributes& attributes);
    bool OnLayerStack(const Containers::IConstNamedAttributes& attributes);
    // A CGroupLayoutCell of `type` made the container of the children.
    bool OpenGroupCell(const Containers::IConstNamedAttributes& attributes, int type);
    bool OnTable(const Containers::IConstNamedAttributes& attributes);
    bool OnTableClose();
    bool OnTableRow(const Containers::IConstNamedAttributes& attributes);
    // A row pushes no container: only its text style is popped.
    bool OnTableRowClose();
    // Text, image, font and tooltip elements.
    bool OnLoadFont(const Containers::IConstNamedAttributes& attributes);
    bool OnText(const Containers::IConstNamedAttributes& attributes);
    bool OnTextField(const Containers::IConstNamedAttributes& attributes);
    bool OnTextEditBox(const Containers::IConstNamedAttributes& attributes);
    bool OnImage(const Containers::IConstNamedAttributes& attributes);
    bool OnImageGroupBox(const Containers::IConstNamedAttributes& attributes);
    bool OnTooltip(const Containers::IConstNamedAttributes& attributes);
    bool OnParamTooltip(const Containers::IConstNamedAttributes& attributes);
    // A tooltip belongs to the enclosing element: it pushed nothing.
    bool OnTooltipClose() { return true; }
    // Opens the tooltip on the enclosing element's widget after the build.
    void QueueTooltipOpen(GUI::IWidget* tooltip);
    // Parameter and action control elements.
    bool OnImageParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamButton(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleParamButton(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamSlider(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamKnob(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamMeter(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamLinearMeter(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamMenuButton(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleParamMenuButton(const Containers::IConstNamedAttributes& attributes);
    bool OnParamText(const Containers::IConstNamedAttributes& attributes);
    bool OnParamTextEditBox(const Containers::IConstNamedAttributes& attributes);
    bool OnParamTextControl(const Containers::IConstNamedAttributes& attributes);
    bool OnImageActionButton(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleActionButton(const Containers::IConstNamedAttributes& attributes);
    // An image control at the size its images gave it.
    bool AttachImageControl(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                            bool mouseSensitive);
    // "width" and "height" (0 when negative); a dimension that is absent
    // fills the container.
    bool AttachInvisibleControl(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes);
    // Sizes a text widget from "width" and "height", measuring its text for
    // the absent ones (which then follow the text).
    Core::C2DSize ApplyTextSize(GUI::ILightWidget* widget, Graphics::CTextDrawer& drawer,
                                const Containers::IConstNamedAttributes& attributes);
    // Pad and graph elements.
    bool OnXYZParamScratchPad(const Containers::IConstNamedAttributes& attributes);
    bool OnXYZImageParamJoystick(const Containers::IConstNamedAttributes& attributes);
    bool OnXYParamPad(const Containers::IConstNamedAttributes& attributes);
    bool OnXYZoomSelectPad(const Containers::IConstNamedAttributes& attributes);
    bool OnGrid(const Containers::IConstNamedAttributes& attributes);
    bool OnRuler(const Containers::IConstNamedAttributes& attributes);
    bool OnColorScale(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveGraph(const Containers::IConstNamedAttributes& attributes);
    bool OnXYCurvesGraph(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveGrid(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveXScale(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveYScale(const Containers::IConstNamedAttributes& attributes);
    bool OnSurfaceColorMap2DPlot(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveOverTimeColorMap(const Containers::IConstNamedAttributes& attributes);
    // "width" by "height"; an absent dimension is 0 and fills the container.
    bool AttachPadOrGraph(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                          bool mouseSensitive);
    // Warns with the skin file's path when none of the attributes is there;
    // true when one is.
    bool CheckAnyAxisBound(const Containers::IConstNamedAttributes& attributes,
                           std::span<const char* const> names, const char* warning);
    // Window, widget, canvas and sub-skin elements.
    bool OnWidgetOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnCanvasOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnWindowOpen(const Containers::IConstNamedAttributes& attributes);
    // "width" and "height" (-1 when absent), each side fixed only when
    // both are given.
    bool AttachSizedLightWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes);
    // The window, then its content made by `content` from a copy of the
    // attributes.
    bool OpenWindowElement(const Containers::IConstNamedAttributes& attributes, OpenMember content);
    bool AttachWindowElement(GUI::IWindow* window, const Containers::IConstNamedAttributes& attributes);
    void PushEmptyWidgetScope();
    bool OnSkmlWindowOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnSkmlWidgetOpen(const Containers::IConstNamedAttributes& attributes);
    bool PreParseSkmlWindow(const Containers::IConstNamedAttributes& attributes);
    // A temporary sub-skin pre-parses its source; the enclosing ids it
    // refers to become referenced here.
    bool PreParseSkmlWidget(const Containers::IConstNamedAttributes& attributes);
    // Owned by the caller; it inherits the context and the parser state
    // where the element stands.
    CGUISubSkinLightWidget* MakeSubSkinWidget(const Containers::IConstNamedAttributes& attributes);
    bool PublishSubSkin(CGUISubSkinLightWidget& widget, const Containers::IConstNamedAttributes& attributes,
                        const std::string& id);
    // Menu elements.
    class CMenuItemConnect;
    bool OnPopupMenu(const Containers::IConstNamedAttributes& attributes);
    bool OnPopupMenuClose();
    bool OnMenuItem(const Containers::IConstNamedAttributes& attributes);
    bool OnMenuItemClose();
    bool OnMenuSeparator(const Containers::IConstNamedAttributes& attributes);
    bool OnFileSelectMenu(const Containers::IConstNamedAttributes& attributes);
    // The ".Popup" action and ".item_selected" event of a menu, when
    // referenced.
    void PublishPopupMenu(CPopupMenuWidget& widget, const Containers::IConstNamedAttributes& attributes,
                          bool itemSelected);
    // The menu of the POPUP_MENU being read (null outside one) and the open
    // MENU_ITEMs, innermost last; the commands belong to the model reader.
    GUI::IMenu* m_popupMenu = nullptr;
    std::deque<CMenuItemConnect*> m_menuItems;
    // 3D view elements.
    bool OnView3D(const Containers::IConstNamedAttributes& attributes);
    bool OnView3DClose();
    bool On3DObjectClose();
    bool OnXYCurves3D(const Containers::IConstNamedAttributes& attributes);
    bool OnColorSurface3D(const Containers::IConstNamedAttributes& attributes);
    bool OnGrid3D(const Containers::IConstNamedAttributes& attributes);
    bool OnGLObject3D(const Containers::IConstNamedAttributes& attributes);
    // Adds the object to the current 3D parent (which must exist) and makes
    // it the parent; a null object logs the missing viewer and is false.
    bool Add3DObject(GUI::OpenGL::I3DObject* object, const Containers::IConstNamedAttributes& attributes);
    // Collection elements.
    bool OnCollectionOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnForEachOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnCollectionClose();
    bool OnForEachClose();
    // The recorded content as an item factory handed to the collection
    // being read, kept until the build lets go of a transient open list.
    bool EndCollectionElement(bool forEach);
    // System widget elements.
    bool OnSystemParamCheckBox(const Containers::IConstNamedAttributes& attributes);
    bool OnSystemParamDropDownList(const Containers::IConstNamedAttributes& attributes);
    bool OnSystemActionButton(const Containers::IConstNamedAttributes& attributes);
    // At "width" by "height", each defaulting to the widget's own size.
    bool AttachSystemControl(GUI::IWidget* widget, const Containers::IConstNamedAttributes& attributes);

    // Pre-parse handlers of the element table, one per attribute family.
    void MarkAxes(const Containers::IConstNamedAttributes& attributes, const char* name, int axes);
    bool PreParseParam(const Containers::IConstNamedAttributes& attributes);
    bool PreParseParamXYZ(const Containers::IConstNamedAttributes& attributes);
    bool PreParseZoomPad(const Containers::IConstNamedAttributes& attributes);
    bool PreParseParamInfo(const Containers::IConstNamedAttributes& attributes);
    bool PreParseParamInfoXYZ(const Containers::IConstNamedAttributes& attributes);
    bool PreParseString(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCurve(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCurveXY(const Containers::IConstNamedAttributes& attributes);
    bool PreParseSurface(const Containers::IConstNamedAttributes& attributes);
    bool PreParseAction(const Containers::IConstNamedAttributes& attributes);
    bool PreParseMenuItem(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFileSelectMenu(const Containers::IConstNamedAttributes& attributes);
    bool PreParseView3D(const Containers::IConstNamedAttributes& attributes);
    bool PreParseRequires(const Containers::IConstNamedAttributes& attributes);

    CSkinParser& m_parser;
    std::deque<Layout::IGroupLayoutCell*> m_containers;
    std::deque<Layout::CTableLayoutCell*> m_tables;
    std::deque<GUI::OpenGL::I3DObject*> m_parents3D;
    std::deque<SParent> m_parents;
    std::deque<STextStyle> m_fonts;
    std::deque<double> m_escapements;
    std::deque<SColor> m_textColors;
    std::deque<GUI::IMenu*> m_menus;
    std::deque<ISkinWidgetOpenList*> m_openLists;
    SParent m_lastClosed;
    std::vector<OpenEntry> m_openList;
    std::vector<ISkinWidgetOpenListHolder*> m_collections;
    Core::IMessageLog& m_log;
    GUI::CResourcesManager& m_resources;
    std::unique_ptr<Graphics::CSharedFont> m_defaultGUIFont;
    std::unique_ptr<Graphics::CSharedFont> m_tooltipFont;
    CSkinModelFactory m_reader;
    ISkinUI& m_skinData;
    ISkinUI* m_parentSkinData;
    bool m_mainSkin = true;
    CHandlerState m_defaults;
    std::vector<std::unique_ptr<CCustomWidgetParser>> m_customWidgets;
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> m_postOpenCommands;
    std::vector<Layout::ILayoutCell*> m_topLevelCells;
    // Widget cells filling their container until their element closes, with
    // the axes (1 width, 2 height) whose relative size they set for it.
    std::vector<std::pair<Layout::CLayoutCell*, int>> m_fillingCells;
};

template <class Target>
bool CSkinUIElementsHandler::LoadCatalogImage(Target& target,
                                              const Containers::IConstNamedAttributes& attributes,
                                              std::span<const char* const> parts, int index)
{
    std::unique_ptr<Graphics::ISharedBitmap> image;
    std::unique_ptr<Graphics::ISharedBitmap> mouseMask;
    const bool transparent = LoadImageWithMasks(attributes, parts, image, mouseMask);
    if (!image)
        return false;
    if (transparent)
        target.SetAlphaImage(index, *image, mouseMask.get(), 255);
    else
        target.SetNormalImage(index, *image, mouseMask.get());
    return true;
}

} // namespace Morvo::AppEngine
