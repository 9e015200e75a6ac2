#pragma once

#include "datamodel/CaptureInterfaces.h"

namespace Morvo::AppEngine
{

// The byte length of a string capture object's current text, as a getter
// the ".length" wrapper reads. Borrows the string.
class CStringLength
{
public:
    explicit CStringLength(const DataModel::IConstCaptureString* string) : m_string(string) {}

    // 0 for a null text.
    int GetLength() const;

private:
    const DataModel::IConstCaptureString* m_string;
};

} // namespace Morvo::AppEngine
