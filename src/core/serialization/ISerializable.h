/*
 * Joins writing and reading; the virtual bases stay single in classes that combine several such
 * interfaces.
 */
#pragma once

#include "core/serialization/IDeSerialize.h"
#include "core/serialization/ISerialize.h"

namespace Morvo::Serialization
{

class ISerializable : public virtual ISerialize, public virtual IDeSerialize
{
};

} // namespace Morvo::Serialization
