/*
 * Holds the alignment, position, relative size and flex of one child behind getters and notifying
 * setters. Whether a position was given is kept apart from its value, so the number alone does not
 * tell.
 */
#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/events/CEventProvider.h"
#include "gui/layout/ILayoutOptions.h"

namespace Morvo::Layout
{

// The per-child options a group keeps for each of its children. A copy takes
// every value but starts with its own, empty changed event.
class CLayoutOptions : public virtual ILayoutOptions
{
public:
    CLayoutOptions() = default;
    CLayoutOptions(const CLayoutOptions& other);
    // Without assignment, an existing object's values change only through the setters, so changes
    // reach m_changed.
    CLayoutOptions& operator=(const CLayoutOptions&) = delete;
    ~CLayoutOptions() override = default;

    void SetVAlign(int alignment) override;
    void SetHAlign(int alignment) override;
    void SetHPosition(int x) override;
    void SetVPosition(int y) override;
    void SetRelativeWidth(float fraction) override;
    void SetRelativeHeight(float fraction) override;
    void SetFlex(float flex) override;
    int GetVAlign() const override { return m_vAlign; }
    int GetHAlign() const override { return m_hAlign; }
    int GetHPosition() const override { return m_position.x; }
    int GetVPosition() const override { return m_position.y; }
    float GetRelativeWidth() const override { return m_relativeWidth; }
    float GetRelativeHeight() const override { return m_relativeHeight; }
    float GetFlex() const override { return m_flex; }
    Core::IEventProvider* GetChangedEvent() const override { return &m_changed; }

    bool IsHPositionSet() const { return m_hPositionSet; }
    bool IsVPositionSet() const { return m_vPositionSet; }
    const Core::C2DVector& GetPosition() const { return m_position; }

private:
    // `field` must be one of this object's own float members; it is compared, overwritten and
    // followed by a notification.
    void SetFraction(float& field, float value);

    int m_hAlign = 1;
    int m_vAlign = 1;
    Core::C2DVector m_position;
    // Turns true at the first SetHPosition and stays so; no setter clears it.
    bool m_hPositionSet = false;
    bool m_vPositionSet = false;
    float m_relativeWidth = -1.0f;
    // A table scales this against the height of the cell's row, not against its own.
    float m_relativeHeight = -1.0f;
    float m_flex = 0.0f;
    // Mutable because the const GetChangedEvent hands out a non-const pointer to it.
    mutable Core::CEventProvider m_changed;
};

} // namespace Morvo::Layout
