#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/events/TValue.h"
#include "datamodel/CaptureInterfaces.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CScrollablePane.h"
#include "gui/controls/CTextEditBox.h"
#include "gui/events/CForwardingTargets.h"

#include <memory>
#include <vector>

namespace Morvo::Core
{
class IConstCapture;
class IEnable;
} // namespace Morvo::Core

namespace Morvo::DataModel
{
class CCaptureText;
} // namespace Morvo::DataModel

namespace Morvo::DataModel::Objects
{
class CMultipleCaptureParamLink;
}

namespace Morvo::DataModel::GUIWidgets
{
class CGUISysParamCheckBox;
class CGUISysParamTextEditBox;
} // namespace Morvo::DataModel::GUIWidgets

namespace Morvo::GUI
{
class CLightWidgetAdapter;
}

namespace Morvo::Audio::Plugin
{

// The "General" page of the settings dialog: the skin file and, by mode,
// either whether the preset uses the global skin or the output data
// refresh rate. It edits only the values it is handed, which it borrows and
// which must outlive it. GUI thread only.
class CGeneralSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    using Flag = Core::TValue<bool, Core::CEventProvider>;
    using Rate = Core::TValue<double, Core::CEventProvider>;

    // `useGlobalSkin` is given in current-preset mode, `refreshRate` in
    // global mode; either may be null.
    CGeneralSettingsPane(DataModel::CCaptureText& skinFilePath, Flag* useGlobalSkin, Rate* refreshRate);
    CGeneralSettingsPane(const CGeneralSettingsPane&) = delete;
    CGeneralSettingsPane& operator=(const CGeneralSettingsPane&) = delete;
    ~CGeneralSettingsPane() override;

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(GUI::IWindowCreateEvent& event) override;
    void OnDestroy(GUI::IEvent& event) override;

    void ReleaseControls();
    // Chooses a skin file; a cancelled choice leaves the path as it was.
    void OnBrowse();
    // With the use-global-skin switch, the control is enabled while the
    // switch is off; without it nothing happens.
    void BindToUseGlobalSkin(Core::IEnable& control);

    GUI::CLightWidgetAdapter& GetBackground() { return *m_background; }
    GUI::Widgets::CTextEditBoxBase& GetPathBox() { return m_pathBox; }
    GUI::Widgets::CButton& GetBrowseButton() { return m_browse; }
    // Null in the mode without them.
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetUseGlobalSkinBox() const
    {
        return m_useGlobalSkinBox.get();
    }
    DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRefreshRateBox() const
    {
        return m_refreshRateBox.get();
    }

private:
    using Binding = DataModel::ICaptureParam;

    DataModel::CCaptureText& m_skinFilePath;
    Flag* m_useGlobalSkin;
    Rate* m_refreshRate;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_background;
    GUI::Widgets::CTextEditBoxBase m_pathBox;
    GUI::Widgets::CButton m_browse;
    Core::TCommand<CGeneralSettingsPane> m_browseCommand{this, &CGeneralSettingsPane::OnBrowse};
    std::vector<std::unique_ptr<Core::IConstCapture>> m_enableCaptures;
    std::unique_ptr<Binding> m_refreshRateCapture;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamTextEditBox> m_refreshRateBox;
    std::unique_ptr<Binding> m_useGlobalSkinCapture;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> m_useGlobalSkinBox;
    std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink> m_useGlobalSkinLink;
};

} // namespace Morvo::Audio::Plugin
