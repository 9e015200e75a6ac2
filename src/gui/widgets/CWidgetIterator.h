#pragma once

#include "gui/widgets/IWidget.h"

namespace Morvo::GUI
{

// The children of a widget in z-order, top first; foreign children are
// wrapped in adapters as they are reached. A stale child ends the walk.
class CWidgetIterator : public virtual Containers::I2WaysIterator<IWidget>
{
public:
    explicit CWidgetIterator(IWidget* parent) : m_parent(parent) {}

    bool IsDone() const override { return m_current == nullptr; }
    void Stop() override { m_current = nullptr; }
    void First() override;
    void Next() override;
    const IWidget* GetCurrent() const override { return m_current; }
    IWidget* GetCurrent() override { return m_current; }
    // The bottom-most child, and upwards from there.
    void Last() override;
    void Previous() override;

private:
    IWidget* m_parent;
    IWidget* m_current = nullptr;
};

} // namespace Morvo::GUI
