#pragma once

#include "rtaskit/RTASKitFwd.h"

#include <string>
#include <vector>

namespace RTASKit
{

// One effect type of a group: a channel layout with its process factory.
// Properties, type value and category are stored and handed to the host;
// the kit gives them no meaning.
class CEffectTypeRTAS
{
public:
    CEffectTypeRTAS(FourCC typeId, FourCC groupTypeCode, int32_t category, int32_t value);

    void SetProductNames(const char* lines);
    void SetTypeValue(int32_t typeValue);
    void SetProcessFactory(ProcessFactory factory);
    void AddProperty(int32_t property);
    void SetStemFormats(int32_t in, int32_t out, int32_t extra);

    FourCC GetTypeID() const { return m_typeId; }
    FourCC GetGroupTypeCode() const { return m_groupTypeCode; }
    int32_t GetCategory() const { return m_category; }
    int32_t GetValue() const { return m_value; }
    int32_t GetTypeValue() const { return m_typeValue; }
    const std::string& GetProductNames() const { return m_productNames; }
    ProcessFactory GetProcessFactory() const { return m_factory; }
    const std::vector<int32_t>& GetProperties() const { return m_properties; }
    bool HasProperty(int32_t property) const;
    int32_t GetInputStem() const { return m_inStem; }
    int32_t GetOutputStem() const { return m_outStem; }
    int32_t GetExtraStem() const { return m_extraStem; }

private:
    FourCC m_typeId;
    FourCC m_groupTypeCode;
    int32_t m_category;
    int32_t m_value;
    int32_t m_typeValue = 0;
    std::string m_productNames;
    ProcessFactory m_factory = nullptr;
    std::vector<int32_t> m_properties;
    int32_t m_inStem = -1;
    int32_t m_outStem = -1;
    int32_t m_extraStem = 0;
};

} // namespace RTASKit
