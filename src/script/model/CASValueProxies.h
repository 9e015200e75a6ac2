/*
 * Wraps data model interfaces as script proxies that can outlive the objects behind them. A proxy
 * holds a plain pointer it does not own; Disconnect clears it, and from then on the getters return
 * null after raising the script error, so callers must test what they get. A writable proxy is a
 * read-only proxy with a second pointer, which lets code written for the read-only type take
 * either.
 */
#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/IConstAction.h"
#include "script/model/CASProxyBase.h"

namespace Morvo::AppEngineAngelScript
{

// A proxy over a read interface: read-only values and actions.
template <class Read>
class TASConstProxy : public CASProxyBase
{
public:
    TASConstProxy(int typeCode, CASProxyGroup& group, Read* read)
        : CASProxyBase(typeCode, group), m_read(read)
    {
    }
    void Disconnect() override { m_read = nullptr; }
    // Null, with "Dead object access" raised, once disconnected.
    Read* GetRead() const
    {
        if (!m_read)
            RaiseDeadObjectAccess();
        return m_read;
    }

private:
    Read* m_read;
};

// A writable value: read through its read side, written through the other.
template <class Read, class Write>
class TASValueProxy : public TASConstProxy<Read>
{
public:
    // Write must convert implicitly to Read, as the same pointer is handed to the base for
    // reading.
    TASValueProxy(int typeCode, CASProxyGroup& group, Write* write)
        : TASConstProxy<Read>(typeCode, group, write), m_write(write)
    {
    }
    void Disconnect() override
    {
        // Both pointers lead to the same object, so they are cleared together; one left over would
        // still reach it after the disconnect.
        TASConstProxy<Read>::Disconnect();
        m_write = nullptr;
    }
    Write* GetWrite() const
    {
        if (!m_write)
            RaiseDeadObjectAccess();
        return m_write;
    }

private:
    Write* m_write;
};

using CASConstCaptureParamProxy = TASConstProxy<DataModel::IConstCaptureParam>;
using CASCaptureParamProxy = TASValueProxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>;
using CASConstCaptureStringProxy = TASConstProxy<DataModel::IConstCaptureString>;
using CASCaptureStringProxy = TASValueProxy<DataModel::IConstCaptureString, DataModel::ICaptureString>;
using CASConstCaptureCurveProxy = TASConstProxy<DataModel::IConstCaptureCurve>;
using CASCaptureCurveProxy = TASValueProxy<DataModel::IConstCaptureCurve, DataModel::ICaptureCurve>;
using CASConstCaptureSurfaceProxy = TASConstProxy<DataModel::IConstCaptureSurface>;
using CASCaptureSurfaceProxy = TASValueProxy<DataModel::IConstCaptureSurface, DataModel::ICaptureSurface>;
using CASConstActionProxy = TASConstProxy<DataModel::IConstAction>;

} // namespace Morvo::AppEngineAngelScript
