#pragma once

#include <cstdint>

namespace Morvo::Serialization
{

class IDeSerialize;

// One typed value without a name; getters fail, writing nothing, when the
// value is of another kind.
class IConstDataHolder
{
public:
    virtual bool GetObject(IDeSerialize& target) const = 0;
    virtual bool GetNewData(char*& data, int& count) const = 0;
    virtual bool GetNewData(char*& data, unsigned int& count) const = 0;
    virtual bool GetNewString(char*& text) const = 0;
    virtual bool GetDouble(double& value) const = 0;
    virtual bool GetFloat(float& value) const = 0;
    virtual bool GetInt64(int64_t& value) const = 0;
    virtual bool GetInt(int& value) const = 0;
    virtual bool GetBool(bool& value) const = 0;
    virtual ~IConstDataHolder() = default;
};

} // namespace Morvo::Serialization
