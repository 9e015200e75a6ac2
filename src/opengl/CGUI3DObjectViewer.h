#pragma once

#include "opengl/C3DObject.h"
#include "opengl/COpenGLWidget.h"

namespace Morvo::GUI::OpenGL
{

// The mouse-turned view of one 3D tree; any announced change of the tree
// repaints the view.
class CGUI3DObjectViewer : public COpenGLWidget
{
public:
    // Takes ownership of the root.
    explicit CGUI3DObjectViewer(C3DCompositeObject* root);
    ~CGUI3DObjectViewer() override;
    CGUI3DObjectViewer(const CGUI3DObjectViewer&) = delete;
    CGUI3DObjectViewer& operator=(const CGUI3DObjectViewer&) = delete;

    C3DCompositeObject* GetRoot() const { return m_root; }

protected:
    void DrawScene() override;

private:
    void OnTreeChanged() { InvalidateAll(); }

    C3DCompositeObject* m_root;
    Core::TCommand<CGUI3DObjectViewer> m_treeChanged{this, &CGUI3DObjectViewer::OnTreeChanged};
};

} // namespace Morvo::GUI::OpenGL
