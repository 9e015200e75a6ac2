#pragma once

#include "datamodel/links/TBaseCaptureObjectLink.h"

namespace Morvo::DataModel
{

// The link that copies the source's value into the target unchanged. Nothing
// is compared: the target's own SetValue decides whether its value changed
// (and takes its own copy of a text, curve, surface or property value).
template <class TSource, class TTarget>
class TCaptureObjectLink : public TBaseCaptureObjectLink<TSource, TTarget>
{
public:
    TCaptureObjectLink(TSource* source, TTarget* target) : TBaseCaptureObjectLink<TSource, TTarget>(source, target)
    {
    }

protected:
    void Update() override
    {
        TSource* source = this->GetSource();
        TTarget* target = this->GetTarget();
        if (source && target)
            target->SetValue(source->GetValue());
    }
};

} // namespace Morvo::DataModel
