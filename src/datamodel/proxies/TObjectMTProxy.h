#pragma once

#include "datamodel/proxies/TConstObjectMTProxy.h"

namespace Morvo::DataModel
{

// The read-write object mirror. SetValue keeps a clone as delivered, sends
// the caller's object to the source and waits; it fires nothing itself:
// the source's change comes back through the update command and fires
// then. BeginCapture and EndCapture work as in the scalar proxies.
template <class TICaptureObject, class TIConstCaptureObject, class Info, class TObject>
class TObjectMTProxy : public TConstObjectMTProxy<TIConstCaptureObject, Info, TObject>,
                       public virtual TICaptureObjectProxy<TIConstCaptureObject, TICaptureObject>
{
    using Base = TConstObjectMTProxy<TIConstCaptureObject, Info, TObject>;

public:
    TObjectMTProxy(TICaptureObject* source, System::IThreadInvoker* destination,
                   System::IThreadInvoker* sourceInvoker)
        : Base(source, destination, sourceInvoker), m_writableSource(source)
    {
    }

    // The proxy's own value may be passed back.
    void SetValue(const TObject& value) override { this->WriteValue(m_writableSource, value); }
    void BeginCapture() override { this->WriteCapture(m_writableSource, true); }
    void EndCapture() override { this->WriteCapture(m_writableSource, false); }

private:
    TICaptureObject* m_writableSource;
};

} // namespace Morvo::DataModel
