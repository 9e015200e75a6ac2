#pragma once

#include "core/events/TCommand.h"
#include "core/threads/TAsyncCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CDropDownList.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/windows/CWindow.h"

#include <memory>
#include <vector>

namespace Morvo::Audio::Plugin
{
class IAudioProcessor;
}

namespace Morvo::Audio::DSP
{
class CProcessorIOMap;
}

namespace Morvo::Layout
{
class ILayoutCell;
}

namespace Morvo::GUI
{
template <class W>
class TWidgetLayoutCell;
class CWidget;
class IWidget;
} // namespace Morvo::GUI

namespace Morvo::Audio::PluginHost
{

// The modal window that edits a hosted processor's I/O map in place: how
// many inputs and outputs it runs with ("Automatic" or a number) and, per
// processor channel, which host channel it uses. The opener hands it a copy
// of the map and keeps the copy only when RunModal answers true ("Ok").
// The map and the processor are borrowed and outlive the window. GUI thread
// only.
class CAudioPluginIOWindow : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    using CountParam = DataModel::TModelParamWrapper<DSP::CProcessorIOMap, int>;

    CAudioPluginIOWindow(DSP::CProcessorIOMap& map, Plugin::IAudioProcessor& processor, int hostInputs,
                         int hostOutputs);
    CAudioPluginIOWindow(const CAudioPluginIOWindow&) = delete;
    CAudioPluginIOWindow& operator=(const CAudioPluginIOWindow&) = delete;
    ~CAudioPluginIOWindow() override;

    using GUI::CWindow::RunModal;
    // Shows the window owned by the widget's window (none for null) until
    // it closes; true only when "Ok" closed it.
    bool RunModal(GUI::IWidget* owner);

    bool CreateNativeWindow(ws::WindowId owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // Always true: without a content widget the window opens empty.
    bool OnCreate(GUI::IWindowCreateEvent& event) override;
    void OnDestroy(GUI::IEvent& event) override;

    void UpdateChannelRows();
    void FillChannelLists();

    // What the window shows, for its opener and its tests.
    DataModel::ICaptureParam& GetCountParam(bool input) { return input ? *m_inputCount : *m_outputCount; }
    // Null while the window is not built.
    GUI::Widgets::CDropDownListWidgetBase* GetCountList(bool input) const
    {
        return input ? m_inputCountList : m_outputCountList;
    }
    int GetChannelRowCount(bool input) const;
    GUI::Widgets::CDropDownList& GetChannelList(bool input, int row);
    bool IsHeadingDisplayed(bool input) const;
    GUI::Widgets::CButton& GetOkButton() { return m_okButton; }
    GUI::Widgets::CButton& GetCancelButton() { return m_cancelButton; }
    bool GetResult() const { return m_result; }

private:
    using SelectionCommand = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginIOWindow, int>>;

    // One column of channel rows: its lists (kept for the window's life)
    // and, while built, its cells.
    struct SSide
    {
        std::vector<std::unique_ptr<GUI::Widgets::CDropDownList>> lists;
        std::vector<std::unique_ptr<SelectionCommand>> commands;
        Layout::ILayoutCell* heading = nullptr;
        std::vector<Layout::ILayoutCell*> rows;
    };

    void MakeSide(SSide& side, int channels, void (CAudioPluginIOWindow::*onSelected)(int));
    GUI::CWidget* AddLabel(GUI::IWidget& content, const char* text, int width);
    Layout::ILayoutCell* AddCountRow(GUI::IWidget& content, bool input);
    Layout::ILayoutCell* AddChannelColumn(GUI::IWidget& content, bool input);
    Layout::ILayoutCell* AddButtons(GUI::IWidget& content);
    void UpdateSide(SSide& side, int count);
    void FillSide(SSide& side, int hostChannels, bool input);
    void DestroyControls();

    void OnCountChanged();
    void OnInputSelected(int row);
    void OnOutputSelected(int row);
    void OnOk();
    void OnCancel();
    void Close(bool result);

    DSP::CProcessorIOMap& m_map;
    Plugin::IAudioProcessor& m_processor;
    int m_hostInputs;
    int m_hostOutputs;
    std::unique_ptr<CountParam> m_inputCount;
    std::unique_ptr<CountParam> m_outputCount;
    SSide m_inputs;
    SSide m_outputs;
    Core::TCommand<CAudioPluginIOWindow> m_onInputCount{this, &CAudioPluginIOWindow::OnCountChanged};
    Core::TCommand<CAudioPluginIOWindow> m_onOutputCount{this, &CAudioPluginIOWindow::OnCountChanged};
    GUI::Widgets::CButton m_okButton;
    GUI::Widgets::CButton m_cancelButton;
    System::TAsyncCommand<CAudioPluginIOWindow> m_onOk;
    System::TAsyncCommand<CAudioPluginIOWindow> m_onCancel;
    bool m_result = false;
    bool m_filling = false;

    std::unique_ptr<GUI::TWidgetLayoutCell<GUI::IWidget>> m_contentCell;
    std::vector<std::unique_ptr<GUI::CWidget>> m_widgets;
    GUI::Widgets::CDropDownListWidgetBase* m_inputCountList = nullptr;
    GUI::Widgets::CDropDownListWidgetBase* m_outputCountList = nullptr;
};

} // namespace Morvo::Audio::PluginHost
