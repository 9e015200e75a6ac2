/*
 * Runs a modal dialog that sets how many inputs and outputs a hosted processor uses and which host
 * channel each one meets. Channel lists, buttons and listeners live as long as the window object,
 * while labels, count lists and layout cells are built when the native window is created and
 * dropped when it goes. A change of count shows or hides prepared rows and refills the lists from
 * the map; a choice in a list is written to the map at once. Ok and Cancel differ only in the
 * result they leave for the caller.
 */
#include "pluginhost/ui/CAudioPluginIOWindow.h"

#include "controls/widgets/CGUISysParamDropDownList.h"
#include "core/containers/IVector.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/io/IProcessInfo.h"
#include "graphics/draw/CTextFormat.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidgetLayoutCell.h"
#include "gui/windows/CDefaultButtonManager.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/CProcessorIOMap.h"

#include <algorithm>

namespace Morvo::Audio::PluginHost
{

namespace
{

constexpr int kLabelWidth = 120;
constexpr int kCountListWidth = 140;
constexpr int kRowWidth = 140;
constexpr int kListHeight = 22;
constexpr int kRowsMinHeight = 420;
constexpr int kAlignLeft = 0;
constexpr int kAlignCenter = 1;
constexpr int kAlignRight = 2;
constexpr int kAlignTop = 0;

// A processor may claim any number of channels; the map keeps no more.
int ChannelsOf(int count)
{
    return std::clamp(count, 0, DSP::CProcessorIOMap::kMaxChannels);
}

// Ties the parameter to the map through the getter and setter of one side, so a changed value
// reaches the map's count directly. Minimum and default are -1, the map's automatic mark.
std::unique_ptr<CAudioPluginIOWindow::CountParam> MakeCountParam(DSP::CProcessorIOMap& map, bool input,
                                                                 int maximum)
{
    using Map = DSP::CProcessorIOMap;
    auto param = std::make_unique<CAudioPluginIOWindow::CountParam>(
        &map, input ? &Map::GetInputsCount : &Map::GetOutputsCount,
        input ? &Map::SetInputsCount : &Map::SetOutputsCount, nullptr, nullptr, nullptr, nullptr, nullptr);
    DataModel::Objects::CParamInfo& info = param->GetWrapperInfo();
    info.SetType(DataModel::Objects::kParamInteger);
    info.SetMin(-1.0);
    info.SetMax(maximum);
    info.SetDefault(-1.0);
    return param;
}

// An empty cell of a fixed height between two rows.
Layout::CGroupLayoutCell* Gap(int height)
{
    auto* gap = new Layout::CGroupLayoutCell(0, height, 0, 0, 0, Layout::kLayoutVertical);
    gap->SetAutoSize(false);
    return gap;
}

Layout::CLayoutOptions Aligned(int horizontal, int vertical)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(horizontal);
    options.SetVAlign(vertical);
    return options;
}

} // namespace

CAudioPluginIOWindow::CAudioPluginIOWindow(DSP::CProcessorIOMap& map, Plugin::IAudioProcessor& processor,
                                           int hostInputs, int hostOutputs)
    : GUI::CWidgetEventsTarget(CWindow::GetEventsTarget()), m_map(map), m_processor(processor),
      m_hostInputs(std::max(hostInputs, 0)), m_hostOutputs(std::max(hostOutputs, 0)),
      m_onOk(this, &CAudioPluginIOWindow::OnOk, &GetThreadInvoker()),
      m_onCancel(this, &CAudioPluginIOWindow::OnCancel, &GetThreadInvoker())
{
    // Rows are made for what the processor supports, not for its current configuration, so that
    // raising the count later needs no new controls.
    const DSP::IProcessInfo& supported = m_processor.GetProcessInfo();
    const int inputs = ChannelsOf(supported.GetInputs().GetCount());
    const int outputs = ChannelsOf(supported.GetOutputs().GetCount());
    m_inputCount = MakeCountParam(m_map, true, inputs);
    m_outputCount = MakeCountParam(m_map, false, outputs);
    m_inputCount->GetValueChangedEvent()->AddListener(m_onInputCount);
    m_outputCount->GetValueChangedEvent()->AddListener(m_onOutputCount);
    MakeSide(m_inputs, inputs, &CAudioPluginIOWindow::OnInputSelected);
    MakeSide(m_outputs, outputs, &CAudioPluginIOWindow::OnOutputSelected);
    m_okButton.GetClickEvent()->AddListener(m_onOk);
    m_cancelButton.GetClickEvent()->AddListener(m_onCancel);
    GetDefaultButtonManager().AddButton(m_okButton);
    SetCloseOnEscape(true);
}

// The listeners are members or owned by the sides, so they are taken off the events before they
// are destroyed. The count parameters and lists must still exist at that point.
CAudioPluginIOWindow::~CAudioPluginIOWindow()
{
    GetDefaultButtonManager().RemoveAllButtons();
    m_okButton.GetClickEvent()->RemoveListener(&m_onOk);
    m_cancelButton.GetClickEvent()->RemoveListener(&m_onCancel);
    m_inputCount->GetValueChangedEvent()->RemoveListener(&m_onInputCount);
    m_outputCount->GetValueChangedEvent()->RemoveListener(&m_onOutputCount);
    for (SSide* side : {&m_inputs, &m_outputs})
        for (size_t row = 0; row < side->lists.size(); ++row)
            side->lists[row]->GetSelectionChangedEvent()->RemoveListener(side->commands[row].get());
    DestroyControls();
}

// Gives each row its own command that carries the row number, since one method per side answers
// the selection events. Lists and commands grow together, so an index finds both; the destructor
// depends on that pairing. Each is held by pointer, so its address stays valid while the vectors
// grow.
void CAudioPluginIOWindow::MakeSide(SSide& side, int channels, void (CAudioPluginIOWindow::*onSelected)(int))
{
    for (int row = 0; row < channels; ++row)
    {
        side.lists.push_back(std::make_unique<GUI::Widgets::CDropDownList>());
        side.commands.push_back(std::make_unique<SelectionCommand>(this, onSelected, row));
        side.lists.back()->GetSelectionChangedEvent()->AddListener(side.commands.back().get());
    }
}

bool CAudioPluginIOWindow::RunModal(GUI::IWidget* owner)
{
    const bool created = owner ? Create(owner) : CreateNativeWindow(nullptr);
    if (!created)
        return false;
    GUI::CenterWindow(*this);
    SetVisible(true);
    BringToFront();
    CWindow::RunModal(true);
    return m_result;
}

bool CAudioPluginIOWindow::CreateNativeWindow(ws::WindowId owner)
{
    return CreateDialogWindow(owner, 0);
}

bool CAudioPluginIOWindow::OnCreate(GUI::IWindowCreateEvent& event)
{
    GUI::CWidgetEventsTarget::OnCreate(event);
    GUI::IWidget* content = GetContent();
    if (!content)
        return true;
    // A window created again would otherwise add a second set of labels and cells to the first.
    DestroyControls();
    m_contentCell = std::make_unique<GUI::CWidgetLayoutCell>(content, 15, 10, 4, Layout::kLayoutVertical);
    m_contentCell->SetAutoWidth(true);
    m_contentCell->SetAutoHeight(true);
    // Keeps the half-built tree from being laid out after each added cell; the former notification
    // state is restored at the end, before the single update.
    const bool notifying = m_contentCell->SetNotificationsEnabled(false);
    m_contentCell->SetLayoutEnabled(false);

    m_contentCell->AddCell(AddCountRow(*content, true), Aligned(kAlignLeft, kAlignCenter), true);
    m_contentCell->AddCell(AddCountRow(*content, false), Aligned(kAlignLeft, kAlignCenter), true);
    m_contentCell->AddCell(Gap(8), Layout::CLayoutOptions(), true);
    auto* channels = new Layout::CGroupLayoutCell(0, 0, 0, 0, 4, Layout::kLayoutHorizontal);
    channels->SetInternalAlign(kAlignCenter, kAlignCenter);
    channels->AddCell(AddChannelColumn(*content, true), Aligned(kAlignCenter, kAlignTop), true);
    channels->AddCell(AddChannelColumn(*content, false), Aligned(kAlignCenter, kAlignTop), true);
    m_contentCell->AddCell(channels, Aligned(kAlignCenter, kAlignTop), true);

    FillChannelLists();

    m_contentCell->AddCell(Gap(4), Layout::CLayoutOptions(), true);
    m_contentCell->AddCell(AddButtons(*content), Aligned(kAlignRight, kAlignCenter), true);

    // Needs the rows the columns have just registered, and comes before the update so that unused
    // channels are already hidden in the first layout.
    UpdateChannelRows();
    m_contentCell->SetNotificationsEnabled(notifying);
    m_contentCell->Update();
    m_contentCell->SetLayoutEnabled(true);
    return true;
}

// A positive width fixes the label's width and keeps the measured text height, which gives both
// count rows the same label column; otherwise the label follows its text. m_widgets owns the
// label, so the returned pointer holds until the controls are destroyed.
GUI::CWidget* CAudioPluginIOWindow::AddLabel(GUI::IWidget& content, const char* text, int width)
{
    auto* label = new GUI::LightWidgets::CTextLightWidget(true);
    label->GetText().SetValue(text);
    Graphics::CTextDrawer& drawer = label->GetTextDrawer();
    Graphics::CTextFormat format;
    format.verticalAlignment = 1;
    format.horizontalAlignment = 0;
    format.rotation = 0;
    drawer.SetTextFormat(format);
    Core::C2DSize size = drawer.ComputeTextSize(0, nullptr);
    if (width > 0)
        size.width = width;
    label->SetSize(size);
    if (width <= 0)
        drawer.SetAutoSize(true, true);
    auto adapter = std::make_unique<GUI::CLightWidgetAdapter>(label, true);
    adapter->Create(&content);
    adapter->SetOffscreenMode(0);
    m_widgets.push_back(std::move(adapter));
    return m_widgets.back().get();
}

Layout::ILayoutCell* CAudioPluginIOWindow::AddCountRow(GUI::IWidget& content, bool input)
{
    auto* row = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutHorizontal);
    GUI::CWidget* label = AddLabel(content, input ? "Audio Inputs:" : "Audio Outputs:", kLabelWidth);
    row->AddCell(new GUI::CWidgetLayoutCell(label, 0, 0, 0, Layout::kLayoutVertical),
                 Aligned(kAlignLeft, kAlignCenter), true);

    CountParam& param = input ? *m_inputCount : *m_outputCount;
    auto list = std::make_unique<DataModel::GUIWidgets::CGUISysParamDropDownList>(param, false);
    list->Create(&content);
    list->SetSize(Core::C2DSize(kCountListWidth, kListHeight));
    // On automatic the first entry also names the channel count in use, so a stereo configuration
    // reads "Automatic (2)".
    const int current = input ? m_map.GetInputsCount() : m_map.GetOutputsCount();
    if (current < 0)
    {
        const DSP::IIOConfiguration& configuration = m_processor.GetIOConfiguration();
        Core::CCharString automatic;
        automatic.Format("Automatic (%d)", input ? configuration.GetInputs().GetCount()
                                                 : configuration.GetOutputs().GetCount());
        list->AddString(automatic.GetString());
    }
    else
        list->AddString("Automatic");
    const int maximum = static_cast<int>(param.GetInfo().GetMax());
    // After the automatic entry the items run through the parameter's range in order: with a
    // maximum of 2 the list stands for -1, 0, 1 and 2 at places 0 to 3.
    for (int count = 0; count <= maximum; ++count)
    {
        Core::CCharString item;
        item.Format(input ? "%d Inputs" : "%d Outputs", count);
        if (count == 1)
            item.Truncate(item.GetLength() - 1, false);
        list->AddString(item.GetString());
    }
    list->InvalidateAll();
    row->AddCell(new GUI::CWidgetLayoutCell(list.get(), 0, 0, 0, Layout::kLayoutVertical),
                 Aligned(kAlignLeft, kAlignCenter), true);
    (input ? m_inputCountList : m_outputCountList) = list.get();
    m_widgets.push_back(std::move(list));
    return row;
}

// Builds a row for each supported channel, even those the current count hides. The lists come from
// the constructor and are only created as controls here; the labels and cells are new each time.
// The row pointers are kept in channel order, which the display update relies on.
Layout::ILayoutCell* CAudioPluginIOWindow::AddChannelColumn(GUI::IWidget& content, bool input)
{
    SSide& side = input ? m_inputs : m_outputs;
    auto* column = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical);
    GUI::CWidget* heading = AddLabel(content, input ? "Input Channels" : "Output Channels", 0);
    side.heading = new GUI::CWidgetLayoutCell(heading, 0, 0, 0, Layout::kLayoutVertical);
    column->AddCell(side.heading, Aligned(kAlignLeft, kAlignTop), true);

    auto* rows = new Layout::CGroupLayoutCell(0, 0, 4, 4, 0, Layout::kLayoutVertical);
    rows->SetReflow(true);
    rows->SetMinSize(Core::C2DSize(-1, kRowsMinHeight));
    column->AddCell(rows, Aligned(kAlignLeft, kAlignTop), true);

    side.rows.clear();
    for (size_t index = 0; index < side.lists.size(); ++index)
    {
        auto* row = new Layout::CGroupLayoutCell(kRowWidth, 0, 0, 0, 1, Layout::kLayoutHorizontal);
        row->SetAutoWidth(false);
        Core::CCharString number;
        number.Format("%02d.", static_cast<int>(index) + 1);
        GUI::CWidget* label = AddLabel(content, number.GetString(), 0);
        row->AddCell(new GUI::CWidgetLayoutCell(label, 0, 0, 0, Layout::kLayoutVertical),
                     Aligned(kAlignLeft, kAlignCenter), true);
        GUI::Widgets::CDropDownList& list = *side.lists[index];
        list.Create(&content);
        list.SetSize(Core::C2DSize(kRowWidth / 2, kListHeight));
        list.SetVisible(true);
        Layout::CLayoutOptions flexible = Aligned(kAlignLeft, kAlignCenter);
        flexible.SetFlex(1.0f);
        row->AddCell(new GUI::CWidgetLayoutCell(&list, 0, 0, 0, Layout::kLayoutVertical), flexible, true);
        rows->AddCell(row, Aligned(kAlignLeft, kAlignTop), true);
        side.rows.push_back(row);
    }
    return column;
}

Layout::ILayoutCell* CAudioPluginIOWindow::AddButtons(GUI::IWidget& content)
{
    auto* buttons = new Layout::CGroupLayoutCell(0, 0, 0, 0, 4, Layout::kLayoutHorizontal);
    buttons->SetInternalHAlign(kAlignRight);
    m_okButton.Create(&content);
    m_okButton.SetText("Ok");
    GetDefaultButtonManager().SetDefaultButton(&m_okButton);
    m_cancelButton.Create(&content);
    m_cancelButton.SetText("Cancel");
    for (GUI::Widgets::CButton* button : {&m_okButton, &m_cancelButton})
        buttons->AddCell(new GUI::CWidgetLayoutCell(button, 0, 0, 0, Layout::kLayoutVertical),
                         Aligned(kAlignLeft, kAlignCenter), true);
    return buttons;
}

void CAudioPluginIOWindow::UpdateChannelRows()
{
    UpdateSide(m_inputs, m_map.GetInputsCount());
    UpdateSide(m_outputs, m_map.GetOutputsCount());
}

// An automatic count of -1 hides the heading and all rows just as 0 does; a count of 2 shows rows
// 0 and 1.
void CAudioPluginIOWindow::UpdateSide(SSide& side, int count)
{
    if (side.heading)
        side.heading->SetDisplayed(count > 0);
    // The row is cast to int because comparing -1 with a size_t would turn it into a huge number
    // and show every row.
    for (size_t row = 0; row < side.rows.size(); ++row)
        side.rows[row]->SetDisplayed(static_cast<int>(row) < count);
}

void CAudioPluginIOWindow::FillChannelLists()
{
    // Filling can change selections. The flag keeps the selection handlers from writing those
    // changes back to the map.
    m_filling = true;
    FillSide(m_inputs, m_hostInputs, true);
    FillSide(m_outputs, m_hostOutputs, false);
    m_filling = false;
}

void CAudioPluginIOWindow::FillSide(SSide& side, int hostChannels, bool input)
{
    for (auto& list : side.lists)
        list->ResetContent();
    for (size_t row = 0; row < side.lists.size(); ++row)
    {
        GUI::Widgets::CDropDownList& list = *side.lists[row];
        list.AddString("None");
        for (int channel = 1; channel <= hostChannels; ++channel)
        {
            Core::CCharString item;
            item.Format("Channel %d", channel);
            list.AddString(item.GetString());
        }
        const int index = static_cast<int>(row);
        // List item 0 is None, so host channel h sits at item h + 1. A map entry of 5 with two
        // host channels gives item 6 in a list of three and is shown as None, yet the map keeps
        // the 5 until something is picked in that row.
        const int item = (input ? m_map.GetInputMapping(index) : m_map.GetOutputMapping(index)) + 1;
        list.SetCurSel(item >= 0 && item < list.GetCount() ? item : 0);
    }
}

// Changing the count also changes the connections: from automatic to 2 the map becomes one-to-one,
// so the lists must be read from it again to show Channel 1 and Channel 2.
void CAudioPluginIOWindow::OnCountChanged()
{
    UpdateChannelRows();
    FillChannelLists();
}

// Reverses the shift used when filling: item 0 becomes -1, not connected, and item 3 becomes host
// channel 2.
void CAudioPluginIOWindow::OnInputSelected(int row)
{
    if (!m_filling)
        m_map.SetInputMapping(row, m_inputs.lists[static_cast<size_t>(row)]->GetCurSel() - 1);
}

void CAudioPluginIOWindow::OnOutputSelected(int row)
{
    if (!m_filling)
        m_map.SetOutputMapping(row, m_outputs.lists[static_cast<size_t>(row)]->GetCurSel() - 1);
}

void CAudioPluginIOWindow::OnOk()
{
    Close(true);
}

void CAudioPluginIOWindow::OnCancel()
{
    Close(false);
}

// The result is set before the window goes, because RunModal returns it once the modal loop has
// ended.
void CAudioPluginIOWindow::Close(bool result)
{
    m_result = result;
    Destroy();
}

void CAudioPluginIOWindow::OnDestroy(GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    DestroyControls();
}

// Cells go before the widgets they point to. The raw pointers into both are cleared as well, so a
// repeated call finds nothing left to do: window creation, window destruction and the destructor
// all come here. The channel lists and buttons belong to the window object and stay.
void CAudioPluginIOWindow::DestroyControls()
{
    m_contentCell.reset();
    m_inputs.heading = m_outputs.heading = nullptr;
    m_inputs.rows.clear();
    m_outputs.rows.clear();
    m_inputCountList = m_outputCountList = nullptr;
    m_widgets.clear();
}

int CAudioPluginIOWindow::GetChannelRowCount(bool input) const
{
    return static_cast<int>((input ? m_inputs : m_outputs).lists.size());
}

// A row that does not exist makes at throw std::out_of_range; a negative row becomes a huge index
// and throws too.
GUI::Widgets::CDropDownList& CAudioPluginIOWindow::GetChannelList(bool input, int row)
{
    return *(input ? m_inputs : m_outputs).lists.at(static_cast<size_t>(row));
}

bool CAudioPluginIOWindow::IsHeadingDisplayed(bool input) const
{
    // The heading is null before creation and after the controls are destroyed, which reads as not
    // displayed.
    const Layout::ILayoutCell* heading = (input ? m_inputs : m_outputs).heading;
    return heading && heading->IsDisplayed();
}

} // namespace Morvo::Audio::PluginHost
