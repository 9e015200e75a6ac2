/*
 * Builds the page that edits the skin path and, depending on which pointers it was given, the
 * global-skin switch or the refresh rate. The edit controls and the captures over the borrowed
 * values last as long as the pane, while each opening creates the native windows, labels and
 * layout anew. Closing runs ReleaseControls, which disconnects the switch link and drops the
 * enable captures, so OnCreate has to connect both again. User edits go through the captures
 * straight into the borrowed values; there is no apply step.
 */
#include "editor/settings/CGeneralSettingsPane.h"

#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"
#include "core/system/FileOperations.h"
#include "datamodel/binding/CCaptureText.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "datamodel/links/CMultipleCaptureParamLink.h"
#include "dsp/descriptions/CParamInfo.h"
#include "graphics/2d/CColorDrawer.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/resources/CFontManager.h"
#include "gui/dialogs/CFileDialog.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CLightWidgetLayoutCell.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidgetLayoutCell.h"
#include "gui/widgets/SystemFunctions.h"
#include "plugin/midi/MIDICCSettingBindings.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

namespace GeneralPane
{
constexpr int kTextColor = 0;
constexpr int kWindowColor = 3;
constexpr int kLeft = 0;
constexpr int kPathWidth = 500;
constexpr int kPathHeight = 20;
constexpr int kRateWidth = 35;

// Read at the moment of the call: the background takes its colour once in the constructor, the
// labels take theirs at each opening.
Graphics::CRGBColor SystemRGB(int kind)
{
    const GUI::CRGBTriple color = GUI::GetSystemColor(kind);
    return Graphics::CRGBColor{color.red, color.green, color.blue};
}

Layout::CLayoutOptions LeftAligned()
{
    Layout::CLayoutOptions options;
    options.SetHAlign(kLeft);
    return options;
}

Layout::ILayoutCell* CellOf(GUI::IWidget& widget)
{
    return new GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutVertical);
}

// A label in the background, sized to its text.
Layout::ILayoutCell* Label(GUI::ILightWidget& root, const char* text)
{
    auto* label = new GUI::LightWidgets::CTextLightWidget(false);
    label->GetText().SetValue(text);
    Graphics::CTextDrawer& drawer = label->GetTextDrawer();
    drawer.SetFont(Graphics::GetDefaultFont());
    drawer.SetTextColor(SystemRGB(kTextColor));
    drawer.SetBackgroundColor(SystemRGB(kWindowColor));
    // Text and font must be set by now, since the measured size depends on both.
    label->SetSize(drawer.ComputeTextSize(0, nullptr));
    drawer.SetAutoSize(true, true);
    root.AddChild(label, true);
    return new GUI::CLightWidgetLayoutCell(label, 0, 0, 0, Layout::kLayoutVertical);
}
} // namespace GeneralPane

using namespace GeneralPane;

// A null pointer switches its part off: without useGlobalSkin there is no box, capture or link,
// and without refreshRate no rate box. OnCreate and BindToUseGlobalSkin test the resulting
// members, not the mode.
CGeneralSettingsPane::CGeneralSettingsPane(DataModel::CCaptureText& skinFilePath, Flag* useGlobalSkin,
                                           Rate* refreshRate)
    : GUI::CWidgetEventsTarget(CScrollablePane::GetEventsTarget()), m_skinFilePath(skinFilePath),
      m_useGlobalSkin(useGlobalSkin), m_refreshRate(refreshRate),
      m_background(std::make_unique<GUI::CLightWidgetAdapter>(
          new GUI::LightWidgets::CGraphicsLightWidget(
              new Graphics::CColorDrawer(SystemRGB(kWindowColor), false), true),
          true)),
      m_pathBox(&skinFilePath)
{
    m_browse.SetText("Browse...");
    m_browse.GetClickEvent()->AddListener(m_browseCommand);
    if (m_useGlobalSkin)
    {
        m_useGlobalSkinCapture.reset(CreateUseGlobalBinding(m_useGlobalSkin));
        m_useGlobalSkinBox =
            std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(*m_useGlobalSkinCapture);
        // Only made and configured here; its source and targets are connected at each opening.
        // Reversed means a checked box (1) writes 0, disabled, to the path controls.
        m_useGlobalSkinLink = std::make_unique<DataModel::Objects::CMultipleCaptureParamLink>();
        m_useGlobalSkinLink->SetEnabled(true);
        m_useGlobalSkinLink->SetReversed(true);
    }
    if (m_refreshRate)
    {
        m_refreshRateCapture.reset(CreateRefreshRateBinding(m_refreshRate));
        m_refreshRateBox =
            std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(*m_refreshRateCapture);
        DataModel::Objects::CParamDataToText& formatter = m_refreshRateBox->GetController().GetFormatter();
        // Shows whole numbers, so 29.7 reads as 30. The content is the bare value because OnCreate
        // puts "Hz" in a label of its own.
        formatter.SetValueFormat("%.0f");
        formatter.SetContent("{value}");
    }
}

CGeneralSettingsPane::~CGeneralSettingsPane()
{
    // Destroyed here, while the members still exist, because OnDestroy calls ReleaseControls,
    // which uses them.
    if (IsCreated())
        Destroy();
    // The scroll pane was given a plain pointer to the background, which is about to be deleted
    // with the members.
    SetContent(nullptr, 0);
    // The command is declared after the button and so dies before it; the button's event must not
    // keep a pointer to it.
    m_browse.GetClickEvent()->RemoveListener(&m_browseCommand);
    ReleaseControls();
}

// Builds the page from top to bottom. A control whose native window cannot be created is left out
// of its row, while the labels around it still appear.
bool CGeneralSettingsPane::OnCreate(GUI::IWindowCreateEvent& event)
{
    GUI::CWidgetEventsTarget::OnCreate(event);
    // Starts from empty lists, so that a repeated opening does not bind the path controls twice.
    ReleaseControls();
    // Without a background there is no parent for the controls; the pane still opens, but empty.
    if (!m_background->Create(this))
        return true;
    SetContent(m_background.get(), 0);
    GUI::ILightWidget& root = *m_background->GetRootWidget();

    Layout::CGroupLayoutCell outer(0, 0, 15, 5, 5, Layout::kLayoutVertical);
    if (m_useGlobalSkinBox)
    {
        m_useGlobalSkinLink->AddSource(m_useGlobalSkinCapture.get());
        auto* row = new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kLayoutHorizontal);
        outer.AddCell(row, LeftAligned(), true);
        if (m_useGlobalSkinBox->Create(m_background.get()))
            row->AddCell(CellOf(*m_useGlobalSkinBox), Layout::CLayoutOptions(), true);
        row->AddCell(Label(root, "Use global skin"), Layout::CLayoutOptions(), true);
    }
    outer.AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical),
                  Layout::CLayoutOptions(), true);
    outer.AddCell(Label(root, "Skin file path:"), LeftAligned(), true);

    auto* pathRow = new Layout::CGroupLayoutCell(0, 0, 0, 0, 10, Layout::kLayoutHorizontal);
    outer.AddCell(pathRow, LeftAligned(), true);
    if (m_pathBox.Create(m_background.get()))
    {
        m_pathBox.SetSize(Core::C2DSize(kPathWidth, kPathHeight));
        pathRow->AddCell(CellOf(m_pathBox), Layout::CLayoutOptions(), true);
        BindToUseGlobalSkin(m_pathBox);
    }
    if (m_browse.Create(m_background.get()))
    {
        pathRow->AddCell(CellOf(m_browse), Layout::CLayoutOptions(), true);
        BindToUseGlobalSkin(m_browse);
    }

    if (m_refreshRateBox)
    {
        auto* rateRow = new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kLayoutHorizontal);
        outer.AddCell(rateRow, LeftAligned(), true);
        rateRow->AddCell(Label(root, "Output data refresh rate:"), Layout::CLayoutOptions(), true);
        if (m_refreshRateBox->Create(m_background.get()))
        {
            // Only the width is fixed; the height is the one the box has after its creation, so
            // this must follow Create.
            m_refreshRateBox->SetSize(Core::C2DSize(kRateWidth, m_refreshRateBox->GetSize().height));
            rateRow->AddCell(CellOf(*m_refreshRateBox), Layout::CLayoutOptions(), true);
        }
        rateRow->AddCell(Label(root, "Hz"), Layout::CLayoutOptions(), true);
    }

    // The layout is local to this call: it places the widgets once, and its final size becomes the
    // size of the scrolled background.
    outer.Update();
    m_background->SetSize(outer.GetSize());
    return true;
}

void CGeneralSettingsPane::OnDestroy(GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    ReleaseControls();
}

void CGeneralSettingsPane::ReleaseControls()
{
    // The source goes with the targets; the next opening adds it again.
    if (m_useGlobalSkinLink)
        m_useGlobalSkinLink->Disconnect();
    // The captures go only after the link has let go of them, since the link holds plain pointers
    // to its targets.
    m_enableCaptures.clear();
    m_background->Clear();
}

// Wraps the control's enabled state as a 0 or 1 parameter that the link can write to. The wrapper
// belongs to m_enableCaptures and lasts until the next ReleaseControls.
void CGeneralSettingsPane::BindToUseGlobalSkin(Core::IEnable& control)
{
    if (!m_useGlobalSkinLink)
        return;
    const DataModel::Objects::CParamInfo onOff(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "", "", "");
    auto* enabled = DataModel::CreateEnableParamWrapper(&control, onOff, false);
    m_enableCaptures.emplace_back(enabled);
    m_useGlobalSkinLink->AddTarget(enabled);
}

void CGeneralSettingsPane::OnBrowse()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "*.xml");
    const char* current = m_skinFilePath.GetValue();
    // Only a file that exists is preselected; with an empty or outdated path the dialog starts
    // without a name.
    if (System::FileExists(current))
        dialog.SetFileName(current);
    char* chosen = nullptr;
    if (dialog.Run(static_cast<const GUI::IObject*>(this), chosen) && chosen)
        m_skinFilePath.SetValue(chosen);
    // The dialog hands over an array that is released here on both outcomes; deleting null does
    // nothing.
    delete[] chosen;
}

} // namespace Morvo::Audio::Plugin
