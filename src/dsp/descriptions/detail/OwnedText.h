#pragma once

#include <cstring>
#include <memory>

namespace Morvo::DataModel::Objects::detail
{

// A heap copy of a C string that may be absent (null).
using OwnedText = std::unique_ptr<char[]>;

// The copy is made before the caller replaces its old text, so a record's
// own text may be passed back to its setter.
inline OwnedText CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    OwnedText copy(new char[size]);
    std::memcpy(copy.get(), text, size);
    return copy;
}

} // namespace Morvo::DataModel::Objects::detail
