/*
 * Passes name and comment to the base description and keeps the icon, with its owned flag, in one
 * holder.
 */
#include "datamodel/binding/CActionInfo.h"

namespace Morvo::DataModel::Objects
{

CActionInfo::CActionInfo(const char* name, const char* comment, const Graphics::I2DGraphics* icon, bool owned)
    : CObjectInfo(name, comment), m_icon(icon, owned)
{
}

void CActionInfo::SetIcon(const Graphics::I2DGraphics* icon, bool owned)
{
    m_icon.Set(icon, owned);
}

} // namespace Morvo::DataModel::Objects
