/*
 * Adds setters to the typed value that IConstDataHolder reads, so one object can be filled and
 * queried. Virtual inheritance keeps a single IConstDataHolder base in classes that reach it by
 * several paths.
 */
#pragma once

#include "core/serialization/IConstDataHolder.h"

namespace Morvo::Serialization
{

class ISerialize;

// Setters replace the held value, of whatever kind.
class IDataHolder : public virtual IConstDataHolder
{
public:
    virtual bool SetObject(const ISerialize& object) = 0;
    virtual bool SetData(const void* data, const int& count) = 0;
    virtual bool SetString(const char* text) = 0;
    virtual bool SetDouble(const double& value) = 0;
    virtual bool SetFloat(const float& value) = 0;
    virtual bool SetInt64(const int64_t& value) = 0;
    virtual bool SetInt(const int& value) = 0;
    virtual bool SetBool(const bool& value) = 0;
};

} // namespace Morvo::Serialization
