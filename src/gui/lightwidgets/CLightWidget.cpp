/*
 * Keeps a tree of windowless widgets that lives inside a host window. Host and input manager are
 * stored at the root and found through the parents. Size, look and hits come from a content
 * graphics object that the derived class supplies and connects. A change climbs to the host as a
 * rectangle, cut by what lies on top; drawing runs down, content first, then the children in list
 * order. AddChild, RemoveChild and SetParent call each other, so the order of their steps matters.
 */
#include "gui/lightwidgets/CLightWidget.h"

#include "gui/widgets/CCursor.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/WindowFunctions.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IDrawSurface.h"
#include "graphics/images/CImageGraphics.h"

#include "core/containers/TStd2WaysIterator.h"
#include "core/strings/SaturatingToInt.h"

#include "ws/input.h"
#include "ws/window.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Morvo::GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

CLightWidget::CLightWidget()
{
    std::unique_ptr<CCursor> arrow(CreateSystemCursor(0));
    SetCursor(arrow.get());
}

// Listeners hear of the release first, while the children and the parent link are still in place.
CLightWidget::~CLightWidget()
{
    m_objectReleased.Notify();
    if (IInputManager* manager = GetInputManager())
        ForgetSubtree(*manager);
    RemoveAllChildren();
    m_cursor.reset();
}

// ---- tree

IWidget* CLightWidget::GetHost() const
{
    return m_parent ? m_parent->GetHost() : m_host;
}

IInputManager* CLightWidget::GetInputManager() const
{
    return m_parent ? m_parent->GetInputManager() : m_manager;
}

void CLightWidget::ForgetSubtreeOf(ILightWidget& widget, IInputManager& manager)
{
    manager.ForgetWidget(&widget);
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(widget.CreateChildIterator());
    for (children->First(); !children->IsDone(); children->Next())
        ForgetSubtreeOf(*children->GetCurrent(), manager);
}

void CLightWidget::ForgetSubtree(IInputManager& manager)
{
    ForgetSubtreeOf(*this, manager);
}

// Links both sides, whichever side the call starts from. When AddChild calls with the parent
// already stored, the block is skipped and the recursion ends.
void CLightWidget::SetParent(ILightWidget* parent, bool owned)
{
    // A subtree leaving the tree must not be known to its manager any more.
    if (IInputManager* manager = GetInputManager())
        ForgetSubtree(*manager);
    if (parent != m_parent)
    {
        // RemoveChild calls SetParent(nullptr) on this widget in turn; the entry is erased by
        // then, so the second RemoveChild finds nothing.
        if (m_parent)
            m_parent->RemoveChild(this);
        // Set before AddChild, whose own SetParent call then sees an unchanged parent.
        m_parent = parent;
        if (parent)
            parent->AddChild(this, owned);
    }
    // A child asks its parent for these; a widget without a parent has none until SetHost.
    m_host = nullptr;
    m_manager = nullptr;
}

void CLightWidget::SetHost(IWidget* host, IInputManager* manager)
{
    if (IInputManager* current = GetInputManager())
        ForgetSubtree(*current);
    if (m_parent)
    {
        // With the link cut first, the SetParent(nullptr) inside RemoveChild sees no change of
        // parent and does not call RemoveChild again.
        ILightWidget* parent = m_parent;
        m_parent = nullptr;
        parent->RemoveChild(this);
    }
    // Stored last, because the SetParent call made on removal resets both.
    m_host = host;
    m_manager = manager;
}

void CLightWidget::NotifyParentWindowChanged()
{
    m_parentWindowChanged.Notify();
    for (auto& child : m_children)
        child->NotifyParentWindowChanged();
}

void CLightWidget::NotifyPositionChanged()
{
    m_positionChanged.Notify();
    for (auto& child : m_children)
        child->NotifyPositionChanged();
}

CLightWidget::Children::iterator CLightWidget::Find(const ILightWidget* child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (it->Get() == child)
            return it;
    return m_children.end();
}

C2DRectangle CLightWidget::RectangleOf(const ILightWidget& widget)
{
    return C2DRectangle(widget.GetPosition(), widget.GetSize());
}

void CLightWidget::AddChild(ILightWidget* child, bool owned)
{
    if (!child)
        return;
    // The walk starts at this widget, so it also catches adding a widget to itself. With asserts
    // off the call just returns.
    for (const ILightWidget* up = this; up; up = up->GetParent())
        if (up == child)
        {
            assert(!"a light widget cannot be added to itself or to one of its descendants");
            return;
        }
    // For a new child this call comes back into AddChild, and that inner call appends the entry.
    child->SetParent(this, owned);
    // Reached by the outer call after the inner one appended, and when a present child is added
    // again: only the ownership is renewed, the place in the list stays.
    if (const auto found = Find(child); found != m_children.end())
    {
        ILightWidget* held = found->Detach();
        found->Set(held, owned);
        return;
    }
    m_children.emplace_back(child, owned);
    Invalidate(RectangleOf(*child));
}

// True means that the list owned the child and deleting it is now up to the caller; false covers
// both a borrowed child and a stranger.
bool CLightWidget::RemoveChild(ILightWidget* child)
{
    const auto found = Find(child);
    if (found == m_children.end())
        return false;
    const bool owned = found->IsOwned();
    Core::TOwnership<ILightWidget> holder(found->Detach(), false);
    // Erased before SetParent, whose call back into RemoveChild must find nothing.
    m_children.erase(found);
    const C2DRectangle area = RectangleOf(*child);
    child->SetParent(nullptr, true);
    Invalidate(area);
    return owned;
}

void CLightWidget::RemoveAllChildren()
{
    Children children;
    // The list is emptied before the children are touched, so calls back into RemoveChild find
    // nothing and cannot disturb the loop.
    children.swap(m_children);
    IInputManager* manager = GetInputManager();
    for (auto& holder : children)
    {
        ILightWidget* child = holder.Get();
        Invalidate(RectangleOf(*child));
        if (manager)
            ForgetSubtreeOf(*child, *manager);
        if (!holder.IsOwned())
        {
            holder.Detach();
            child->SetParent(nullptr, true);
        }
        holder.Release();
    }
}

Containers::I2WaysIterator<ILightWidget>* CLightWidget::CreateChildIterator()
{
    return new Containers::TStd2WaysIterator<ILightWidget>(m_children);
}

const Graphics::I2DGraphics* CLightWidget::GetConstContentGraphics() const
{
    return const_cast<CLightWidget*>(this)->GetContentGraphics();
}

void CLightWidget::SetBuffered(bool buffered)
{
    if (buffered == m_recursiveGraphics.m_buffered)
        return;
    m_recursiveGraphics.m_buffered = buffered;
    if (!buffered)
        m_recursiveGraphics.m_offscreen.reset();
}

// ---- state

ws::WindowId CLightWidget::GetParentWindowHandle() const
{
    const IWidget* host = GetHost();
    return host ? host->GetParentWindowHandle() : nullptr;
}

void CLightWidget::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    // Invalidate ignores a widget that is not shown, so a hiding widget repaints its place before
    // the flag changes and an appearing one after.
    if (m_visible)
        InvalidateAll();
    m_visible = visible;
    if (visible)
        InvalidateAll();
    m_visibleChanged.Notify();
    NotifyParentWindowChanged();
}

bool CLightWidget::IsShown() const
{
    if (!m_visible)
        return false;
    if (m_parent)
        return m_parent->IsShown();
    return m_host && m_host->IsShown();
}

void CLightWidget::SetPosition(const C2DPoint& position)
{
    if (position == m_position)
        return;
    // InvalidateAll maps through m_position, so the call before the change repaints the old place
    // and the one after it the new.
    const bool shown = IsShown();
    if (shown)
        InvalidateAll();
    m_position = position;
    if (shown)
        InvalidateAll();
    m_moved.Notify();
    NotifyPositionChanged();
}

void CLightWidget::MoveBy(const Core::C2DVector& offset)
{
    if (offset.x == 0 && offset.y == 0)
        return;
    SetPosition(C2DPoint(m_position.x + offset.x, m_position.y + offset.y));
}

void CLightWidget::BringToFront()
{
    ILightWidget* parent = m_parent;
    if (!parent)
        return;
    // Reinsertion puts the widget at the end of the list, which is drawn on top. RemoveChild's
    // answer is passed back so that the parent's ownership stays as it was.
    const bool owned = parent->RemoveChild(this);
    parent->AddChild(this, owned);
    if (IsShown())
        InvalidateAll();
}

bool CLightWidget::IsTransparent() const
{
    const Graphics::I2DGraphics* content = GetConstContentGraphics();
    return (content && content->HasTransparency()) || m_opacity < 1.0f;
}

void CLightWidget::SetFocus(bool focus)
{
    IInputManager* manager = GetInputManager();
    if (!manager)
        return;
    // Only the holder gives the focus up, so this cannot take it from another widget.
    if (focus)
        manager->SetFocusWidget(this);
    else if (manager->GetFocusWidget() == this)
        manager->SetFocusWidget(nullptr);
}

bool CLightWidget::HasFocus() const
{
    const IInputManager* manager = GetInputManager();
    return manager && manager->GetFocusWidget() == this;
}

void CLightWidget::SetOpacity(double opacity)
{
    // Compared as float, the stored type: 0.1 as a double never equals 0.1f, so a repeated
    // SetOpacity(0.1) would repaint each time. NaN equals nothing and is refused outright.
    if (std::isnan(opacity) || float(opacity) == m_opacity)
        return;
    m_opacity = float(opacity);
    if (IsShown())
        InvalidateAll();
    m_opacityChanged.Notify();
}

void CLightWidget::SetAutoFocus(bool autoFocus)
{
    if (autoFocus == m_lightMouseTarget.m_autoFocus)
        return;
    m_lightMouseTarget.m_autoFocus = autoFocus;
    // With the mouse already inside, the enter event that would take the focus has passed.
    if (autoFocus && m_lightMouseTarget.m_mouseOver)
        SetFocus(true);
}

bool CLightWidget::HitTest(const C2DPoint& point) const
{
    const Graphics::I2DGraphics* content = GetConstContentGraphics();
    return content && content->HitTest(point);
}

void CLightWidget::InvalidateAll()
{
    const C2DSize size = GetSize();
    Invalidate(C2DRectangle(0, 0, size.width, size.height));
}

void CLightWidget::SetCursor(const ICursor* cursor)
{
    m_cursor.reset(cursor ? cursor->Clone() : nullptr);
}

C2DPoint CLightWidget::GetWindowPosition() const
{
    // The root's own place never counts: the host draws it at its origin.
    if (!m_parent)
        return C2DPoint(0, 0);
    // Sums the positions up to the root, without the root's. A widget at (5, 5) in a child at (10,
    // 20) of a root at (50, 50) gives (15, 25).
    const C2DPoint above = m_parent->GetWindowPosition();
    return C2DPoint(above.x + m_position.x, above.y + m_position.y);
}

void CLightWidget::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    UpdateState();
    m_enabledChanged.Notify();
}

void CLightWidget::SetSize(const C2DSize& size)
{
    if (Graphics::I2DGraphics* content = GetContentGraphics())
        content->SetSize(size);
}

C2DSize CLightWidget::GetSize() const
{
    const Graphics::I2DGraphics* content = GetConstContentGraphics();
    return content ? content->GetSize() : C2DSize();
}

C2DPoint CLightWidget::GetScreenPosition() const
{
    const IWidget* host = GetHost();
    if (!host)
        return C2DPoint(0, 0);
    return ClientToScreenPoint(host->GetHandle(), GetWindowPosition());
}

// Called from the derived constructor, since the base constructor cannot reach the
// GetContentGraphics override. The content must not be null.
void CLightWidget::ConnectContentGraphics()
{
    Graphics::I2DGraphics* content = GetContentGraphics();
    content->GetInvalidateEvent()->AddListener(m_invalidateCommand);
    content->GetSizeChangedEvent()->AddListener(m_contentSizeCommand);
}

// Belongs in the derived destructor, while the override and the content still exist.
void CLightWidget::DisconnectContentGraphics()
{
    Graphics::I2DGraphics* content = GetContentGraphics();
    content->GetInvalidateEvent()->RemoveListener(&m_invalidateCommand);
    content->GetSizeChangedEvent()->RemoveListener(&m_contentSizeCommand);
}

// Disabled beats mouse over, which beats focus. A focused widget under the mouse is therefore
// kMouseOver and returns to kFocused when the mouse leaves.
void CLightWidget::UpdateState()
{
    EWidgetState state = kNormal;
    if (!m_enabled)
        state = kDisabled;
    else if (m_lightMouseTarget.m_mouseOver)
        state = kMouseOver;
    else if (HasFocus())
        state = kFocused;
    m_state.SetValue(state);
}

void CLightWidget::OnContentSizeChanged()
{
    // GetSize already gives the new size, so the old one is remembered. Shrinking from 100 to 60
    // wide, this call repaints the strip of 40 that the next leaves out.
    Invalidate(C2DRectangle(0, 0, m_lastContentSize.width, m_lastContentSize.height));
    InvalidateAll();
    m_lastContentSize = GetSize();
}

// ---- invalidation

void CLightWidget::Invalidate(const C2DRectangle& rectangle)
{
    if (rectangle.width == 0 || rectangle.height == 0 || !IsShown())
        return;
    if (!m_parent)
    {
        if (m_host)
            m_host->Invalidate(rectangle);
    }
    else
    {
        // Moved into the parent's coordinates and cut to its box: (0, 0, 50, 50) of a widget at
        // (10, 10) in a 40 x 40 parent becomes (10, 10, 30, 30).
        const C2DSize parentSize = m_parent->GetSize();
        const C2DRectangle clip(0, 0, parentSize.width, parentSize.height);
        C2DRectangle r =
            Core::Intersection(C2DRectangle(rectangle.x + m_position.x, rectangle.y + m_position.y,
                                            rectangle.width, rectangle.height),
                               clip);
        std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> siblings(m_parent->CreateChildIterator());
        siblings->First();
        while (!siblings->IsDone() && siblings->GetCurrent() != this)
            siblings->Next();
        // Siblings after this one are drawn over it, so what they hide opaquely needs no repaint.
        if (!siblings->IsDone())
            for (siblings->Next(); !siblings->IsDone() && !r.IsEmpty(); siblings->Next())
                ReduceByOpaqueSibling(r, *siblings->GetCurrent(), clip);
        m_parent->Invalidate(r);
    }
    // Sent uncut even when siblings hide everything, because the recursive graphics listens here
    // to mark its buffered copy dirty.
    m_invalidatedRect.Notify(rectangle);
    m_invalidated.Notify();
}

// Shrinks `r` by the opaque areas drawn above it. `r` and `clip` are in the coordinates of the
// sibling's parent, and nothing outside `clip` counts as cover.
void CLightWidget::ReduceByOpaqueSibling(C2DRectangle& r, ILightWidget& sibling, const C2DRectangle& clip)
{
    if (!sibling.IsVisible())
        return;
    C2DRectangle s = Core::Intersection(RectangleOf(sibling), clip);
    if (s.IsEmpty())
        return;
    if (!sibling.IsTransparent())
    {
        C2DRectangle::Subtract(r, s);
        return;
    }
    if (Core::Intersection(r, s).IsEmpty())
        return;
    const C2DPoint at = sibling.GetPosition();
    // Both rectangles move into the sibling's coordinates for its children: with the sibling at
    // (20, 0), an `r` at x 30 is tested at 10. Only `r` is moved back, since the caller goes on
    // with it.
    r.x -= at.x, r.y -= at.y, s.x -= at.x, s.y -= at.y;
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(sibling.CreateChildIterator());
    for (children->First(); !children->IsDone() && !r.IsEmpty(); children->Next())
        ReduceByOpaqueSibling(r, *children->GetCurrent(), s);
    r.x += at.x, r.y += at.y;
}

// ---- input

bool CLightWidget::IsInHostActiveWindow() const
{
    const IWidget* host = GetHost();
    return host && GetTopLevelAncestor(host->GetHandle()) == ws::active();
}

// The target handles the event before the listeners of m_events see it. Handlers with other event
// types cannot pass through here and keep the same order by hand.
void CLightWidget::CLightMouseTarget::Forward(void (IMouseTarget::*call)(IMouseEvent&), IMouseEvent& event)
{
    (m_owner.m_mouseTarget.*call)(event);
    m_owner.m_events.Notify(event);
}

void CLightWidget::CLightMouseTarget::SetMouseOver(bool over)
{
    m_mouseOver = over;
    m_owner.UpdateState();
}

// A press counts as mouse over even without an enter event before it. The focus is requested last,
// after the handlers have run.
void CLightWidget::CLightMouseTarget::OnLeftButtonDown(IMouseEvent& event)
{
    SetMouseOver(true);
    Forward(&IMouseTarget::OnLeftButtonDown, event);
    m_owner.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnRightButtonDown(IMouseEvent& event)
{
    SetMouseOver(true);
    Forward(&IMouseTarget::OnRightButtonDown, event);
    m_owner.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnMouseEnter(IMouseEvent& event)
{
    SetMouseOver(true);
    Forward(&IMouseTarget::OnMouseEnter, event);
    m_owner.m_mouseOverChanged.Notify();
    // Passing over a window in the background must not take the focus; a click does not ask for
    // this.
    if (m_autoFocus && m_owner.IsInHostActiveWindow())
        m_owner.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnMouseHover(IMouseEvent& event)
{
    SetMouseOver(true);
    Forward(&IMouseTarget::OnMouseHover, event);
    m_owner.m_mouseHover.Notify(event.GetPosition());
}

void CLightWidget::CLightMouseTarget::OnMouseLeave(IEvent& event)
{
    SetMouseOver(false);
    m_owner.m_mouseTarget.OnMouseLeave(event);
    m_owner.m_events.Notify(event);
    m_owner.m_mouseOverChanged.Notify();
}

void CLightWidget::CLightMouseTarget::OnMouseWheel(IMouseWheelEvent& event)
{
    m_owner.m_mouseTarget.OnMouseWheel(event);
    m_owner.m_events.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyDown(IKeyEvent& event)
{
    m_owner.m_keyboardTarget.OnKeyDown(event);
    m_owner.m_events.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyUp(IKeyEvent& event)
{
    m_owner.m_keyboardTarget.OnKeyUp(event);
    m_owner.m_events.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnHotKey(IHotKeyEvent& event)
{
    m_owner.m_keyboardTarget.OnHotKey(event);
    m_owner.m_events.Notify(event);
}

bool CLightWidget::CLightKeyboardTarget::WantsKey(IKeyEvent& event)
{
    // The target alone decides; the listeners are told, but cannot change the stored answer.
    const bool wanted = m_owner.m_keyboardTarget.WantsKey(event);
    m_owner.m_events.Notify(event);
    return wanted;
}

void CLightWidget::CLightKeyboardTarget::OnSetFocus(IEvent& event)
{
    // UpdateState asks the manager through HasFocus, so the manager has to record its new focus
    // widget before it sends this event.
    m_owner.UpdateState();
    m_owner.m_keyboardTarget.OnSetFocus(event);
    m_owner.m_events.Notify(event);
    m_owner.m_focusChanged.Notify();
}

void CLightWidget::CLightKeyboardTarget::OnKillFocus(IEvent& event)
{
    m_owner.UpdateState();
    m_owner.m_keyboardTarget.OnKillFocus(event);
    m_owner.m_events.Notify(event);
    m_owner.m_focusChanged.Notify();
}

// ---- recursive graphics

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& owner) : m_owner(owner)
{
    // Runs while the owner is still being built: m_invalidatedRect has to be declared before the
    // member holding this object, which also keeps it alive for the destructor.
    m_owner.m_invalidatedRect.AddListener(m_widgetInvalidated);
}

CLightWidget::CRecursiveGraphics::~CRecursiveGraphics()
{
    m_owner.m_invalidatedRect.RemoveListener(&m_widgetInvalidated);
}

void CLightWidget::CRecursiveGraphics::Draw(Graphics::IDrawSurface* surface)
{
    DrawWithin(surface, nullptr);
}

// Paints the widget with its opacity at the surface's current origin. Without `bound` it saves and
// restores the surface state itself; with it, the caller must.
void CLightWidget::CRecursiveGraphics::DrawWithin(Graphics::IDrawSurface* surface, const C2DSize* bound)
{
    if (!surface || !m_owner.IsVisible())
        return;
    Graphics::I2DGraphics* content = m_owner.GetContentGraphics();
    if (!content)
        return;
    // A caller that leaves the clip here saves the state around the call.
    if (!bound)
        surface->SaveState();
    const C2DSize size = content->GetSize();
    C2DSize clip = size;
    if (bound)
    {
        clip.width = std::clamp(clip.width, 0, bound->width);
        clip.height = std::clamp(clip.height, 0, bound->height);
    }
    Graphics::ClipToRectangle(surface, C2DRectangle(0, 0, clip.width, clip.height));
    // Rounded: 0.5 gives 128 and 1.0 gives 255. An opacity above 1 goes past 255 and is capped at
    // the blend.
    const int alpha = CoreUtilities::SaturatingToInt(double(m_owner.m_opacity) * 255.0 + 0.5, 0);
    bool applied = false;
    // A lone content may apply the opacity itself, without a bitmap. Otherwise the content is
    // drawn in full and the finished tree is blended once; blended part by part, overlaps would
    // show through.
    if (m_owner.m_children.empty() && !m_buffered)
        applied = content->SetOpacity(m_owner.m_opacity);
    else
        content->SetOpacity(1.0);
    // Nothing is left to blend: full opacity, or the content took it over. Otherwise an alpha of 0
    // skips the drawing altogether.
    if (!m_buffered && (alpha == 255 || applied))
        DrawTree(surface);
    else if (alpha != 0)
    {
        if (m_offscreen && m_offscreen->GetSize() != size)
            m_offscreen.reset();
        if (!m_offscreen)
        {
            m_dirty = true;
            m_offscreen = std::make_unique<Graphics::CDIBBitmap>(size, 32);
        }
        std::unique_ptr<Graphics::IDrawSurface> offscreen;
        // Buffered, the copy is redrawn only after an invalidation; unbuffered, the bitmap is
        // merely reused memory and is redrawn each time.
        if (m_offscreen->GetHandle() && (m_dirty || !m_buffered))
        {
            if (m_owner.IsTransparent())
                m_offscreen->Clear();
            offscreen.reset(m_offscreen->CreateDrawSurface(nullptr));
            if (offscreen)
            {
                DrawTree(offscreen.get());
                // The surface is let go before the bitmap is read below. A dirty copy stays dirty
                // when no surface could be made.
                offscreen.reset();
                m_dirty = false;
            }
        }
        if (m_offscreen->GetHandle() && !m_dirty)
            Graphics::DrawBitmapWithAlpha(surface, *m_offscreen, C2DPoint(0, 0), C2DPoint(0, 0), size,
                                          alpha > 255 ? 255 : alpha);
        else
        {
            // No copy can be made: the tree is drawn as it is.
            m_offscreen.reset();
            DrawTree(surface);
        }
    }
    if (!bound)
        surface->RestoreState();
}

namespace
{

// An image content this large is worth sparing what opaque children cover;
// covered parts smaller than the other figure are not worth a clip box.
constexpr int64_t kMinSparedImagePixels = 128 * 128;
constexpr int64_t kMinCoveredPixels = 64 * 64;

int64_t AreaOf(const C2DRectangle& r)
{
    return r.IsEmpty() ? 0 : int64_t(r.width) * r.height;
}

// The clip's extents in whole user units, rounded out and kept in range: an
// unbounded target reports huge extents.
C2DRectangle ClipExtentsOf(Graphics::IDrawSurface* surface)
{
    double x = 0, y = 0, width = 0, height = 0;
    surface->GetClipping()->GetClipExtents(x, y, width, height);
    // Edges stay within 2^29 either way, so a width, the difference of two edges, is at most 2^30
    // and fits an int.
    constexpr double kFar = 1 << 29;
    const int left = int(std::floor(std::clamp(x, -kFar, kFar)));
    const int top = int(std::floor(std::clamp(y, -kFar, kFar)));
    return C2DRectangle(left, top, int(std::ceil(std::clamp(x + width, -kFar, kFar))) - left,
                        int(std::ceil(std::clamp(y + height, -kFar, kFar))) - top);
}

} // namespace

// Collects the rectangles that descendants repaint opaquely, in the coordinates of the widget
// whose content is drawn. `origin` is the place of `widget` there, `bounds` what its ancestors let
// through.
void CLightWidget::CRecursiveGraphics::CollectCovered(CLightWidget& widget, const C2DPoint& origin,
                                                      const C2DRectangle& bounds,
                                                      std::vector<C2DRectangle>& covered)
{
    for (auto& holder : widget.m_children)
    {
        ILightWidget* light = holder.Get();
        const C2DPoint position = light->GetPosition();
        const C2DPoint at(origin.x + position.x, origin.y + position.y);
        const C2DSize size = light->GetSize();
        // Descendants are clipped to the child, so a hidden or too small child rules out its whole
        // subtree.
        if (!light->IsVisible() ||
            AreaOf(Core::Intersection(bounds, C2DRectangle(at, size))) < kMinCoveredPixels)
            continue;
        // Drawn straight onto the surface (no group, no copy), at full
        // opacity, as DrawWithin does.
        auto* child = dynamic_cast<CLightWidget*>(light);
        if (!child || child->m_opacity != 1.0f || child->m_recursiveGraphics.m_buffered)
            continue;
        Graphics::I2DGraphics* content = child->GetContentGraphics();
        if (!content)
            continue;
        const C2DSize contentSize = content->GetSize();
        // DrawWithin clips to the smaller of the given size and the content's size, so no more
        // than that may count as covered.
        const C2DRectangle area =
            Core::Intersection(bounds, C2DRectangle(at.x, at.y, std::min(size.width, contentSize.width),
                                                    std::min(size.height, contentSize.height)));
        if (AreaOf(area) < kMinCoveredPixels)
            continue;
        // Given in the child's own coordinates, so it is shifted first and then cut to the part
        // that is drawn.
        C2DRectangle opaque = child->GetOpaqueContentArea();
        opaque.x += at.x;
        opaque.y += at.y;
        opaque = Core::Intersection(opaque, area);
        if (AreaOf(opaque) >= kMinCoveredPixels)
            covered.push_back(opaque);
        // A child with no opaque pixels may still hold descendants that cover. Entries can
        // overlap, as parent and child are listed separately.
        CollectCovered(*child, at, area, covered);
    }
}

// A large image under children that paint opaque pixels over parts of it
// is not painted there: those pixels would be replaced exactly. Only where
// the surface paints pixel on pixel, so opaque pixels do replace.
void CLightWidget::CRecursiveGraphics::DrawContent(Graphics::IDrawSurface* surface,
                                                   Graphics::I2DGraphics& content)
{
    const C2DSize size = content.GetSize();
    std::vector<C2DRectangle> covered;
    // The cheap tests come first. 128 x 128 = 16384 pixels just qualifies, 200 x 80 = 16000 does
    // not.
    if (!m_owner.m_children.empty() && int64_t(size.width) * size.height >= kMinSparedImagePixels &&
        dynamic_cast<Graphics::CImageGraphics*>(&content) && surface->GetTransform()->LandsPixelOnPixel())
        // Only what the clip lets through: a small repaint looks at little.
        CollectCovered(
            m_owner, C2DPoint(0, 0),
            Core::Intersection(C2DRectangle(0, 0, size.width, size.height), ClipExtentsOf(surface)), covered);
    if (covered.empty())
    {
        content.Draw(surface);
        return;
    }
    // An image's drawing keeps the surface's state, so the state saved
    // around it hides nothing from the children.
    surface->SaveState();
    Graphics::ClipToRectangleWithHoles(surface, C2DRectangle(0, 0, size.width, size.height), covered);
    content.Draw(surface);
    // The holes must be gone before the children draw, since the children fill them.
    surface->RestoreState();
}

void CLightWidget::CRecursiveGraphics::DrawTree(Graphics::IDrawSurface* surface)
{
    if (Graphics::I2DGraphics* content = m_owner.GetContentGraphics())
        DrawContent(surface, *content);
    // Under a plain shift a child of this class clips to its own rectangle
    // cut to the size given, which equals clipping here first and costs one
    // clip instead of two; children out of the clip's extents draw nothing.
    const bool shifted = !m_owner.m_children.empty() && surface->GetTransform()->IsTranslationOnly();
    const C2DRectangle extents = shifted ? ClipExtentsOf(surface) : C2DRectangle();
    for (auto& holder : m_owner.m_children)
    {
        ILightWidget* child = holder.Get();
        if (!child->IsVisible())
            continue;
        const C2DRectangle rectangle = RectangleOf(*child);
        // Children of another class, empty ones, and a surface that is more than shifted take the
        // general way below.
        auto* recursive = shifted && rectangle.width > 0 && rectangle.height > 0
                              ? dynamic_cast<CRecursiveGraphics*>(child->GetDrawer())
                              : nullptr;
        if (recursive)
        {
            if (Core::Intersection(rectangle, extents).IsEmpty())
                continue;
            const C2DSize bound(rectangle.width, rectangle.height);
            // DrawWithin saves nothing when given a bound, so this pair undoes both its clip and
            // the shift.
            surface->SaveState();
            surface->GetTransform()->Translate(rectangle.x, rectangle.y);
            recursive->DrawWithin(surface, &bound);
            surface->RestoreState();
            continue;
        }
        surface->SaveState();
        // Clipped before the shift, as the rectangle is in this widget's coordinates, while the
        // child draws from its own (0, 0).
        Graphics::ClipToRectangle(surface, rectangle);
        if (!Graphics::IsClipEmpty(surface))
        {
            const C2DPoint at = child->GetPosition();
            surface->GetTransform()->Translate(at.x, at.y);
            child->GetDrawer()->Draw(surface);
        }
        surface->RestoreState();
    }
}

bool CLightWidget::CRecursiveGraphics::HitTest(const C2DPoint& point) const
{
    if (const Graphics::I2DGraphics* content = m_owner.GetConstContentGraphics();
        content && content->HitTest(point))
        return true;
    for (auto& holder : m_owner.m_children)
    {
        // The point moves into the child's coordinates: (30, 12) becomes (10, 2) for a child at
        // (20, 10). One hit is enough, so the order of the children does not matter.
        const C2DPoint at = holder->GetPosition();
        if (holder->GetDrawer()->HitTest(C2DPoint(point.x - at.x, point.y - at.y)))
            return true;
    }
    return false;
}

bool CLightWidget::CRecursiveGraphics::SetOpacity(double opacity)
{
    // False tells the caller to blend the result itself, since an unbuffered tree has no single
    // place to apply the opacity. A buffered one blends its copy and accepts the value.
    if (!m_buffered)
    {
        if (!m_owner.m_children.empty())
            return false;
        Graphics::I2DGraphics* content = m_owner.GetContentGraphics();
        if (!content || !content->SetOpacity(opacity))
            return false;
    }
    m_owner.m_opacity = float(opacity);
    return true;
}

C2DSize CLightWidget::CRecursiveGraphics::GetSize() const
{
    return m_owner.GetSize();
}

Core::IEventProvider* CLightWidget::CRecursiveGraphics::GetSizeChangedEvent() const
{
    const Graphics::I2DGraphics* content = m_owner.GetConstContentGraphics();
    return content ? content->GetSizeChangedEvent() : &m_owner.m_sizeChanged;
}

void CLightWidget::CRecursiveGraphics::SetSize(const C2DSize& size)
{
    m_owner.SetSize(size);
}

bool CLightWidget::CRecursiveGraphics::HasTransparency() const
{
    const Graphics::I2DGraphics* content = m_owner.GetConstContentGraphics();
    return content && content->HasTransparency();
}

void CLightWidget::CRecursiveGraphics::OnWidgetInvalidated(const C2DRectangle& rectangle)
{
    // Marked before the event goes out, so a listener that draws at once gets a fresh copy.
    m_dirty = true;
    m_invalidateEvent.Notify(rectangle);
}

} // namespace Morvo::GUI
