/*
 * Translates between list items and parameter positions. Refill computes each item's position, has
 * the controller turn it into a value and the viewer's formatter turn that into text. A user's
 * choice begins a gesture when it is confirmed and ends it when the selection changes or is
 * cancelled. Refill and the events handler share the eventsEnabled flag, so that rebuilding the
 * list does not write to the parameter.
 */
#include "controls/widgets/CGUISysParamDropDownList.h"

#include "controls/widgets/ListedPositionsLimit.h"

#include "core/strings/CCharString.h"

#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// A single item stands for position 0 both ways; (n - 1) would be 0.
double PositionOfItem(int item, int count)
{
    // With 5 items, item 3 stands for 3 / 4 = 0.75.
    return count > 1 ? double(item) / (count - 1) : 0.0;
}

int ItemOfPosition(double position, int count)
{
    // Adding 0.5 before the cut picks the nearest item: with 5 items, position 0.6 gives 2.4 + 0.5
    // = 2.9, item 2, and 0.7 gives 3.3, item 3. Relies on a position from 0 to 1, as nothing is
    // clamped here.
    return count > 1 ? int(position * (count - 1) + 0.5) : 0;
}

} // namespace

CGUISysParamDropDownList::CGUISysParamDropDownList(ICaptureParam& param, bool autoFill)
    : m_controller(param), m_viewer(param), m_autoFill(autoFill),
      m_positionListener(new Core::TCommand<IWidgetBase>(this, &IWidgetBase::InvalidateAll))
{
    m_controller.GetPositionChangedEvent()->AddListener(m_positionListener);
    if (m_autoFill)
    {
        m_controller.GetChangedEvent()->AddListener(m_refillListener);
        m_viewer.GetFormatter().GetEventProvider().AddListener(m_refillListener);
    }
}

CGUISysParamDropDownList::~CGUISysParamDropDownList()
{
    m_controller.GetPositionChangedEvent()->RemoveListener(m_positionListener, true);
    // The flag is set only in the constructor, so this removes exactly what was added there.
    if (m_autoFill)
    {
        m_controller.GetChangedEvent()->RemoveListener(&m_refillListener);
        m_viewer.GetFormatter().GetEventProvider().RemoveListener(&m_refillListener);
    }
}

bool CGUISysParamDropDownList::Create(GUI::IWidget* parent)
{
    if (!CDropDownListWidgetBase::Create(parent))
        return false;
    // Refill does nothing without a handle, so the first fill has to wait until the native list
    // exists.
    Refill();
    return true;
}

void CGUISysParamDropDownList::Refill()
{
    if (!m_autoFill || !GetHandle())
        return;
    // The old state is put back at the end, not simply true, so a call made while events are
    // already off leaves them off.
    const bool eventsWere = m_eventsHandler.eventsEnabled;
    m_eventsHandler.eventsEnabled = false;
    const int count = m_controller.GetZoomedPositionsCount();
    if (count > 0 && count <= kMaxListedPositions)
    {
        ResetContent();
        InitStorage(count, 128);
        for (int i = 0; i < count; ++i)
        {
            char* buffer = nullptr;
            m_viewer.GetFormatter().ValueToText(m_controller.PositionToValue(PositionOfItem(i, count)),
                                                &buffer);
            const Core::CCharString text(buffer, true);
            // An item goes in even without a text; skipping one would shift the later items
            // against their positions.
            AddString(text.GetString() ? text.GetString() : "");
        }
        SelectPosition(count);
    }
    m_eventsHandler.eventsEnabled = eventsWere;
}

void CGUISysParamDropDownList::SelectPosition(int count)
{
    SetCurSel(ItemOfPosition(m_controller.GetPosition(), count));
}

void CGUISysParamDropDownList::InvalidateAll()
{
    if (GetHandle())
        if (const int count = GetCount(); count > 0)
            SelectPosition(count);
    CDropDownListWidgetBase::InvalidateAll();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionConfirmed()
{
    if (eventsEnabled)
        m_owner.m_controller.BeginCapture();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionChanged(int index)
{
    if (!eventsEnabled)
        return;
    const int count = m_owner.GetCount();
    // An index outside the list, such as -1 for no selection, writes nothing, but the gesture must
    // still end below.
    if (count > 0 && index >= 0 && index < count)
        m_owner.m_controller.SetPosition(PositionOfItem(index, count));
    m_owner.m_controller.EndCapture();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionCancelled()
{
    if (eventsEnabled)
        m_owner.m_controller.EndCapture();
}

} // namespace Morvo::DataModel::GUIWidgets
