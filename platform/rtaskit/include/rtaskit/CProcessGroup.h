#pragma once

#include "rtaskit/RTASKitFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace RTASKit
{

// The plug-in definition hook: the product defines it. The kit calls it once
// when the host opens the module and owns the group until the module closes.
CProcessGroup* CreateProcessGroup();

// The plug-in definition: maker, product names and the effect types, which
// the group owns. Built on the host's main thread; immutable once
// CreateEffectTypes has run.
class CProcessGroup
{
public:
    CProcessGroup();
    virtual ~CProcessGroup();
    CProcessGroup(const CProcessGroup&) = delete;
    CProcessGroup& operator=(const CProcessGroup&) = delete;

    void SetMaker(const char* name, FourCC makerCode);
    // Lines separated by '\n', longest first.
    void SetProductNames(const char* lines, int32_t value);
    // Receives a product option; the kit gives it no meaning.
    void SetHostOption(bool option);
    // Called once, right after the definition hook.
    virtual void CreateEffectTypes() = 0;
    // Takes ownership; null is ignored.
    void AddEffectType(CEffectTypeRTAS* type);

    const std::string& GetMakerName() const { return m_makerName; }
    FourCC GetMakerCode() const { return m_makerCode; }
    const std::string& GetProductNames() const { return m_productNames; }
    int32_t GetProductNamesValue() const { return m_productNamesValue; }
    int32_t GetNumEffectTypes() const { return int32_t(m_types.size()); }
    // Null outside 0..count - 1.
    const CEffectTypeRTAS* GetEffectType(int32_t index) const;

private:
    std::string m_makerName;
    FourCC m_makerCode = 0;
    std::string m_productNames;
    int32_t m_productNamesValue = 0;
    std::vector<std::unique_ptr<CEffectTypeRTAS>> m_types;
};

// The derivation chain a product's group names; they add nothing.
class CDSPProcessGroup : public CProcessGroup
{
};

class CEffectGroup : public CDSPProcessGroup
{
};

class CEffectGroupMIDI : public CEffectGroup
{
};

} // namespace RTASKit
