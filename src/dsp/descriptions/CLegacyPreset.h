/*
 * Holds one preset: a type number, two optional texts and a list of values, readable through the
 * interface and partly changeable through setters on the class. The values are set at construction
 * or replaced by assignment, as they have no setter.
 */
#pragma once

#include "dsp/descriptions/ILegacyPreset.h"
#include "dsp/descriptions/detail/OwnedText.h"
#include "dsp/properties/CParamsValues.h"

namespace Morvo::Audio::DSP
{

// A built-in program with copies of its values and of its two texts (null
// texts stay absent).
class CLegacyPreset : public virtual ILegacyPreset
{
public:
    // The pointer form lets the values be left out; the reference form below requires them and
    // both text arguments.
    CLegacyPreset(int type = 0, const Containers::IConstValueVector<double>* values = nullptr,
                  const char* name = nullptr, const char* text = nullptr);
    CLegacyPreset(int type, const Containers::IConstValueVector<double>& values, const char* name,
                  const char* text);
    CLegacyPreset(const CLegacyPreset& other);
    explicit CLegacyPreset(const ILegacyPreset& source);
    CLegacyPreset& operator=(const CLegacyPreset& other);

    int GetType() const override { return m_type; }
    // Null when the record was given no name, so callers have to test before reading.
    const char* GetName() const override { return m_name.get(); }
    const char* GetText() const override { return m_text.get(); }
    // The reference is to the record's own member and lasts no longer than the record.
    const Containers::IConstValueVector<double>& GetValues() const override { return m_values; }

    void SetType(int type) { m_type = type; }
    void SetName(const char* name);
    void SetText(const char* text);

private:
    int m_type;
    DataModel::Objects::detail::OwnedText m_name;
    DataModel::Objects::detail::OwnedText m_text;
    CParamsValues m_values;
};

} // namespace Morvo::Audio::DSP
