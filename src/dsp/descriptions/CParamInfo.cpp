#include "dsp/descriptions/CParamInfo.h"

#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/descriptions/CPositionMapperRange.h"

namespace Morvo::DataModel::Objects
{

using detail::CopyText;

namespace
{
bool Differs(double stored, double value)
{
    return stored != value || value != value;
}
} // namespace

IParamValueToText* CParamInfo::CreateDefaultValueToText(int type)
{
    const bool whole = type == kParamBoolean || type == kParamInteger || type == kParamTrigger;
    return new CParamValueToText(whole ? "%.0f" : "%.2f", false, "{value}");
}

CParamInfo::CParamInfo(int type, double min, double max, double defaultValue, const char* name, const char* unit,
                       const char* comment, IParamValueToText* valueToText, IParamPositionMapper* positionMapper)
    : m_type(type),
      m_name(CopyText(name)),
      m_unit(CopyText(unit)),
      m_comment(CopyText(comment)),
      m_min(min),
      m_max(max),
      m_default(defaultValue),
      m_builtInMapper(type, min, max),
      m_valueToText(valueToText ? valueToText : CreateDefaultValueToText(type), true),
      m_positionMapper(positionMapper ? positionMapper : &m_builtInMapper, positionMapper != nullptr)
{
}

// The built-in mapper always follows type, min and max, so building it from
// them copies its state.
CParamInfo::CParamInfo(const CParamInfo& other) : CParamInfo(static_cast<const IConstParamInfo&>(other)) {}

CParamInfo::CParamInfo(const IConstParamInfo& source)
    : m_type(source.GetType()),
      m_name(CopyText(source.GetName())),
      m_unit(CopyText(source.GetUnit())),
      m_comment(CopyText(source.GetComment())),
      m_min(source.GetMin()),
      m_max(source.GetMax()),
      m_default(source.GetDefault()),
      m_builtInMapper(m_type, m_min, m_max),
      m_valueToText(source.GetValueToText().Clone(), true),
      m_positionMapper(&m_builtInMapper, false)
{
    TakeMapperOf(source);
}

CParamInfo& CParamInfo::operator=(const CParamInfo& other)
{
    Copy(other);
    return *this;
}

CParamInfo::~CParamInfo() = default;

void CParamInfo::SetName(const char* name)
{
    // The copy is taken before the old text goes: the stored text itself may
    // be passed back.
    m_name = CopyText(name);
    Notify();
}

void CParamInfo::SetComment(const char* comment)
{
    m_comment = CopyText(comment);
    Notify();
}

void CParamInfo::SetUnit(const char* unit)
{
    m_unit = CopyText(unit);
    Notify();
}

void CParamInfo::SetType(int type)
{
    if (m_type == type)
        return;
    m_type = type;
    m_builtInMapper.SetType(type);
    Notify();
}

void CParamInfo::SetMin(double min)
{
    if (!Differs(m_min, min))
        return;
    const double oldMin = m_min;
    m_min = min;
    m_builtInMapper.SetMin(min);
    FollowRange(oldMin, m_max);
    Notify();
}

void CParamInfo::SetMax(double max)
{
    if (!Differs(m_max, max))
        return;
    const double oldMax = m_max;
    m_max = max;
    m_builtInMapper.SetMax(max);
    FollowRange(m_min, oldMax);
    Notify();
}

void CParamInfo::SetDefault(double value)
{
    if (!Differs(m_default, value))
        return;
    m_default = value;
    Notify();
}

void CParamInfo::SetValueToText(IParamValueToText* valueToText, bool owned)
{
    if (valueToText)
        m_valueToText.Set(valueToText, owned);
    else
        m_valueToText.Set(CreateDefaultValueToText(m_type), true);
    Notify();
}

void CParamInfo::SetPositionMapper(IParamPositionMapper* positionMapper, bool owned)
{
    if (positionMapper && positionMapper != &m_builtInMapper)
        m_positionMapper.Set(positionMapper, owned);
    else
        m_positionMapper.Set(&m_builtInMapper, false);
    Notify();
}

void CParamInfo::ResetPositionMapper()
{
    m_positionMapper.Set(&m_builtInMapper, false);
    Notify();
}

void CParamInfo::CopyFields(const IConstParamInfo& source)
{
    m_comment = CopyText(source.GetComment());
    m_default = source.GetDefault();
    m_max = source.GetMax();
    m_builtInMapper.SetMax(m_max);
    m_min = source.GetMin();
    m_builtInMapper.SetMin(m_min);
    m_name = CopyText(source.GetName());
    m_type = source.GetType();
    m_builtInMapper.SetType(m_type);
    m_unit = CopyText(source.GetUnit());
    // Cloned before the holder lets the old object go: the source may be
    // this description.
    IParamValueToText* valueToText = source.GetValueToText().Clone();
    m_valueToText.Set(valueToText, true);
    TakeMapperOf(source);
}

void CParamInfo::TakeMapperOf(const IConstParamInfo& source)
{
    // A source on its built-in mapper maps by its range alone: the copy's
    // own built-in mapper does the same and follows later range changes.
    const auto* description = dynamic_cast<const CParamInfo*>(&source);
    if (description && description->UsesBuiltInPositionMapper())
        m_positionMapper.Set(&m_builtInMapper, false);
    else if (&source.GetPositionMapper() != m_positionMapper.Get())
        m_positionMapper.Set(source.GetPositionMapper().Clone(), true);
}

void CParamInfo::FollowRange(double oldMin, double oldMax)
{
    if (UsesBuiltInPositionMapper())
        return;
    // A given mapper whose end was the description's keeps that end in step;
    // one set up over other ends (a reversed scale) keeps them.
    auto* ranged = dynamic_cast<CPositionMapperRange*>(m_positionMapper.Get());
    if (!ranged)
        return;
    const bool minInStep = !Differs(ranged->GetMin(), oldMin) && Differs(oldMin, m_min);
    const bool maxInStep = !Differs(ranged->GetMax(), oldMax) && Differs(oldMax, m_max);
    if (!minInStep && !maxInStep)
        return;
    // A borrowed mapper is not ours to change: the description takes a copy.
    if (!m_positionMapper.IsOwned())
    {
        m_positionMapper.Set(ranged->Clone(), true);
        ranged = dynamic_cast<CPositionMapperRange*>(m_positionMapper.Get());
    }
    if (minInStep)
        ranged->SetMin(m_min);
    if (maxInStep)
        ranged->SetMax(m_max);
}
void CParamInfo::Copy(const IConstParamInfo& source)
{
    CopyFields(source);
    Notify();
}

} // namespace Morvo::DataModel::Objects
