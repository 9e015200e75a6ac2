#pragma once

#include "rtaskit/CProcess.h"

namespace RTASKit
{

// The hooks a plug-in overrides; each base answers the kit's own behaviour.
// Chunk and view calls come from the host's main thread; SetControlValue
// from any thread.
class CEffectProcess : public virtual CProcess
{
public:
    // Takes over the host's configuration, runs CreateControls, freezes the
    // control table and marks the process initialised. An override calls it
    // first. Non-zero refuses the instance.
    virtual int32_t Initialize();
    // Adds the controls; the base adds none.
    virtual void CreateControls();
    // Base: {0, 0, 0, 0} with RTK_ERR_NO_VIEW.
    virtual int32_t GetViewRect(SRect16* rect);
    virtual void SetViewPort(Port port);
    virtual void SetSampleRate(double rate);
    virtual int32_t ReservedQuery();
    // Base: the control-settings chunk; other ids RTK_ERR_UNKNOWN_CHUNK.
    virtual int32_t GetChunkSize(FourCC id, uint32_t* size);
    // On entry the header's size field holds the capacity of the buffer. A
    // chunk that does not fit writes back only its size.
    virtual int32_t GetChunk(FourCC id, SChunkHeader* chunk);
    // Base: applies the control-settings chunk; other ids answer 0. The
    // chunk is followed by one NUL the kit adds.
    virtual int32_t SetChunk(FourCC id, const SChunkHeader* chunk);
    // Base: the control-settings chunk against the current values; other ids
    // are equal, so the plug-in's own test decides.
    virtual int32_t CompareChunk(const SChunkHeader* chunk, bool* equal);
    // Base: 0 samples.
    virtual int32_t GetLatency(int32_t* samples);
    // Stores the value and tells the control; unless the host itself made
    // the call, the host hears a set.
    virtual int32_t SetControlValue(int32_t number, int32_t L);
    // Base: null (no generic editor). The caller owns the view.
    virtual CPlugInView* CreateCustomView();
    // Base: RTK_ERR_NO_RESOURCE.
    virtual int32_t GetResource(FourCC type, const void** data, uint32_t* bytes);

    // The port the host gave the view, 0 for none.
    Port GetViewPort() const { return m_port; }

protected:
    CEffectProcess();

private:
    uint32_t ControlsChunkSize() const;

    Port m_port = 0;
};

} // namespace RTASKit
