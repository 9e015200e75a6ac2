#pragma once

#include "core/strings/CCharString.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TMultipleCaptureObjectLink.h"

namespace Morvo::DataModel::Objects
{

// Writes into every target, the changed source included, the sources' texts
// joined with a separator (empty at construction) ("STRING_MULTI_LINK").
class CMultipleCaptureStringLink : public TMultipleCaptureObjectLink<IConstCaptureString, ICaptureString>
{
public:
    CMultipleCaptureStringLink() = default;

    // Null counts as ""; re-runs (when enabled) only on a change.
    void SetSeparator(const char* separator);
    const char* GetSeparator() const { return m_separator.GetString(); }

protected:
    void Update(IConstCaptureString* changed) override;

private:
    Core::CCharString m_separator;
};

} // namespace Morvo::DataModel::Objects
