#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IHostApplication.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Morvo::Audio::VST3Host
{

// Named values of a message that plug-ins create through the host
// application. A get with the wrong kind or a missing name answers
// kResultFalse and leaves the out value alone.
class HostAttributeList : public TVST3Object<ABI::IAttributeList>
{
public:
    HostAttributeList() = default;

    ABI::tresult setInt(AttrID id, ABI::int64 value) override;
    ABI::tresult getInt(AttrID id, ABI::int64& value) override;
    ABI::tresult setFloat(AttrID id, double value) override;
    ABI::tresult getFloat(AttrID id, double& value) override;
    ABI::tresult setString(AttrID id, const ABI::TChar* text) override;
    ABI::tresult getString(AttrID id, ABI::TChar* text, ABI::uint32 sizeInBytes) override;
    ABI::tresult setBinary(AttrID id, const void* data, ABI::uint32 sizeInBytes) override;
    ABI::tresult getBinary(AttrID id, const void*& data, ABI::uint32& sizeInBytes) override;

protected:
    ~HostAttributeList() override = default;

private:
    using Value = std::variant<ABI::int64, double, std::u16string, std::vector<char>>;

    template <class T>
    const T* Find(AttrID id) const;
    ABI::tresult Set(AttrID id, Value value);

    std::map<std::string, Value, std::less<>> m_values;
};

} // namespace Morvo::Audio::VST3Host
