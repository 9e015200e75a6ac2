#pragma once

#include "controls/controllers/CBaseStringViewer.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// A string viewer that the skin re-binds to its string.
class CStringViewer : public CBaseStringViewer,
                      public virtual Core::TIConnect<IConstCaptureString>
{
public:
    explicit CStringViewer(IConstCaptureString& string)
        : CBaseStringViewer(string)
    {
    }

    void Connect(IConstCaptureString& string) override { SetString(&string); }
};

} // namespace Morvo::DataModel::Controls
