#pragma once

#include "opengl/C3DObject.h"

#include "core/events/ICommand.h"
#include "core/events/IDisconnect.h"

namespace Morvo::AppEngine
{

// A 3D object drawn by a script: every render runs the script's command
// inside the object's offset. The command is borrowed (the skin model owns
// it) and dropped at Disconnect.
class C3DGLScriptObject : public GUI::OpenGL::C3DObjectBase, public Core::IDisconnect
{
public:
    explicit C3DGLScriptObject(Core::ICommand* render) : m_render(render) {}

    void Disconnect() override { m_render = nullptr; }

protected:
    void DrawContent() override;

private:
    Core::ICommand* m_render;
};

} // namespace Morvo::AppEngine
