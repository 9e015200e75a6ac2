#pragma once

#include "rtaskit/CEffectMIDIOtherBufferedNode.h"
#include "rtaskit/CEffectMIDIRTASBufferedOutputNode.h"
#include "rtaskit/CEffectProcessMIDI.h"
#include "rtaskit/CEffectProcessRTAS.h"
#include "rtaskit/CPluginControl.h"
#include "rtaskit/CTransportAccessor.h"

#include <functional>
#include <memory>
#include <vector>

namespace KitTest
{

inline constexpr RTASKit::FourCC kBypassId = RTASKit::MakeFourCC('b', 'y', 'p', 's');
inline constexpr RTASKit::FourCC kGainId = RTASKit::MakeFourCC('g', 'a', 'i', 'n');
inline constexpr RTASKit::FourCC kDriveId = RTASKit::MakeFourCC('d', 'r', 'i', 'v');
inline constexpr RTASKit::FourCC kMeterId = RTASKit::MakeFourCC('m', 't', 'r', ' ');
inline constexpr RTASKit::FourCC kStateChunkId = RTASKit::MakeFourCC('t', 's', 't', 'c');

// A plain control: values are host values, its slot-3 calls are counted.
class CTestControl : public RTASKit::CPluginControl
{
public:
    explicit CTestControl(RTASKit::FourCC id) : m_id(id) {}
    RTASKit::FourCC GetID() const override { return m_id; }
    void SetControlValueFromHost(int32_t L) override
    {
        ++fromHostCalls;
        lastFromHost = L;
    }

    int fromHostCalls = 0;
    int32_t lastFromHost = 0;

private:
    RTASKit::FourCC m_id;
};

// The test process: controls 1 bypass (master bypass), 2 gain, 3 drive and
// 4 meter (kept out of the controls chunk); MIDI nodes when the host has
// MIDI; one auxiliary stem on request. Render runs the test's hook if set,
// else the kit's base render.
class CTestProcess : public RTASKit::CEffectProcessMIDI, public RTASKit::CEffectProcessRTAS
{
public:
    CTestProcess();
    ~CTestProcess() override;

    void CreateControls() override;
    int32_t SetChunk(RTASKit::FourCC id, const RTASKit::SChunkHeader* chunk) override;
    int32_t CompareChunk(const RTASKit::SChunkHeader* chunk, bool* equal) override;
    int32_t GetChunkSize(RTASKit::FourCC id, uint32_t* size) override;
    int32_t GetChunk(RTASKit::FourCC id, RTASKit::SChunkHeader* chunk) override;
    void RenderAudio(float** inputs, float** outputs, int32_t n) override;
    // A 400 x 300 view when the options asked for one.
    RTASKit::CPlugInView* CreateCustomView() override;

    CTestControl& Gain() const { return static_cast<CTestControl&>(*GetControl(2)); }

    std::unique_ptr<RTASKit::CEffectMIDIOtherBufferedNode> midiIn;
    std::unique_ptr<RTASKit::CEffectMIDIRTASBufferedOutputNode> midiOut;
    std::unique_ptr<RTASKit::CTransportAccessor> transport;
    std::vector<RTASKit::SMIDIPacket> packets;
    std::function<void(CTestProcess&, float**, float**, int32_t)> render;
    int chunkCalls = 0;

private:
    bool m_withView;
};

// What the next created process adds, and the process created last.
struct SPlugInOptions
{
    bool auxStem = false;
    bool view = false;
};
SPlugInOptions& NextOptions();
CTestProcess* LastProcess();

} // namespace KitTest
