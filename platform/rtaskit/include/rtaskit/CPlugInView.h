#pragma once

#include "rtaskit/KitStructs.h"

namespace RTASKit
{

// A plug-in's view, held by its process between the host's view creation
// and destruction. Used on the host's main thread only.
class CPlugInView
{
public:
    CPlugInView();
    virtual ~CPlugInView();
    CPlugInView(const CPlugInView&) = delete;
    CPlugInView& operator=(const CPlugInView&) = delete;

    // Base: DrawDefault(area).
    virtual void Draw(const SRect16& area);
    // Draws nothing: the kit has no generic editor.
    void DrawDefault(const SRect16& area);

    // {top, left, bottom, right}; the host reads it back.
    void SetSize(const SRect16& size) { m_size = size; }
    const SRect16& GetSize() const { return m_size; }

private:
    SRect16 m_size{0, 0, 0, 0};
};

// A view drawn by the plug-in itself.
class CCustomView : public CPlugInView
{
};

} // namespace RTASKit
