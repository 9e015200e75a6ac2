#include "datamodel/objects/CCaptureSurface.h"

#include "datamodel/detail/CaptureFlag.h"
#include "math/functions/TBinaryFunction.h"

namespace Morvo::DataModel::Objects
{

CConstCaptureSurface::CConstCaptureSurface(const Math::IBinaryFunction* function, bool owned)
    : m_info("", ""),
      m_value(function ? function
                       : Math::TBinaryFunction<&Math::FunctionsLibrary::Average>::GetInstance()->Clone(),
              function ? owned : true)
{
}

CCaptureSurface::CCaptureSurface() : CConstCaptureSurface(nullptr, true) {}

void CCaptureSurface::SetValue(const Math::IBinaryFunction& function)
{
    // The clone is made before the held function goes, so the object's own
    // function may be passed back.
    m_value.Set(function.Clone(), true);
    m_valueChanged.Notify();
}

void CCaptureSurface::BeginCapture()
{
    DataModel::detail::OpenCapture(m_capturing, m_captureBegun);
}

void CCaptureSurface::EndCapture()
{
    DataModel::detail::CloseCapture(m_capturing, m_captureEnded);
}

} // namespace Morvo::DataModel::Objects
