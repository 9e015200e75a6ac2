/*
 * Hosts the settings panes in a tabbed modal window. The constructor wires the borrowed settings
 * into the panes, and OnCreate builds the tabs and buttons anew for each native window. DoModal
 * blocks in the modal loop until the window goes; OnOk and OnCancel record the answer in
 * m_accepted and then destroy the window. The selected tab is saved to m_lastTab on the way out,
 * so it can still be serialized afterwards.
 */
#include "editor/settings/CPluginSettingsDialog.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/widgets/CWidgetLayoutCell.h"
#include "gui/windows/WindowSystemFunctions.h"

#include <algorithm>

namespace Morvo::Audio::Plugin
{

namespace SettingsDialog
{
constexpr int kStateVersion = 0;
constexpr int kWaitCursor = 11;
constexpr int kRight = 2;
constexpr int kMargin = 4;
// A page must fit inside the tab control at its offset: 5 + 695 = 700 of 710 across, 24 + 510 =
// 534 of 540 down. Change these six values together.
constexpr int kPageWidth = 695;
constexpr int kPageHeight = 510;
constexpr int kPageX = 5;
constexpr int kPageY = 24;
constexpr int kTabsWidth = 710;
constexpr int kTabsHeight = 540;

// The wait cursor while the content is built; the previous one after.
class CWaitCursorScope
{
public:
    CWaitCursorScope() : m_previous(GUI::GetCurrentCursor())
    {
        GUI::SetCursorIfChanged(GUI::LoadSystemCursor(kWaitCursor));
    }
    // Being a destructor, this also restores the cursor when OnCreate leaves early for want of a
    // content widget.
    ~CWaitCursorScope() { GUI::SetCursorIfChanged(m_previous); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    ws::CursorId m_previous;
};
} // namespace SettingsDialog

using namespace SettingsDialog;

// The qualified call fetches the window's own events target to forward to. The override in this
// class returns the dialog itself, which would forward to itself without end.
CPluginSettingsDialog::CPluginSettingsDialog(const IConstMIDICCMessage* lastMessage,
                                             DataModel::CCaptureText& skinFilePath, const Params& inputParams,
                                             Settings& inputSettings, const Params& outputParams,
                                             Settings& outputSettings, Rate* refreshRate, Flag* useGlobalSkin,
                                             Flag* inputUsesGlobal, Flag* outputUsesGlobal)
    : GUI::CWidgetEventsTarget(CWindow::GetEventsTarget()),
      m_generalPane(skinFilePath, useGlobalSkin, refreshRate),
      m_inputPane(lastMessage, inputParams, inputSettings, inputUsesGlobal),
      m_outputPane(lastMessage, outputParams, outputSettings, outputUsesGlobal)
{
    m_outputPane.SetOutput(true);
    SetCloseOnEscape(true);
}

CPluginSettingsDialog::~CPluginSettingsDialog()
{
    // A window still open goes first, so its OnDestroy finds every member.
    if (IsCreated())
        Destroy();
    // The commands point back at this dialog, so they are detached while the buttons and the
    // commands all still exist.
    m_ok.GetClickEvent()->RemoveListener(&m_okCommand);
    m_cancel.GetClickEvent()->RemoveListener(&m_cancelCommand);
}

bool CPluginSettingsDialog::CreateNativeWindow(ws::WindowId owner)
{
    return CreateDialogWindow(owner, 0);
}

bool CPluginSettingsDialog::OnCreate(GUI::IWindowCreateEvent& event)
{
    const CWaitCursorScope wait;
    GUI::CWidgetEventsTarget::OnCreate(event);
    GUI::IWidget* content = GetContent();
    if (!content)
        return false;

    m_tabs.Create(content);
    m_pages.clear();
    // Each page goes into the tab control and m_pages together, so an index means the same page in
    // both; SelectPage relies on that.
    const auto addPage = [this](GUI::IWidget& page, const char* title)
    {
        page.SetSize(Core::C2DSize(kPageWidth, kPageHeight));
        page.SetPosition(Core::C2DPoint(kPageX, kPageY));
        m_tabs.AddPage(&page, title, 0, nullptr);
        m_pages.push_back(&page);
    };
    addPage(m_generalPane, "General");
    // An absent page shifts the later tabs: without input settings "Control Output" is tab 1,
    // although kOutputPage is 2.
    if (m_inputPane.GetSettingsCount() > 0)
        addPage(m_inputPane, "Control Input");
    if (m_outputPane.GetSettingsCount() > 0)
        addPage(m_outputPane, "Control Output");
    m_tabs.SetSize(Core::C2DSize(kTabsWidth, kTabsHeight));

    m_ok.Create(content);
    m_ok.SetText("Ok");
    m_cancel.Create(content);
    m_cancel.SetText("Cancel");

    // The content keeps its size; the cells go when this returns.
    const auto layOut = [&]
    {
        GUI::CWidgetLayoutCell outer(content, kMargin, kMargin, kMargin, Layout::kLayoutVertical);
        outer.SetFixedWidth(true);
        outer.SetFixedHeight(true);
        outer.AddCell(new GUI::CWidgetLayoutCell(&m_tabs, 0, 0, 0, Layout::kLayoutVertical),
                      Layout::CLayoutOptions(), true);
        auto* buttons = new Layout::CGroupLayoutCell(0, 0, 2, 2, 5, Layout::kLayoutHorizontal);
        buttons->AddCell(new GUI::CWidgetLayoutCell(&m_ok, 0, 0, 0, Layout::kLayoutVertical),
                         Layout::CLayoutOptions(), true);
        buttons->AddCell(new GUI::CWidgetLayoutCell(&m_cancel, 0, 0, 0, Layout::kLayoutVertical),
                         Layout::CLayoutOptions(), true);
        Layout::CLayoutOptions right;
        right.SetHAlign(kRight);
        outer.AddCell(buttons, right, true);
        outer.Update();
        // The size is returned by value, since the cells are gone once the lambda ends.
        return buttons->GetSize();
    };
    const Core::C2DSize row = layOut();
    // A window too small for the tabs and the buttons grows to hold them,
    // so that "Ok" and "Cancel" stay in reach.
    const Core::C2DSize client = content->GetSize();
    // With a button row narrower than the tabs the width needed is 710 + 8 = 718. The three
    // vertical margins lie above the tabs, between tabs and buttons, and below; a row 25 high
    // needs 540 + 25 + 12 = 577.
    const int width = std::max(kTabsWidth, row.width) + 2 * kMargin;
    const int height = kTabsHeight + row.height + 3 * kMargin;
    if (client.width < width || client.height < height)
    {
        // The shortfall of the client area is added to the outer size, so the frame is not counted
        // as room. A client 700 wide gains 18, and a direction already large enough gains 0.
        const Core::C2DSize size = GetSize();
        SetSize(Core::C2DSize(size.width + std::max(0, width - client.width),
                              size.height + std::max(0, height - client.height)));
        layOut();
    }

    // The buttons are members and outlive the native window, so a second creation must not add the
    // same listeners again.
    if (!m_subscribed)
    {
        m_ok.GetClickEvent()->AddListener(m_okCommand);
        m_cancel.GetClickEvent()->AddListener(m_cancelCommand);
        m_subscribed = true;
    }
    return true;
}

void CPluginSettingsDialog::OnDestroy(GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    // The selection has to be read before Clear empties the tabs.
    m_lastTab = m_tabs.GetCurSel();
    m_tabs.Clear();
    m_pages.clear();
}

int CPluginSettingsDialog::GetSelectedTab() const
{
    return m_tabs.IsCreated() ? m_tabs.GetCurSel() : m_lastTab;
}

bool CPluginSettingsDialog::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // Both writes are tried before the results are combined, so a failure of the first does not
    // skip the second.
    const bool version = stream.WriteInt("v", kStateVersion);
    const bool tab = stream.WriteInt("tab", GetSelectedTab());
    return version && tab;
}

bool CPluginSettingsDialog::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    int tab = 0;
    if (!stream.ReadInt("v", version) || !stream.ReadInt("tab", tab))
        return false;
    SelectTab(tab);
    return true;
}

void CPluginSettingsDialog::SelectTab(int index)
{
    if (index < 0)
        return;
    m_tabs.SetCurSel(index);
    // Read back rather than taken from the index, because the control may have kept its current
    // tab.
    if (m_tabs.IsCreated())
        m_lastTab = m_tabs.GetCurSel();
}

void CPluginSettingsDialog::SelectPage(int page)
{
    // The casts give the branches one common type, the same base pointer that m_pages holds. An
    // unknown page number gives null and the loop never starts.
    const GUI::IWidget* wanted = page == kGeneralPage  ? static_cast<GUI::IWidget*>(&m_generalPane)
                                 : page == kInputPage  ? static_cast<GUI::IWidget*>(&m_inputPane)
                                 : page == kOutputPage ? static_cast<GUI::IWidget*>(&m_outputPane)
                                                       : nullptr;
    for (size_t i = 0; wanted && i < m_pages.size(); ++i)
        if (m_pages[i] == wanted)
            SelectTab(int(i));
}

bool CPluginSettingsDialog::DoModal()
{
    RunModal(true);
    return m_accepted;
}

void CPluginSettingsDialog::OnOk()
{
    // Set before Destroy, so the answer is in place when the modal loop ends.
    m_accepted = true;
    Destroy();
}

void CPluginSettingsDialog::OnCancel()
{
    m_accepted = false;
    Destroy();
}

} // namespace Morvo::Audio::Plugin
