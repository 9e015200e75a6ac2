#pragma once

#include "graphics/2d/C2DGraphicsBase.h"

#include "core/events/ICommand.h"
#include "core/events/IDisconnect.h"

namespace Morvo::AppEngine
{

// The graphics of a canvas: a script paints it. Drawing runs the render
// command with the surface current for the drawing library, so the script
// draws through GetCurrentContext. The command is borrowed (the skin model
// owns it) and dropped by Disconnect, after which nothing is drawn.
// GUI thread only.
class CScriptCanvasGraphics : public Graphics::C2DGraphicsBase, public virtual Core::IDisconnect
{
public:
    CScriptCanvasGraphics(Core::ICommand* render, bool mouseSensitive)
        : m_render(render), m_mouseSensitive(mouseSensitive)
    {
    }

    // True: the script applies the widget's opacity itself.
    void SetHandlesOpacity(bool handles) { m_handlesOpacity = handles; }

    void Draw(Graphics::IDrawSurface* surface) override;
    // The widget has found the point inside already.
    bool HitTest(const Core::C2DPoint&) const override { return m_mouseSensitive; }
    bool SetOpacity(double) override { return m_handlesOpacity; }
    bool HasTransparency() const override { return true; }
    void Disconnect() override { m_render = nullptr; }

private:
    bool m_handlesOpacity = false;
    Core::ICommand* m_render;
    bool m_mouseSensitive;
};

} // namespace Morvo::AppEngine
