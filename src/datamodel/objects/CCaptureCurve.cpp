#include "datamodel/objects/CCaptureCurve.h"

#include "datamodel/detail/CaptureFlag.h"
#include "math/functions/TFunction.h"

namespace Morvo::DataModel::Objects
{

CConstCaptureCurve::CConstCaptureCurve(const Math::IFunction* function, bool owned)
    : m_info("", ""),
      m_value(function ? function
                       : Math::TFunction<&Math::FunctionsLibrary::Identity>::GetInstance()->Clone(),
              function ? owned : true)
{
}

CCaptureCurve::CCaptureCurve() : CConstCaptureCurve(nullptr, true) {}

void CCaptureCurve::SetValue(const Math::IFunction& function)
{
    // The clone is made before the held function goes, so the object's own
    // function may be passed back.
    m_value.Set(function.Clone(), true);
    m_valueChanged.Notify();
}

void CCaptureCurve::BeginCapture()
{
    DataModel::detail::OpenCapture(m_capturing, m_captureBegun);
}

void CCaptureCurve::EndCapture()
{
    DataModel::detail::CloseCapture(m_capturing, m_captureEnded);
}

} // namespace Morvo::DataModel::Objects
