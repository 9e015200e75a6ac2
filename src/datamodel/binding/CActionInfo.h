#pragma once

#include "core/containers/I2DGraphics.h"
#include "core/containers/TOwnership.h"
#include "datamodel/binding/IActionInfo.h"
#include "dsp/descriptions/CObjectInfo.h"

namespace Morvo::DataModel::Objects
{

// The description of an action: name and comment announce their changes,
// the icon does not. An owned icon goes with the description.
class CActionInfo : public CObjectInfo, public virtual IActionInfo
{
public:
    explicit CActionInfo(const char* name = nullptr, const char* comment = nullptr,
                         const Graphics::I2DGraphics* icon = nullptr, bool owned = false);
    CActionInfo(const CActionInfo&) = delete;
    CActionInfo& operator=(const CActionInfo&) = delete;
    ~CActionInfo() override = default;

    const Graphics::I2DGraphics* GetIcon() const override { return m_icon.Get(); }
    void SetIcon(const Graphics::I2DGraphics* icon, bool owned) override;

private:
    Core::TOwnership<const Graphics::I2DGraphics> m_icon;
};

} // namespace Morvo::DataModel::Objects
