#pragma once

#include "gui/events/CForwardingTargets.h"
#include "gui/widgets/CWidget.h"

#include "graphics/2d/CColorDrawer.h"

#include "core/containers/TOwnership.h"
#include "core/events/TCommand.h"

namespace Morvo::GUI::Widgets
{

// A pane that shows one native content widget, placed at (0, 0), larger
// than itself and scrolls it with the window scroll bars, the wheel and
// the arrow and page keys. The ranges follow the content's size.
class CScrollablePane : public CWidget
{
public:
    CScrollablePane();
    ~CScrollablePane() override;

    using CWidget::Create;
    bool Create(IWidget* parent) override;
    void DispatchEvent(IEvent& event) override;
    Graphics::I2DGraphics* GetDrawer() const override;
    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_keyboardTarget; }

    void SetVScroll(bool on);
    void SetHScroll(bool on);
    bool HasVScroll() const;
    bool HasHScroll() const;
    void SetVLineStep(int step) { m_vLineStep = step; }
    void SetHLineStep(int step) { m_hLineStep = step; }
    // Ownership 1 lets the pane delete the content when it is replaced.
    void SetContent(IWidget* content, int ownership);
    void ScrollVertically(int lines);
    void ScrollHorizontally(int lines);
    void ScrollPage(bool down);
    void UpdateScrollRanges();

private:
    class CPaneMouseTarget : public CMouseTarget
    {
    public:
        CPaneMouseTarget(CScrollablePane& pane, IMouseTarget& handler) : CMouseTarget(&handler), m_pane(pane)
        {
        }
        void OnMouseWheel(IMouseWheelEvent& event) override;

    private:
        CScrollablePane& m_pane;
    };
    class CPaneKeyboardTarget : public CKeyboardTarget
    {
    public:
        CPaneKeyboardTarget(CScrollablePane& pane, IKeyboardTarget& handler)
            : CKeyboardTarget(&handler), m_pane(pane)
        {
        }
        void OnKeyDown(IKeyEvent& event) override;
        bool WantsKey(IKeyEvent& event) override;

    private:
        CScrollablePane& m_pane;
    };

    // Sets the position and scrolls the window by what it really moved.
    void MoveTo(int bar, int oldPosition, int64_t wanted);
    void SetRange(int bar, int contentExtent, int page);

    CPaneMouseTarget m_mouseTarget{*this, CWidget::GetMouseTarget()};
    CPaneKeyboardTarget m_keyboardTarget{*this, CWidget::GetKeyboardTarget()};
    Graphics::CColorDrawer m_background;
    Core::C2DSize m_contentSize;
    int m_hLineStep = 1;
    int m_vLineStep = 1;
    Core::TOwnership<IWidget> m_content;
    Core::TCommand<CScrollablePane> m_contentListener{this, &CScrollablePane::UpdateScrollRanges};
};

} // namespace Morvo::GUI::Widgets
