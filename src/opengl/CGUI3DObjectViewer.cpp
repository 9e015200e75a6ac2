/*
 * Draws an owned object tree and repaints when it changes; a null root gives an empty view.
 */
#include "opengl/CGUI3DObjectViewer.h"

namespace Morvo::GUI::OpenGL
{

CGUI3DObjectViewer::CGUI3DObjectViewer(C3DCompositeObject* root) : m_root(root)
{
    if (m_root)
        m_root->GetChangedEvent().AddListener(m_treeChanged);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer()
{
    if (m_root)
    {
        m_root->GetChangedEvent().RemoveListener(&m_treeChanged);
        delete m_root;
    }
}

void CGUI3DObjectViewer::DrawScene()
{
    // Draw does not test the root's own visibility.
    if (m_root && m_root->IsVisible())
        m_root->Draw();
}

} // namespace Morvo::GUI::OpenGL
