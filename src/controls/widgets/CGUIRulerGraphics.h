#pragma once

#include "controls/controllers/CParamTextViewer.h"
#include "datamodel/objects/CCaptureParam.h"
#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/2d/CTextDrawer.h"

#include "core/events/TCommand.h"

namespace Morvo::Graphics
{
class IFont;
}

namespace Morvo::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Morvo::DataModel::GUIWidgets
{

// A row (orientation 0) or column (any other orientation) of value labels,
// one at each visible position of a configuration, drawn from the default
// position outwards: the labels fall where a grid on the same
// configuration draws its lines. Each label is the value text of the axis
// parameter with its unit. The configuration is borrowed and must outlive
// the drawer. User-interface thread only.
class CGUIRulerGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUIRulerGraphics(Controls::IParamViewerConfig& config);
    CGUIRulerGraphics(const CGUIRulerGraphics&) = delete;
    CGUIRulerGraphics& operator=(const CGUIRulerGraphics&) = delete;
    ~CGUIRulerGraphics() override;

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    // Handed to the label drawer.
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return true; }

    // Each setter redraws the whole ruler when the value changes; a font
    // always redraws. Without a font the labels use the default GUI font.
    void SetColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetColor() const { return m_textDrawer.GetTextColor(); }
    // The drawer keeps a copy.
    void SetFont(const Graphics::IFont& font);
    // Pixels kept free at both ends of the axis.
    void SetMargin(int margin);
    int GetMargin() const { return m_margin; }
    // Centred on their position, or starting at it.
    void SetCenterLabels(bool center);
    bool AreLabelsCentered() const { return m_centerLabels; }
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }

    // Makes the ruler one label high, keeping its width.
    void FitHeightToText();

private:
    void DrawLabel(Graphics::IDrawSurface* surface, double position, int& firstHeight);
    void OnConfigChanged() { InvalidateAll(); }

    int m_orientation = 0;
    Controls::IParamViewerConfig& m_config;
    // Scratch state of a paint: the value of the label being drawn.
    Objects::CCaptureParam m_labelValue;
    int m_margin = 0;
    bool m_centerLabels = true;
    Controls::CParamTextViewer m_labelText{m_labelValue};
    Graphics::CTextDrawer m_textDrawer{&m_labelText};
    Core::TCommand<CGUIRulerGraphics> m_redrawRelay{this, &CGUIRulerGraphics::OnConfigChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
