#pragma once

#include "controls/widgets/CPushableWidgetState.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/2d/CTextDrawer.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// A text in the colour of its widget's pushable state, one colour per state
// value, all black until set. Its size follows the text drawer's. The text
// source and the state are borrowed and must outlive the object.
// User-interface thread only.
class CTextControlGraphics : public Graphics::C2DGraphicsBase
{
public:
    CTextControlGraphics(Core::TIConstValue<const char*>* text, CPushableWidgetState& state);
    ~CTextControlGraphics() override;
    CTextControlGraphics(const CTextControlGraphics&) = delete;
    CTextControlGraphics& operator=(const CTextControlGraphics&) = delete;

    // A state outside 0..4 is ignored; a new colour of the current state
    // shows at once.
    void SetStateTextColor(int state, const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetStateTextColor(int state) const;
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface* surface) override { m_drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) const override { return m_drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool HasTransparency() const override { return m_drawer.HasTransparency(); }

private:
    static constexpr int kStates = 5;

    void OnDrawerSizeChanged() { SetSize(m_drawer.GetSize()); }
    void OnStateChanged();

    Graphics::CTextDrawer m_drawer;
    Graphics::CRGBColor m_colors[kStates];
    CPushableWidgetState& m_state;
    Core::TArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&>
        m_invalidateRelay;
    Core::TCommand<CTextControlGraphics> m_sizeListener{this, &CTextControlGraphics::OnDrawerSizeChanged};
    Core::TCommand<CTextControlGraphics> m_stateListener{this, &CTextControlGraphics::OnStateChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
