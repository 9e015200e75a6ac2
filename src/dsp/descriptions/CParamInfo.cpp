#include "dsp/descriptions/CParamInfo.h"

#include "dsp/descriptions/CParamValueToText.h"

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
      m_positionMapper(source.GetPositionMapper().Clone(), true)
{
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
    m_min = min;
    m_builtInMapper.SetMin(min);
    Notify();
}

void CParamInfo::SetMax(double max)
{
    if (!Differs(m_max, max))
        return;
    m_max = max;
    m_builtInMapper.SetMax(max);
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
    // Cloned before the holders let the old objects go: the source may be
    // this description.
    IParamValueToText* valueToText = source.GetValueToText().Clone();
    IParamPositionMapper* positionMapper = source.GetPositionMapper().Clone();
    m_valueToText.Set(valueToText, true);
    m_positionMapper.Set(positionMapper, true);
}

void CParamInfo::Copy(const IConstParamInfo& source)
{
    CopyFields(source);
    Notify();
}

} // namespace Morvo::DataModel::Objects
