/*
 * Keeps a tree of owned nodes, draws it and carries change notices up it. AddChild hooks the
 * parent's NotifyChanged to the child's event, so a change climbs one level at a time, while Draw
 * walks down and lets offsets add up on the GL matrix stack.
 */
#include "opengl/C3DObject.h"

#include <GL/glew.h>

namespace Morvo::GUI::OpenGL
{

C3DObjectBase::~C3DObjectBase()
{
    for (I3DObject* child : m_children)
    {
        // Unhooked before the delete, so a child that fires while dying cannot reach this
        // half-destroyed parent.
        child->GetChangedEvent().RemoveListener(&m_childChanged);
        delete child;
    }
    m_children.clear();
}

void C3DObjectBase::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Also when hiding, so that the parent redraws without it.
    m_changed.Notify();
}

void C3DObjectBase::SetOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    NotifyChanged();
}

void C3DObjectBase::SetPosition(float x, float y, float z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    m_changed.Notify();
}

void C3DObjectBase::AddChild(I3DObject* child)
{
    if (!child)
        return;
    child->GetChangedEvent().AddListener(m_childChanged);
    m_children.push_back(child);
    m_changed.Notify();
}

void C3DObjectBase::NotifyChanged()
{
    if (m_visible)
        m_changed.Notify();
}

void C3DObjectBase::Draw()
{
    glPushMatrix();
    glTranslatef(m_x, m_y, m_z);
    DrawContent();
    for (I3DObject* child : m_children)
        if (child->IsVisible())
            child->Draw();
    glPopMatrix();
}

} // namespace Morvo::GUI::OpenGL
