/*
 * Opens a popup menu of a parameter's positions at the middle of a widget and moves the parameter
 * to the chosen one. Execute reports the running state and passes a count short enough to list to
 * ShowMenu. The item texts come from a scratch parameter read by the text viewer, so the real
 * parameter stays put until an item is chosen.
 */
#include "controls/widgets/CDropDownListButtonAction.h"

#include "controls/widgets/ListedPositionsLimit.h"

#include "gui/menus/CMenu.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/WindowFunctions.h"

#include "datamodel/binding/CAction.h"

#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// A single position stands for position 0 both ways; (n - 1) would be 0.
double PositionOfItem(int item, int count)
{
    // With 5 items the divisor is 4, so item 3 stands for position 0.75.
    return count > 1 ? item * (1.0 / (count - 1)) : 0.0;
}

int ItemOfPosition(double position, int count)
{
    // The inverse, rounded to the nearest item: 0.7 of 5 items gives trunc(2.8 + 0.5) = 3.
    return count > 1 ? int(std::trunc(position * (count - 1) + 0.5)) : 0;
}

} // namespace

CDropDownListButtonAction::CDropDownListButtonAction(GUI::ILightWidget* widget, ICaptureParam& param)
    : m_widget(widget), m_controller(param), m_textViewer(m_scratch)
{
}

CDropDownListButtonAction::~CDropDownListButtonAction() = default;

void CDropDownListButtonAction::Execute()
{
    // A counter, not a flag, so that a nested Execute stays silent: listeners hear only the change
    // from 0 to 1 and the one back to 0.
    if (m_runningCount++ == 0)
        m_runningChanged.Notify();
    const int count = m_controller.GetZoomedPositionsCount();
    if (m_widget && m_widget->GetHost() && count >= 1)
    {
        if (count <= kMaxListedPositions)
            ShowMenu(count);
        else
        {
            // Too many items to list: the gesture still shows the click.
            m_controller.BeginCapture();
            m_controller.EndCapture();
        }
    }
    if (--m_runningCount == 0)
        m_runningChanged.Notify();
}

void CDropDownListButtonAction::ShowMenu(int count)
{
    GUI::CPopupMenu menu;
    // The scratch parameter takes over the real one's description before any value is set, as the
    // texts are made from it.
    m_scratch.GetParamInfo().Copy(*m_controller.GetParamInfo());
    for (int i = 0; i < count; ++i)
    {
        m_scratch.SetValue(m_controller.PositionToValue(PositionOfItem(i, count)));
        auto* item = new Objects::CAction();
        item->GetWritableInfo().SetName(m_textViewer.GetValue());
        menu.AddAction(item, true, nullptr);
    }
    menu.SetItemChecked(ItemOfPosition(m_controller.GetPosition(), count), true);

    // The gesture stays open for as long as the menu does and is closed even when nothing is
    // chosen.
    m_controller.BeginCapture();
    const GUI::IWidget* host = m_widget->GetHost();
    const Core::C2DPoint corner = m_widget->GetWindowPosition();
    const Core::C2DSize size = m_widget->GetSize();
    const Core::C2DPoint centre(corner.x + size.width / 2, corner.y + size.height / 2);
    const int chosen =
        menu.TrackPopup(host->GetHandle(), GUI::ClientToScreenPoint(host->GetHandle(), centre));
    // An answer naming no item of ours changes nothing.
    if (chosen >= 0 && chosen < count)
        m_controller.SetPosition(PositionOfItem(chosen, count));
    m_controller.EndCapture();
}

} // namespace Morvo::DataModel::GUIWidgets
