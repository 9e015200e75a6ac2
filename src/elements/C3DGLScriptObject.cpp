/*
 * Runs the borrowed command at each content draw until Disconnect clears it.
 */
#include "elements/C3DGLScriptObject.h"

namespace Morvo::AppEngine
{

void C3DGLScriptObject::DrawContent()
{
    if (m_render)
        m_render->Execute();
}

} // namespace Morvo::AppEngine
