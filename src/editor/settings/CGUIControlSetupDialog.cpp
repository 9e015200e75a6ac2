/*
 * Builds a tool window that edits one controller setting through parameter bindings. The
 * constructor wraps each editable value in a parameter, which m_model owns and m_params lists for
 * lookup by id. OnCreate lays out a header row and a control row from those parameters. The
 * capture of each control is watched, so that an edit opens and closes the shared capture and runs
 * NotifyEditBegan. Closing the window releases the controls but keeps the parameters, so the same
 * object can be created again.
 */
#include "editor/settings/CGUIControlSetupDialog.h"

#include "controls/widgets/CGUIParamTextControl.h"
#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamDropDownList.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"
#include "core/events/ICapture.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "dsp/descriptions/CParamInfo.h"
#include "editor/settings/RangeTextControl.h"
#include "editor/settings/ResponseCurveNames.h"
#include "graphics/2d/CColorDrawer.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/resources/CFontDescription.h"
#include "graphics/resources/CFontManager.h"
#include "graphics/resources/CSharedFont.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/CTableLayoutCell.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CLightWidgetLayoutCell.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidgetLayoutCell.h"
#include "gui/widgets/SystemFunctions.h"
#include "plugin/midi/MIDICCSettingBindings.h"

#include <cstring>
#include <string>

namespace Morvo::Audio::Plugin
{

namespace
{
// Selects what AddControlCell builds. It handles kRangeText itself and passes the other kinds to
// CreateNativeControl, where a kind that is neither edit box nor list becomes a check box.
enum EControlKind
{
    kCheckBox,
    kLearnButton,
    kEditBox,
    kResponseList,
    kRangeText,
};

constexpr int kWindowTextColor = 0;
constexpr int kWindowColor = 1;
constexpr int kBoldWeight = 700;
constexpr int kTop = 0;

Graphics::CRGBColor SystemRGB(int kind)
{
    const GUI::CRGBTriple color = GUI::GetSystemColor(kind);
    return Graphics::CRGBColor{color.red, color.green, color.blue};
}

GUI::LightWidgets::CGraphicsLightWidget* MakeBackground()
{
    return new GUI::LightWidgets::CGraphicsLightWidget(
        new Graphics::CColorDrawer(SystemRGB(kWindowColor), false), true);
}
} // namespace

// What the content is drawn with while it is built.
struct CGUIControlSetupDialog::SContentStyle
{
    SContentStyle()
        : regular(Graphics::GetDefaultFont()),
          bold(&Graphics::CFontManager::GetInstance(), BoldDescription()), text(SystemRGB(kWindowTextColor)),
          background(SystemRGB(kWindowColor))
    {
    }
    static Graphics::CFontDescription BoldDescription()
    {
        // Works on a copy of the default description, so the bold font differs from the regular
        // one in weight alone.
        Graphics::CFontDescription description(Graphics::GetDefaultFontDescription());
        description.SetWeight(kBoldWeight);
        return description;
    }

    const Graphics::IFont& regular;
    Graphics::CSharedFont bold;
    Graphics::CRGBColor text;
    Graphics::CRGBColor background;
    // Both pointers are filled in by OnCreate once the adapter exists. Native controls take host
    // as their parent, while light widgets are added under root.
    GUI::IWidget* host = nullptr;
    GUI::ILightWidget* root = nullptr;
};

CGUIControlSetupDialog::CGUIControlSetupDialog(IMIDICCSetting* setting,
                                               const IConstMIDICCMessage* lastMessage,
                                               const DataModel::Objects::IConstParamInfo* description,
                                               Core::ICapture* capture, bool automationAvailable)
    : GUI::CWidgetEventsTarget(CWindow::GetEventsTarget()), m_setting(setting), m_lastMessage(lastMessage),
      m_description(description), m_capture(capture), m_automationAvailable(automationAvailable),
      m_model(std::make_unique<AppEngine::CSkinModel>(&GetTimerProvider(), &GetThreadInvoker(), nullptr)),
      m_learner(lastMessage, setting, false),
      m_adapter(std::make_unique<GUI::CLightWidgetAdapter>(MakeBackground(), true)),
      m_beginCapture(capture, &Core::ICapture::BeginCapture),
      m_endCapture(capture, &Core::ICapture::EndCapture),
      m_editBeganNotifier(this, &CGUIControlSetupDialog::NotifyEditBegan)
{
    // Under the same condition OnCreate adds the automation column, so a column never lacks its
    // parameter.
    if (m_automationAvailable)
        AddParam("automationEnabled", CreateAutomationEnabledBinding(setting, true));
    AddParam("midiEnabled", CreateMIDIEnabledBinding(setting, true));
    AddParam("channel", CreateChannelBinding(setting, m_automationAvailable, true));
    AddParam("number", CreateNumberBinding(setting, true));
    AddParam("curve", CreateCurveBinding(setting, true));
    // The description is dereferenced here and read again in OnCreate, so it must not be null and
    // must outlive the dialog.
    AddParam("min", CreateMinBinding(setting, *description, true));
    AddParam("max", CreateMaxBinding(setting, *description, true));
    // The learner is presented as an on/off parameter, which lets the Learn button work like the
    // other bound controls.
    const DataModel::Objects::CParamInfo onOff(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "", "", "");
    AddParam("learn", DataModel::CreateEnableParamWrapper(&m_learner, onOff));
}

CGUIControlSetupDialog::~CGUIControlSetupDialog()
{
    // A window still open is destroyed first, so its OnDestroy releases the
    // controls while the learner, the lists and the model still exist.
    if (IsCreated())
        Destroy();
    // Releases the parameters the model owns. The pointers in m_params are not valid after this,
    // so FindParam must not be called any more.
    m_model->Clear();
    // Finds both control lists empty when OnDestroy has already run.
    DestroyControls();
}

void CGUIControlSetupDialog::AddParam(
    const char* id, DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>* param)
{
    constexpr int kOwned = 1;
    m_params.emplace_back(id, param);
    // Ownership passes to the model here, so the pointer kept in m_params must not be deleted
    // through that list.
    m_model->AddObject(id, param, nullptr, kOwned);
}

// A linear search is enough for at most eight entries. An unknown id gives null, which
// AddControlCell turns into an empty cell.
DataModel::ICaptureParam* CGUIControlSetupDialog::FindParam(const char* id) const
{
    for (const auto& [name, param] : m_params)
        if (name == id)
            return param;
    return nullptr;
}

bool CGUIControlSetupDialog::CreateNativeWindow(ws::WindowId owner)
{
    return CreateToolFrameWindow(owner);
}

bool CGUIControlSetupDialog::OnCreate(GUI::IWindowCreateEvent& event)
{
    SetCloseOnEscape(true);
    GUI::CWidgetEventsTarget::OnCreate(event);
    const char* name = m_description->GetName();
    // GetName may return null, and constructing a std::string from null is undefined behaviour.
    SetTitle(("\"" + std::string(name ? name : "") + "\" - MIDI & Automation Setttings").c_str());
    GUI::IWidget* content = GetContent();
    if (!content)
        return false;
    if (!m_adapter->Create(content))
        return false;

    SContentStyle style;
    style.host = m_adapter.get();
    style.root = m_adapter->GetRootWidget();
    // The outer cell lives on the stack and the nested ones are handed over to their parents. The
    // automatic sizes let the table determine the adapter's size, and the adapter that of the
    // content.
    GUI::CWidgetLayoutCell contentCell(content, 0, 0, 0, Layout::kLayoutVertical);
    contentCell.SetAutoWidth(true);
    contentCell.SetAutoHeight(true);
    auto* adapterCell = new GUI::CWidgetLayoutCell(m_adapter.get(), 10, 10, 0, Layout::kLayoutVertical);
    adapterCell->SetAutoWidth(true);
    adapterCell->SetAutoHeight(true);
    contentCell.AddCell(adapterCell, Layout::CLayoutOptions(), true);
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    adapterCell->AddCell(table, Layout::CLayoutOptions(), true);

    // The two rows are matched by position, so they need the same number of cells in the same
    // order: ten with the automation column, nine without it.
    table->AddRow({});
    if (m_automationAvailable)
        AddHeaderCell(*table, style, "Enable", "Autom.", true);
    AddHeaderCell(*table, style, "Enable", "MIDI", true);
    // The constructor gives the same flag to CreateChannelBinding, so the range shown here has to
    // agree with that binding.
    AddHeaderCell(*table, style, "Channel", m_automationAvailable ? "(1-16)" : "(0-16)", false);
    AddHeaderCell(*table, style, "CC", "(0-127)", false);
    // The first blank header stands over the Learn button, the other two over the cells added with
    // a null id.
    for (int empty = 0; empty < 3; ++empty)
        AddHeaderCell(*table, style, nullptr, nullptr, false);
    AddHeaderCell(*table, style, "Control", "Response", true);
    AddHeaderCell(*table, style, "Control", "Min", true);
    AddHeaderCell(*table, style, "Control", "Max", true);

    table->AddRow({});
    if (m_automationAvailable)
        AddControlCell(*table, style, "automationEnabled", kCheckBox);
    AddControlCell(*table, style, "midiEnabled", kCheckBox);
    AddControlCell(*table, style, "channel", kEditBox);
    AddControlCell(*table, style, "number", kEditBox);
    AddControlCell(*table, style, "learn", kLearnButton);
    // A null id gives an empty cell, so the kind passed with it has no effect.
    AddControlCell(*table, style, nullptr, kCheckBox);
    AddControlCell(*table, style, nullptr, kCheckBox);
    AddControlCell(*table, style, "curve", kResponseList);
    AddControlCell(*table, style, "min", kRangeText);
    AddControlCell(*table, style, "max", kRangeText);

    // Laid out once; the cells go when this returns.
    contentCell.Update();
    return true;
}

void CGUIControlSetupDialog::AddHeaderCell(Layout::CTableLayoutCell& table, const SContentStyle& style,
                                           const char* first, const char* second, bool secondBold)
{
    auto* group = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical);
    Layout::CLayoutOptions options;
    options.SetVAlign(kTop);
    table.AddCell(group, options, true);
    // The empty group has already been added, so a blank header still takes up its column.
    if (!first)
        return;
    const auto addLine = [&](const char* text, const Graphics::IFont& font)
    {
        auto* label = new GUI::LightWidgets::CTextLightWidget(false);
        label->GetText().SetValue(text);
        Graphics::CTextDrawer& drawer = label->GetTextDrawer();
        drawer.SetFont(font);
        drawer.SetTextColor(style.text);
        drawer.SetBackgroundColor(style.background);
        // Measured only after the font is set, because the text's size depends on it.
        label->SetSize(drawer.ComputeTextSize(0, nullptr));
        drawer.SetAutoSize(true, true);
        // The label belongs to the root widget and stays on screen, whereas the layout cell below
        // goes with the rest of the cells when OnCreate returns.
        style.root->AddChild(label, true);
        group->AddCell(new GUI::CLightWidgetLayoutCell(label, 0, 0, 0, Layout::kLayoutVertical),
                       Layout::CLayoutOptions(), true);
    };
    addLine(first, style.bold);
    addLine(second, secondBold ? static_cast<const Graphics::IFont&>(style.bold) : style.regular);
}

void CGUIControlSetupDialog::AddControlCell(Layout::CTableLayoutCell& table, const SContentStyle& style,
                                            const char* id, int kind)
{
    DataModel::ICaptureParam* param = id ? FindParam(id) : nullptr;
    if (!param)
    {
        // The placeholder keeps later controls under their own headers.
        table.AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical),
                      Layout::CLayoutOptions(), true);
        return;
    }
    if (kind != kRangeText)
    {
        GUI::CWidget* control = CreateNativeControl(*param, kind, style);
        if (!control)
            return;
        table.AddCell(new GUI::CWidgetLayoutCell(control, 0, 0, 0, Layout::kLayoutVertical),
                      Layout::CLayoutOptions(), true);
        return;
    }
    // Range texts are light widgets drawn inside the adapter, so they belong to its widget tree
    // and do not appear in m_nativeControls.
    auto* text = CreateRangeTextControl(*param, m_description->GetUnit(), style.regular);
    style.root->AddChild(text, true);
    table.AddCell(new GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutVertical),
                  Layout::CLayoutOptions(), true);
    WatchControlCapture(text->GetController());
}

// Only the controls go with the window. The parameters, the model and the learner object remain
// for the next Create.
void CGUIControlSetupDialog::OnDestroy(GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    DestroyControls();
}

GUI::CWidget* CGUIControlSetupDialog::CreateNativeControl(DataModel::ICaptureParam& param, int kind,
                                                          const SContentStyle& style)
{
    using namespace DataModel::GUIWidgets;
    std::unique_ptr<GUI::CWidget> control;
    Core::IConstCapture* capture = nullptr;
    if (kind == kEditBox)
    {
        auto box = std::make_unique<CGUISysParamTextEditBox>(param);
        box->GetController().GetFormatter().SetContent("{value}");
        // If this fails, the local unique_ptr frees the box, and neither m_nativeControls nor
        // m_watched has seen it. The other two branches work the same way.
        if (!box->Create(style.host))
            return nullptr;
        box->SetSize(Core::C2DSize(30, 20));
        // Taken while the concrete type is at hand. The move below passes on the same object, so
        // the pointer stays valid.
        capture = &box->GetController();
        control = std::move(box);
    }
    else if (kind == kResponseList)
    {
        auto list = std::make_unique<CGUISysParamDropDownList>(param, false);
        if (!list->Create(style.host))
            return nullptr;
        list->SetSize(Core::C2DSize(72, 22));
        list->SetFont(style.regular);
        // Storage is set up before the strings are added. The second figure comes from the first
        // name alone: a name of 6 characters gives 12.
        list->InitStorage(kResponseCurveCount, 2 * static_cast<int>(std::strlen(kResponseCurveNames[0])));
        for (int item = 0; item < kResponseCurveCount; ++item)
            list->AddString(ResponseCurveListName(item, m_automationAvailable));
        list->InvalidateAll();
        capture = &list->GetController();
        control = std::move(list);
    }
    else
    {
        auto box = std::make_unique<CGUISysParamCheckBox>(param);
        if (kind == kLearnButton)
        {
            // Style and text are set before the native window is created, the size only
            // afterwards.
            box->SetButtonStyle(true);
            box->SetText("Learn");
        }
        if (!box->Create(style.host))
            return nullptr;
        if (kind == kLearnButton)
            box->SetSize(Core::C2DSize(60, 25));
        capture = &box->GetController();
        control = std::move(box);
    }
    // Read before the move empties the pointer. The caller uses it for layout, while
    // m_nativeControls owns the widget.
    GUI::CWidget* created = control.get();
    m_nativeControls.push_back(std::move(control));
    WatchControlCapture(*capture);
    return created;
}

void CGUIControlSetupDialog::WatchControlCapture(Core::IConstCapture& control)
{
    // Recorded so that UnwatchControls can undo exactly the three registrations below.
    m_watched.push_back(&control);
    control.GetBeginCaptureEvent()->AddListener(m_beginCapture);
    control.GetEndCaptureEvent()->AddListener(m_endCapture);
    // When this notification reaches CMIDIAutomSetupCommand::OnEditBegan, that method begins and
    // ends the same capture again, so the capture has to accept nested pairs.
    control.GetBeginCaptureEvent()->AddListener(m_editBeganNotifier);
}

// Must run while the controls still exist, because m_watched holds bare pointers to their
// controllers.
void CGUIControlSetupDialog::UnwatchControls()
{
    for (Core::IConstCapture* control : m_watched)
    {
        control->GetBeginCaptureEvent()->RemoveListener(&m_beginCapture);
        control->GetEndCaptureEvent()->RemoveListener(&m_endCapture);
        control->GetBeginCaptureEvent()->RemoveListener(&m_editBeganNotifier);
    }
    m_watched.clear();
}

// The order matters: the learner stops first, then the listeners come off while the controllers
// are alive, and only then are the widgets destroyed. A second call is allowed, and the destructor
// makes one after OnDestroy.
void CGUIControlSetupDialog::DestroyControls()
{
    m_learner.SetEnabled(false);
    UnwatchControls();
    m_adapter->Clear();
    // Resetting one by one destroys the controls from first to last while the vector itself is
    // still intact; clear then removes the null entries.
    for (std::unique_ptr<GUI::CWidget>& control : m_nativeControls)
        control.reset();
    m_nativeControls.clear();
}

} // namespace Morvo::Audio::Plugin
