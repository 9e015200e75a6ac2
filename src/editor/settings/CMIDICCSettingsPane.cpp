/*
 * Builds a table with one row per parameter, in which the user edits that parameter's MIDI
 * channel, controller number, response curve and range. Captures wrap the values of the settings,
 * controls edit the captures, and links copy values from one capture to another: from the "All
 * Parameters " row down its columns, from the last MIDI message into a learning row, and from the
 * global switch to the enabled state of the controls. OnCreate makes all of this through
 * CTableBuilder and stores it in the pane's lists. ReleaseControls takes it down in the reverse
 * direction, links first and captures last.
 */
#include "editor/settings/CMIDICCSettingsPane.h"

#include "controls/widgets/CGUIParamTextControl.h"
#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamDropDownList.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "datamodel/links/CCaptureParamLink.h"
#include "datamodel/links/CMultipleCaptureParamLink.h"
#include "datamodel/objects/CCaptureParam.h"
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
#include "plugin/midi/IMIDICCSetting.h"
#include "plugin/midi/MIDICCSettingBindings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Morvo::Audio::Plugin
{

namespace MIDICCPane
{
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureParamLink;
using DataModel::Objects::CParamInfo;
using Param = DataModel::ICaptureParam;
using ConstParam = DataModel::IConstCaptureParam;

constexpr int kTextColor = 0;
constexpr int kWindowColor = 3;
constexpr int kBoldWeight = 700;
constexpr int kEditWidth = 30;
constexpr int kEditHeight = 20;
constexpr int kLearnWidth = 60;
constexpr int kLearnHeight = 25;
constexpr int kListWidth = 72;
constexpr int kListHeight = 22;
constexpr int kLeft = 0;
constexpr int kTop = 0;
constexpr int kHScrollStep = 5;
constexpr int kVScrollStep = 20;

Graphics::CRGBColor SystemRGB(int kind)
{
    const GUI::CRGBTriple color = GUI::GetSystemColor(kind);
    return Graphics::CRGBColor{color.red, color.green, color.blue};
}

// Describes an on/off value, used where a capture stands for the enabled state of a link or
// control.
CParamInfo SwitchInfo()
{
    return CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "", "", "");
}

// Whatever the reduction, the exclusive-learn link writes 0: a multiple
// link skips the source that changed, so only the other rows stop.
double ReduceToZero(DataModel::Objects::ParamValueIterator&)
{
    return 0.0;
}

// Starts from the default font's description, so only weight and slant differ from the regular
// text.
Graphics::CFontDescription BoldDescription(bool italic)
{
    Graphics::CFontDescription description(Graphics::GetDefaultFontDescription());
    description.SetWeight(kBoldWeight);
    if (italic)
        description.SetItalic(true);
    return description;
}

// A negative argument leaves that direction at its default. Zero is a real alignment, as kLeft and
// kTop are both 0, so Aligned(-1, kTop) sets the vertical one alone.
Layout::CLayoutOptions Aligned(int horizontal, int vertical)
{
    Layout::CLayoutOptions options;
    if (horizontal >= 0)
        options.SetHAlign(horizontal);
    if (vertical >= 0)
        options.SetVAlign(vertical);
    return options;
}
} // namespace MIDICCPane

using namespace MIDICCPane;

// The fonts and colours of one build, and where its widgets go.
struct CMIDICCSettingsPane::SStyle
{
    // Fonts and colours are looked up anew for each build, so a reopened pane picks up changed
    // system colours in its labels.
    SStyle()
        : regular(Graphics::GetDefaultFont()),
          bold(&Graphics::CFontManager::GetInstance(), BoldDescription(false)),
          boldItalic(&Graphics::CFontManager::GetInstance(), BoldDescription(true)),
          text(SystemRGB(kTextColor)), background(SystemRGB(kWindowColor))
    {
    }

    const Graphics::IFont& regular;
    Graphics::CSharedFont bold;
    Graphics::CSharedFont boldItalic;
    Graphics::CRGBColor text;
    Graphics::CRGBColor background;
};

// The captures of the "All Parameters " row and the links that carry each
// of them into its column.
struct CMIDICCSettingsPane::SAllRow
{
    // The automation pair stays null unless m_output is set; AddParameterRow uses it under the
    // same condition.
    Param* automation = nullptr;
    Param* midi = nullptr;
    Param* channel = nullptr;
    Param* curve = nullptr;
    MultipleLink* automationLink = nullptr;
    MultipleLink* midiLink = nullptr;
    MultipleLink* channelLink = nullptr;
    MultipleLink* curveLink = nullptr;
};

// Builds one opening's table into the pane's lists.
class CMIDICCSettingsPane::CTableBuilder
{
public:
    // The background must already be created: the labels become children of its root widget, and
    // the native controls are created inside it.
    CTableBuilder(CMIDICCSettingsPane& pane, Layout::CTableLayoutCell& table, MultipleLink& useGlobalLink)
        : m_pane(pane), m_table(table), m_useGlobalLink(useGlobalLink),
          m_root(pane.m_background->GetRootWidget())
    {
    }

    GUI::LightWidgets::CTextLightWidget* Label(const char* text, const Graphics::IFont& font)
    {
        auto* label = new GUI::LightWidgets::CTextLightWidget(false);
        label->GetText().SetValue(text);
        Graphics::CTextDrawer& drawer = label->GetTextDrawer();
        drawer.SetFont(font);
        drawer.SetTextColor(m_style.text);
        drawer.SetBackgroundColor(m_style.background);
        // Measured after text and font are set, because both decide the size.
        label->SetSize(drawer.ComputeTextSize(0, nullptr));
        drawer.SetAutoSize(true, true);
        m_root->AddChild(label, true);
        return label;
    }

    // Cells fill a row from left to right, so an unused column needs a placeholder or the later
    // cells would slide left.
    void AddEmpty()
    {
        m_table.AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical),
                        Layout::CLayoutOptions(), true);
    }

    // One or two lines, top-aligned.
    void AddHeader(const char* first, const char* second, bool secondBold)
    {
        auto* group = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical);
        m_table.AddCell(group, Aligned(-1, kTop), true);
        group->AddCell(
            new GUI::CLightWidgetLayoutCell(Label(first, m_style.bold), 0, 0, 0, Layout::kLayoutVertical),
            Layout::CLayoutOptions(), true);
        if (!second)
            return;
        const Graphics::IFont& font =
            secondBold ? static_cast<const Graphics::IFont&>(m_style.bold) : m_style.regular;
        group->AddCell(new GUI::CLightWidgetLayoutCell(Label(second, font), 0, 0, 0, Layout::kLayoutVertical),
                       Layout::CLayoutOptions(), true);
    }

    // Sets the column order that the other rows must follow: 12 cells with the automation column,
    // 11 without it. A column added here needs a cell in AddAllRow and AddParameterRow as well.
    void AddHeaderRow()
    {
        m_table.AddRow({});
        AddHeader("Parameter Name", nullptr, false);
        AddEmpty();
        if (m_pane.m_output)
            AddHeader("Enable", "Autom.", true);
        AddHeader("Enable", "MIDI", true);
        AddHeader("Channel", m_pane.m_output ? "(1-16)" : "(0-16)", false);
        AddHeader("CC", "(0-127)", false);
        // The first of these three blanks stands above the Learn buttons, the other two above
        // empty columns.
        AddEmpty();
        AddEmpty();
        AddEmpty();
        AddHeader("Control", "Response", true);
        AddHeader("Control", "Min", true);
        AddHeader("Control", "Max", true);
    }

    void AddNameCell(const char* name, const Graphics::IFont& font)
    {
        m_table.AddCell(new GUI::CLightWidgetLayoutCell(Label(name, font), 0, 0, 0, Layout::kLayoutVertical),
                        Aligned(kLeft, -1), true);
    }

    // A control that could not be made leaves its cell empty.
    void AddControl(GUI::CWidget* control)
    {
        if (!control)
        {
            AddEmpty();
            return;
        }
        m_table.AddCell(new GUI::CWidgetLayoutCell(control, 0, 0, 0, Layout::kLayoutVertical),
                        Layout::CLayoutOptions(), true);
        // Table controls pass through here or through AddRangeText, so the global switch reaches
        // them. The switch's own box is laid out directly by OnCreate and therefore stays usable.
        m_pane.BindToUseGlobalSetting(*control, m_useGlobalLink);
    }

    // Without a caption this is a plain check box; with one it becomes a button of fixed size that
    // stays bound to the same on/off value. Returns null if the native window fails, and the box
    // is then deleted on return.
    GUI::CWidget* CheckBox(Param& param, const char* caption)
    {
        auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(param);
        if (caption)
        {
            box->SetButtonStyle(true);
            box->SetText(caption);
        }
        if (!box->Create(m_pane.m_background.get()))
            return nullptr;
        if (caption)
            box->SetSize(Core::C2DSize(kLearnWidth, kLearnHeight));
        // From here on the pane owns the control; the returned pointer is valid until
        // ReleaseControls.
        return Own(std::move(box));
    }

    GUI::CWidget* EditBox(Param& param)
    {
        auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(param);
        box->GetController().GetFormatter().SetContent("{value}");
        if (!box->Create(m_pane.m_background.get()))
            return nullptr;
        box->SetSize(Core::C2DSize(kEditWidth, kEditHeight));
        return Own(std::move(box));
    }

    GUI::CWidget* ResponseList(Param& param)
    {
        auto list = std::make_unique<DataModel::GUIWidgets::CGUISysParamDropDownList>(param, false);
        if (!list->Create(m_pane.m_background.get()))
            return nullptr;
        list->SetSize(Core::C2DSize(kListWidth, kListHeight));
        list->SetFont(m_style.regular);
        list->InitStorage(kResponseCurveCount, 2 * static_cast<int>(std::strlen(kResponseCurveNames[0])));
        // The names go in by curve index, item 0 first, in the wording that fits the pane's
        // m_output mode.
        for (int item = 0; item < kResponseCurveCount; ++item)
            list->AddString(ResponseCurveListName(item, m_pane.m_output));
        list->InvalidateAll();
        return Own(std::move(list));
    }

    // The range text is a light widget drawn by the background, not a native window, so it has no
    // creation step that can fail and does not enter m_controls.
    void AddRangeText(Param& param, const DataModel::Objects::IConstParamInfo& info)
    {
        auto* text = CreateRangeTextControl(param, info.GetUnit(), m_style.regular);
        m_root->AddChild(text, true);
        m_table.AddCell(new GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutVertical),
                        Layout::CLayoutOptions(), true);
        m_pane.BindToUseGlobalSetting(*text, m_useGlobalLink);
    }

    // A capture of its own for an "All Parameters " column.
    CCaptureParam* AllParam(int type, double min, double max, double defaultValue)
    {
        // Such a capture has no setting behind it: its value lives only as long as the opening.
        // The Learn buttons of the parameter rows use one too.
        auto* param = m_pane.Keep(new CCaptureParam());
        CParamInfo& info = param->GetParamInfo();
        info.SetType(type);
        info.SetMax(max);
        info.SetMin(min);
        info.SetDefault(defaultValue);
        // The value is set last, when type and range already describe it.
        param->SetValue(defaultValue);
        return param;
    }

    // Must run before the first AddParameterRow, which adds its captures as targets to the links
    // created here.
    void AddAllRow(SAllRow& all)
    {
        using DataModel::Objects::kParamBoolean;
        using DataModel::Objects::kParamInteger;
        // The lowest channel follows the mode and matches the header: 1 with m_output, otherwise
        // 0.
        const double firstChannel = m_pane.m_output ? 1 : 0;
        m_table.AddRow({});
        AddNameCell("All Parameters ", m_style.boldItalic);
        AddEmpty();
        if (m_pane.m_output)
        {
            all.automation = AllParam(kParamBoolean, 0, 1, 0);
            all.automationLink = AllLink(*all.automation);
            AddControl(CheckBox(*all.automation, nullptr));
        }
        all.midi = AllParam(kParamBoolean, 0, 1, 0);
        all.midiLink = AllLink(*all.midi);
        AddControl(CheckBox(*all.midi, nullptr));
        all.channel = AllParam(kParamInteger, firstChannel, 16, firstChannel);
        all.channelLink = AllLink(*all.channel);
        AddControl(EditBox(*all.channel));
        // Skips the CC and Learn columns and the two empty ones, so that the curve list lands
        // under "Response". Min and Max get no cell, as the row ends with the curve.
        for (int empty = 0; empty < 4; ++empty)
            AddEmpty();
        auto* curve = AllParam(kParamInteger, 0, 12, DataModel::Objects::kLinear);
        // The binding wraps the capture made just before it. Keeping it second means it is
        // released first.
        all.curve = m_pane.Keep(CreateParamBinding(curve));
        all.curveLink = AllLink(*all.curve);
        AddControl(ResponseList(*all.curve));
        // This row gets no cells, because each parameter row starts a new one; it sets the "all"
        // row apart from the parameters.
        m_table.AddRow(Layout::CTableLayoutCell::CRowSpec{-1.0f, 5, 0.0f});
    }

    // Connects one setting to its controls and to the shared links. The index must be below
    // GetRowCount, since it is used for both the settings and the parameters.
    void AddParameterRow(int index, const SAllRow& all, ConstParam& lastChannel, ConstParam& lastNumber,
                         MultipleLink& exclusiveLearn)
    {
        IMIDICCSetting* setting = &m_pane.m_settings.Get(index);
        const DataModel::Objects::IConstParamInfo& info = m_pane.m_parameters.Get(index).GetInfo();
        m_table.AddRow({});

        // The learn links exist before their targets; they are completed below, once the channel
        // and number bindings have been made.
        CCaptureParamLink* channelLearn = LearnLink(lastChannel);
        CCaptureParamLink* numberLearn = LearnLink(lastNumber);
        // Turns the link's enabled state into a capture, so that the Learn button can switch it
        // through another link.
        Param* channelLearnOn =
            m_pane.Keep(DataModel::CreateEnableParamWrapper(channelLearn, SwitchInfo(), false));
        Param* numberLearnOn =
            m_pane.Keep(DataModel::CreateEnableParamWrapper(numberLearn, SwitchInfo(), false));

        AddNameCell(info.GetName() ? info.GetName() : "", m_style.regular);
        AddEmpty();
        if (m_pane.m_output)
        {
            Param* automation = m_pane.Keep(CreateAutomationEnabledBinding(setting, false));
            AddControl(CheckBox(*automation, nullptr));
            // A change in the "all" row is written into this binding and thereby into the setting;
            // a change here does not travel back up.
            all.automationLink->AddTarget(automation);
        }
        Param* midi = m_pane.Keep(CreateMIDIEnabledBinding(setting, false));
        AddControl(CheckBox(*midi, nullptr));
        all.midiLink->AddTarget(midi);

        Param* channel = m_pane.Keep(CreateChannelBinding(setting, m_pane.m_output, false));
        AddControl(EditBox(*channel));
        // With learning on, the channel of an incoming message is now written to this row's
        // setting, just as if it had been typed in.
        channelLearn->SetTarget(channel);
        all.channelLink->AddTarget(channel);

        Param* number = m_pane.Keep(CreateNumberBinding(setting, false));
        AddControl(EditBox(*number));
        numberLearn->SetTarget(number);

        Param* learn = AllParam(DataModel::Objects::kParamBoolean, 0, 1, 0);
        AddControl(CheckBox(*learn, "Learn"));
        // Each Learn capture is source and target of the same link. With rows 0 to 2, pressing
        // Learn in row 1 writes 0 to rows 0 and 2 and leaves row 1 on.
        exclusiveLearn.AddSource(learn);
        exclusiveLearn.AddTarget(learn);
        // One button drives both learn links: 1 enables them and 0 disables them. If controller 7
        // arrives on channel 2 while it is on, the row receives 2 and 7 together.
        MultipleLink* learning = m_pane.MakeMultipleLink(true);
        learning->AddSource(learn);
        learning->AddTarget(channelLearnOn);
        learning->AddTarget(numberLearnOn);

        AddEmpty();
        AddEmpty();
        Param* curve = m_pane.Keep(CreateCurveBinding(setting, false));
        AddControl(ResponseList(*curve));
        all.curveLink->AddTarget(curve);

        const std::string name = info.GetName() ? info.GetName() : "";
        // Renames copies, so the parameter's own description stays as it is. A parameter named
        // "Gain" yields "Min Gain" and "Max Gain".
        CParamInfo minInfo(info);
        minInfo.SetName(("Min " + name).c_str());
        CParamInfo maxInfo(info);
        maxInfo.SetName(("Max " + name).c_str());
        AddRangeText(*m_pane.Keep(CreateMinBinding(setting, minInfo, false)), info);
        AddRangeText(*m_pane.Keep(CreateMaxBinding(setting, maxInfo, false)), info);
    }

private:
    GUI::CWidget* Own(std::unique_ptr<GUI::CWidget> control)
    {
        GUI::CWidget* kept = control.get();
        m_pane.m_controls.push_back(std::move(control));
        return kept;
    }

    // Created with updateOnConnect off: the "all" captures start at defaults, such as linear for
    // the curve, and merely opening the pane must not write these over the stored settings.
    MultipleLink* AllLink(Param& source)
    {
        MultipleLink* link = m_pane.MakeMultipleLink(false);
        link->AddSource(&source);
        return link;
    }

    // Starts disabled and without a target, so the last message received before the opening does
    // not alter a row that is not learning.
    CCaptureParamLink* LearnLink(ConstParam& source)
    {
        auto link = std::make_unique<CCaptureParamLink>(&source, nullptr);
        link->SetEnabled(false);
        m_pane.m_links.push_back(std::move(link));
        // The link is a heap object of its own, so this pointer stays valid while the list grows.
        return m_pane.m_links.back().get();
    }

    CMIDICCSettingsPane& m_pane;
    Layout::CTableLayoutCell& m_table;
    MultipleLink& m_useGlobalLink;
    GUI::ILightWidget* m_root;
    SStyle m_style;
};

// Builds only the empty background; the rows wait for OnCreate. A null useGlobalSetting means
// there is no switch and the controls are not tied to one.
CMIDICCSettingsPane::CMIDICCSettingsPane(const IConstMIDICCMessage* lastMessage, const Params& parameters,
                                         Settings& settings, Flag* useGlobalSetting)
    : GUI::CWidgetEventsTarget(CScrollablePane::GetEventsTarget()), m_lastMessage(lastMessage),
      m_parameters(parameters), m_settings(settings), m_useGlobalSetting(useGlobalSetting),
      m_background(std::make_unique<GUI::CLightWidgetAdapter>(
          new GUI::LightWidgets::CGraphicsLightWidget(
              new Graphics::CColorDrawer(SystemRGB(kWindowColor), false), true),
          true))
{
    SetHLineStep(kHScrollStep);
    SetVLineStep(kVScrollStep);
}

CMIDICCSettingsPane::~CMIDICCSettingsPane()
{
    // An open window goes first, so that its OnDestroy finds every list.
    if (IsCreated())
        Destroy();
    // Detaches the background from the scroll pane, which holds a plain pointer to it, before the
    // members are deleted.
    SetContent(nullptr, 0);
    ReleaseControls();
}

// Takes ownership and returns the pointer with its concrete type, so that a caller can go on
// configuring it. The order of the calls matters: whatever wraps another capture has to be kept
// after it.
template <class T>
T* CMIDICCSettingsPane::Keep(T* capture)
{
    m_captures.emplace_back(capture);
    return capture;
}

// With updateOnConnect the targets follow the source from the moment they are connected; without
// it they wait until a source is modified. The pane owns the link until ReleaseControls.
CMIDICCSettingsPane::MultipleLink* CMIDICCSettingsPane::MakeMultipleLink(bool updateOnConnect)
{
    auto link = std::make_unique<MultipleLink>();
    link->SetTriggerOnModify(!updateOnConnect);
    link->SetEnabled(true);
    m_multipleLinks.push_back(std::move(link));
    return m_multipleLinks.back().get();
}

// The shorter list decides: 10 parameters with 8 settings give 8 rows, so both can be indexed by
// the row number.
int CMIDICCSettingsPane::GetRowCount() const
{
    return std::min(m_parameters.GetCount(), m_settings.GetCount());
}

// Order matters throughout: shared captures and links first, then the background, the "all" row,
// the parameter rows, and finally the layout.
bool CMIDICCSettingsPane::OnCreate(GUI::IWindowCreateEvent& event)
{
    GUI::CWidgetEventsTarget::OnCreate(event);
    // Drops whatever an earlier opening left, so that no row is linked twice.
    ReleaseControls();
    // Kept first and hence released last, since the learn links of each row read from these two.
    ConstParam* lastChannel = Keep(CreateLastChannelBinding(m_lastMessage, m_output, false));
    ConstParam* lastNumber = Keep(CreateLastNumberBinding(m_lastMessage, false));

    MultipleLink* exclusiveLearn = MakeMultipleLink(false);
    exclusiveLearn->SetMuxFunction(&ReduceToZero);

    // Without the background no control can be created; the pane then opens empty, and OnDestroy
    // still clears the captures made above.
    if (!m_background->Create(this))
        return true;
    SetContent(m_background.get(), 0);

    Layout::CGroupLayoutCell outer(0, 0, 15, 5, 15, Layout::kLayoutVertical);
    // Updates on connection, so that controls are already disabled when the pane opens with the
    // switch on. Reversed turns the switch's 1 into 0 for their enabled state.
    MultipleLink* useGlobalLink = MakeMultipleLink(true);
    useGlobalLink->SetReversed(true);
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    CTableBuilder builder(*this, *table, *useGlobalLink);
    if (m_useGlobalSetting)
    {
        Param* useGlobal = Keep(CreateUseGlobalBinding(m_useGlobalSetting));
        useGlobalLink->AddSource(useGlobal);
        auto* row = new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kLayoutHorizontal);
        outer.AddCell(row, Aligned(kLeft, -1), true);
        if (GUI::CWidget* box = builder.CheckBox(*useGlobal, nullptr))
            row->AddCell(new GUI::CWidgetLayoutCell(box, 0, 0, 0, Layout::kLayoutVertical),
                         Layout::CLayoutOptions(), true);
        row->AddCell(
            new GUI::CLightWidgetLayoutCell(builder.Label("Use global setting", Graphics::GetDefaultFont()),
                                            0, 0, 0, Layout::kLayoutVertical),
            Layout::CLayoutOptions(), true);
    }
    outer.AddCell(table, Layout::CLayoutOptions(), true);

    builder.AddHeaderRow();
    // An empty row between the headings and the "all" row, which begins a row of its own.
    table->AddRow({});
    // Needed only during the build: it holds plain pointers, while the captures and links belong
    // to the pane.
    SAllRow all;
    builder.AddAllRow(all);
    for (int i = 0; i < GetRowCount(); ++i)
        builder.AddParameterRow(i, all, *lastChannel, *lastNumber, *exclusiveLearn);

    // The layout must be computed before its size is read, and the scroll ranges come last because
    // they depend on the size of the background.
    outer.Update();
    m_background->SetSize(outer.GetSize());
    SetVScroll(true);
    SetHScroll(true);
    UpdateScrollRanges();
    return true;
}

void CMIDICCSettingsPane::OnDestroy(GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    ReleaseControls();
}

// Leaves the control alone when the pane has no switch. Otherwise its enabled state becomes a
// capture, kept by the pane, that the link writes to.
void CMIDICCSettingsPane::BindToUseGlobalSetting(Core::IEnable& control, MultipleLink& link)
{
    if (!m_useGlobalSetting)
        return;
    Param* enabled = Keep(DataModel::CreateEnableParamWrapper(&control, SwitchInfo(), false));
    link.AddTarget(enabled);
}

// Runs before each build, on closing and in the destructor, so it must also cope with lists that
// are already empty.
void CMIDICCSettingsPane::ReleaseControls()
{
    // Both ends are cleared before anything is deleted, so no link can pass a value on to an
    // object that is going away.
    for (const auto& link : m_links)
    {
        link->SetSource(nullptr);
        link->SetTarget(nullptr);
    }
    for (const auto& link : m_multipleLinks)
        link->Disconnect();
    m_links.clear();
    m_multipleLinks.clear();
    // The controls edit captures and were created inside the background, so they go before both.
    m_controls.clear();
    m_background->Clear();
    // Newest first: a capture over another one goes before it.
    while (!m_captures.empty())
        m_captures.pop_back();
}

} // namespace Morvo::Audio::Plugin
