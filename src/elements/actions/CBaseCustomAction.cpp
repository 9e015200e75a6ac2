/*
 * Shared helpers of the built-in actions: optional logging, attribute text with a fallback,
 * conversion of a value to an index, and a bracketed parameter write.
 */
#include "elements/actions/CBaseCustomAction.h"

#include "core/log/IMessageLog.h"

namespace Morvo::AppEngine
{

void CBaseCustomAction::LogError(const char* text) const
{
    if (m_log)
        m_log->Log(Core::IMessageLog::kError, text, 0);
}

void CBaseCustomAction::LogWarning(const char* text) const
{
    if (m_log)
        m_log->Log(Core::IMessageLog::kWarning, text, 0);
}

Core::CCharString ReadActionText(const Containers::IConstNamedAttributes& attributes, const char* name,
                                 const char* fallback)
{
    const char* value = attributes.GetValue(name);
    return Core::CCharString(value ? value : fallback);
}

int ToIndex(double value)
{
    // NaN fails both comparisons.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return -1;
    // The range check has to come first, since converting an out-of-range double to int is
    // undefined. Here 2.9 becomes 2 and -0.5 becomes 0.
    return static_cast<int>(value);
}

void SetInGesture(DataModel::ICaptureParam* param, double value)
{
    if (!param)
        return;
    param->BeginCapture();
    param->SetValue(value);
    param->EndCapture();
}

} // namespace Morvo::AppEngine
