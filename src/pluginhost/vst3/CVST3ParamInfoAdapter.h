#pragma once

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "pluginhost/vst3/CVST3PositionMapper.h"

namespace Morvo::Audio::VST3Host
{

class CVST3HostParamAdapter;

// The description of a hosted VST 3 parameter: names from its parameter
// information, range and texts asked of the plug-in's controller through
// the parameter adapter; all 0, null or false once that is unbound.
class CVST3ParamInfoAdapter : public DataModel::Objects::IConstParamInfo,
                              public DataModel::Objects::IParamValueToText
{
public:
    // Borrows the parameter adapter, which outlives it.
    explicit CVST3ParamInfoAdapter(const CVST3HostParamAdapter& parameter);
    CVST3ParamInfoAdapter(const CVST3ParamInfoAdapter& other);
    CVST3ParamInfoAdapter& operator=(const CVST3ParamInfoAdapter&) = delete;
    ~CVST3ParamInfoAdapter() override = default;

    // Takes name and unit from the parameter's information record.
    void ReadNames();

    const char* GetName() const override { return m_name.GetString(); }
    const char* GetComment() const override { return m_comment.GetString(); }
    Core::IEventProvider& GetEventProvider() const override { return m_events; }

    int GetType() const override;
    const char* GetUnit() const override { return m_unit.GetString(); }
    DataModel::Objects::IParamValueToText& GetValueToText() const override;
    DataModel::Objects::IParamPositionMapper& GetPositionMapper() const override { return m_mapper; }
    double GetMin() const override;
    double GetDefault() const override;
    double GetMax() const override;

    // The plug-in's text for the value, else the framework's number format.
    void ValueToText(double value, char** text) const override;
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override { return new CVST3ParamInfoAdapter(*this); }

private:
    double ToPlain(double normalized) const;

    const CVST3HostParamAdapter& m_parameter;
    Core::CCharString m_name;
    Core::CCharString m_comment;
    Core::CCharString m_unit;
    // Nothing fires it: the description never changes.
    mutable Core::CEventProvider m_events;
    mutable CVST3PositionMapper m_mapper;
};

} // namespace Morvo::Audio::VST3Host
