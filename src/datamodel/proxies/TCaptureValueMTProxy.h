#pragma once

#include "datamodel/proxies/TConstCaptureValueMTProxy.h"

namespace Morvo::DataModel
{

// The read-write scalar mirror. SetValue stores the value as delivered,
// sends it to the source and waits, then fires value-changed when the value
// was new to the proxy; a value that the source alters (a parameter clamps
// it) comes back as a second event. BeginCapture and EndCapture reach the
// source the same way and fire on a transition of the delivered flag. The
// source's own echo of any of these finds nothing to post.
template <class TICaptureObject, class TIConstCaptureObject, class Info, class T, class ValueHolder>
class TCaptureValueMTProxy : public TConstCaptureValueMTProxy<TIConstCaptureObject, Info, T, ValueHolder>,
                             public virtual TICaptureObjectProxy<TIConstCaptureObject, TICaptureObject>
{
    using Base = TConstCaptureValueMTProxy<TIConstCaptureObject, Info, T, ValueHolder>;

public:
    TCaptureValueMTProxy(TICaptureObject* source, System::IThreadInvoker* destination,
                         System::IThreadInvoker* sourceInvoker)
        : Base(source, destination, sourceInvoker), m_writableSource(source)
    {
    }

    // A null text is sent as null and stored as "".
    void SetValue(T value) override { this->WriteValue(m_writableSource, value); }
    void BeginCapture() override { this->WriteCapture(m_writableSource, true); }
    void EndCapture() override { this->WriteCapture(m_writableSource, false); }

private:
    TICaptureObject* m_writableSource;
};

} // namespace Morvo::DataModel
