/*
 * Presents a math constant as a parameter by evaluating it at each read.
 */
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"

#include "math/functions/CConstant.h"

namespace Morvo::DataModel::Objects
{

// For null, ownership is forced even if `owned` is false, because the 0.0 constant is created
// here.
CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned)
    : m_info(kParamReal, 0.0, 0.0, 0.0, "", "", ""),
      m_constant(constant ? constant : new Math::CConstant(0.0), constant ? owned : true)
{
}

CConstantToCaptureParamAdapter::~CConstantToCaptureParamAdapter() = default;

double CConstantToCaptureParamAdapter::GetValue() const
{
    return m_constant->GetValue();
}

} // namespace Morvo::DataModel::Objects
