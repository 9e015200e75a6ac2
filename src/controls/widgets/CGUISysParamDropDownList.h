#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/controllers/CParamTextViewer.h"

#include "gui/controls/CDropDownList.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// A native drop-down list of a parameter's positions: item k stands for
// position k / (n - 1), a single item for position 0. With auto fill it
// lists the positions by their value texts and rebuilds them when the
// mapping or the format changes; without it the caller adds the items.
// Choosing an item sets its position in one gesture. User-interface thread
// only.
class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
{
public:
    // The parameter is borrowed until the controller and the viewer are
    // connected elsewhere.
    CGUISysParamDropDownList(ICaptureParam& param, bool autoFill);
    ~CGUISysParamDropDownList() override;

    using CDropDownListWidgetBase::Create;
    bool Create(GUI::IWidget* parent) override;
    IDropDownListEventsHandler* GetEventsHandler() override { return &m_eventsHandler; }
    // Selects the item of the parameter's position, then redraws.
    void InvalidateAll() override;
    // Rebuilds an auto-filled list; a continuous parameter, or one with more
    // positions than a list shows, leaves the items as they are.
    void Refill();

    Controls::CParamControl& GetController() { return m_controller; }
    Controls::CParamTextViewer& GetViewer() { return m_viewer; }

private:
    class CGUISysParamDropDownListEventsHandler : public IDropDownListEventsHandler
    {
    public:
        explicit CGUISysParamDropDownListEventsHandler(CGUISysParamDropDownList& owner) : m_owner(owner) {}
        void OnSelectionConfirmed() override;
        void OnSelectionChanged(int index) override;
        void OnSelectionCancelled() override;

        bool eventsEnabled = true;

    private:
        CGUISysParamDropDownList& m_owner;
    };

    void SelectPosition(int count);

    Controls::CParamControl m_controller;
    Controls::CParamTextViewer m_viewer;
    Core::TCommand<CGUISysParamDropDownList> m_refillListener{this, &CGUISysParamDropDownList::Refill};
    CGUISysParamDropDownListEventsHandler m_eventsHandler{*this};
    bool m_autoFill;
    Core::ICommand* m_positionListener;
};

} // namespace Morvo::DataModel::GUIWidgets
