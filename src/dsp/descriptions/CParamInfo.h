#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "dsp/descriptions/CLinearPositionMapper.h"
#include "dsp/descriptions/IParamInfo.h"
#include "dsp/descriptions/IParamPositionMapper.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "dsp/descriptions/detail/OwnedText.h"

namespace Morvo::DataModel::Objects
{

// Description of a numeric parameter: type code, texts (absent when given
// null), range, default, value-to-text converter and position mapper.
//
// Objects handed to the constructor become the description's. Without a
// converter it makes its own ("%.0f" for codes 0, 1 and 3, "%.2f" otherwise);
// without a mapper the built-in linear mapper is current, which follows
// type, min and max. A given mapper that keeps a range (linear, log,
// function) and spans the description's range stays in step with it: SetMin
// and SetMax move each of its ends that was the description's, keeping its
// own rule and type (a borrowed one is copied first); ends set up apart, as
// for a reversed scale, stay. Copies own a clone of the source's converter;
// a source on its built-in mapper gives the copy its own built-in one, any
// other mapper is cloned. Nothing checks the range order.
class CParamInfo : public virtual IParamInfo
{
public:
    CParamInfo(int type = kParamReal, double min = 0.0, double max = 0.0, double defaultValue = 0.0,
               const char* name = nullptr, const char* unit = nullptr, const char* comment = nullptr,
               IParamValueToText* valueToText = nullptr, IParamPositionMapper* positionMapper = nullptr);
    CParamInfo(const CParamInfo& other);
    explicit CParamInfo(const IConstParamInfo& source);
    CParamInfo& operator=(const CParamInfo& other);
    ~CParamInfo() override;

    const char* GetName() const override { return m_name.get(); }
    const char* GetComment() const override { return m_comment.get(); }
    Core::IEventProvider& GetEventProvider() const override { return m_eventProvider; }
    int GetType() const override { return m_type; }
    const char* GetUnit() const override { return m_unit.get(); }
    IParamValueToText& GetValueToText() const override { return *m_valueToText; }
    IParamPositionMapper& GetPositionMapper() const override { return *m_positionMapper; }
    double GetMin() const override { return m_min; }
    double GetDefault() const override { return m_default; }
    double GetMax() const override { return m_max; }

    void SetName(const char* name) override;
    void SetComment(const char* comment) override;
    void SetType(int type) override;
    void SetUnit(const char* unit) override;
    void SetMin(double min) override;
    void SetDefault(double value) override;
    void SetMax(double max) override;
    // The current object passed again with another flag only changes the
    // flag. A null converter installs a default one of the description's own.
    void SetValueToText(IParamValueToText* valueToText, bool owned) override;
    void Copy(const IConstParamInfo& source) override;

    // A null mapper makes the built-in one current, as ResetPositionMapper.
    virtual void SetPositionMapper(IParamPositionMapper* positionMapper, bool owned);
    void ResetPositionMapper();
    bool UsesBuiltInPositionMapper() const { return m_positionMapper.Get() == &m_builtInMapper; }

private:
    using Text = detail::OwnedText;

    static IParamValueToText* CreateDefaultValueToText(int type);
    void CopyFields(const IConstParamInfo& source);
    void TakeMapperOf(const IConstParamInfo& source);
    void FollowRange(double oldMin, double oldMax);
    void Notify() { m_eventProvider.Notify(); }

    int m_type;
    Text m_name;
    Text m_unit;
    Text m_comment;
    double m_min;
    double m_max;
    double m_default;
    CLinearPositionMapper m_builtInMapper;
    Core::TOwnership<IParamValueToText> m_valueToText;
    Core::TOwnership<IParamPositionMapper> m_positionMapper;
    mutable Core::CEventProvider m_eventProvider;
};

} // namespace Morvo::DataModel::Objects
