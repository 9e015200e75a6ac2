#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

#include <vector>

namespace Morvo::GUI::OpenGL
{

// A node of a 3D tree drawn with immediate-mode OpenGL. It owns its
// children and announces when it or its subtree needs a redraw.
class I3DObject
{
public:
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    // Offset of the node and its subtree.
    virtual void SetPosition(float x, float y, float z) = 0;
    // The node and its visible children; its own visibility is its
    // parent's test.
    virtual void Draw() = 0;
    // Takes ownership.
    virtual void AddChild(I3DObject* child) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~I3DObject() = default;
};

// The tree mechanics: changes climb the tree until a hidden node stops
// them.
class C3DObjectBase : public virtual I3DObject
{
public:
    C3DObjectBase() = default;
    C3DObjectBase(const C3DObjectBase&) = delete;
    C3DObjectBase& operator=(const C3DObjectBase&) = delete;
    ~C3DObjectBase() override;

    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    void SetPosition(float x, float y, float z) override;
    void Draw() override;
    void AddChild(I3DObject* child) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }

    // Fires the change event while visible.
    void NotifyChanged();

protected:
    // The node's own drawing, inside its offset.
    virtual void DrawContent() = 0;

private:
    Core::TCommand<C3DObjectBase> m_childChanged{this, &C3DObjectBase::NotifyChanged};
    float m_opacity = 1.0f;
    bool m_visible = true;
    float m_x = 0, m_y = 0, m_z = 0;
    Core::CEventProvider m_changed;
    std::vector<I3DObject*> m_children;
};

// Groups children and draws nothing of its own.
class C3DCompositeObject : public C3DObjectBase
{
protected:
    void DrawContent() override {}
};

} // namespace Morvo::GUI::OpenGL
