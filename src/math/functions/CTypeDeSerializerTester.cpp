/*
 * Records a stream's mode and, when that is incremental, which of two keys it holds, leaving the
 * results in flags.
 */
#include "math/functions/CTypeDeSerializerTester.h"

#include "core/serialization/IReadDataStream.h"

namespace Morvo::Math
{

bool CTypeDeSerializerTester::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    m_incremental = stream.IsIncremental();
    m_tested = true;
    if (m_incremental)
    {
        m_nullFound = stream.ReadBool("isNull", m_nullValue);
        // Only the key's presence is kept; starting from null keeps delete[] harmless when the
        // read sets nothing.
        char* type = nullptr;
        m_typeFound = stream.ReadNewString("type", type);
        delete[] type;
    }
    return true;
}

} // namespace Morvo::Math
