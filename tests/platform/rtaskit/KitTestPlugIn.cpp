/*
 * Implements the small plug-in that the tests load: a group with two effect types, both of which
 * create the same test process. The constructor records the new process and copies the view
 * option, and CreateControls then adds the controls, the state chunk and the MIDI nodes. The chunk
 * overrides answer for the plug-in's own chunk and leave the others to the base class.
 */
#include "KitTestPlugIn.h"

#include "rtaskit/CEffectTypeRTAS.h"
#include "rtaskit/CPlugInView.h"
#include "rtaskit/CPluginControl_OnOff.h"
#include "rtaskit/CProcessGroup.h"

#include <cstring>

namespace KitTest
{

namespace
{

CTestProcess* g_last = nullptr;
constexpr uint32_t kStateChunkSize = RTK_CHUNK_HEADER_SIZE + 4;

RTASKit::CEffectProcess* NewTestProcess()
{
    return new CTestProcess;
}

class CTestGroup : public RTASKit::CEffectGroupMIDI
{
public:
    CTestGroup()
    {
        SetMaker("Test Maker", RTASKit::MakeFourCC('t', 'm', 'k', 'r'));
        SetProductNames("Test Product\nTest\nT", 1);
    }

    void CreateEffectTypes() override
    {
        // The two types differ in id and stem number and share the factory, so either one creates
        // a CTestProcess.
        const auto add = [this](RTASKit::FourCC id, int32_t stem) {
            auto* type = new RTASKit::CEffectTypeRTAS(id, RTASKit::MakeFourCC('t', 'e', 's', 't'), 64, 1);
            type->SetProductNames("Test Product\nTest");
            type->SetTypeValue(6);
            type->SetProcessFactory(NewTestProcess);
            type->SetStemFormats(stem, stem, 0);
            type->AddProperty(5);
            AddEffectType(type);
        };
        add(RTASKit::MakeFourCC('0', '0', '0', '0'), 0);
        add(RTASKit::MakeFourCC('0', '0', '1', '0'), 1);
    }
};

} // namespace

SPlugInOptions& NextOptions()
{
    static SPlugInOptions options;
    return options;
}

CTestProcess* LastProcess()
{
    return g_last;
}

// The packet buffer gets its full size here because CreateControls hands its address to the input
// node. Resizing it later would leave the node with a stale pointer. The view option is copied, so
// resetting the options afterwards does not change this process.
CTestProcess::CTestProcess() : packets(RTK_MIDI_READ_PACKETS), m_withView(NextOptions().view)
{
    g_last = this;
}

CTestProcess::~CTestProcess()
{
    // The nodes were built on the MIDI process, so they are unregistered and then released while
    // it still exists. If a test has already torn MIDI down, the call answers an error and the
    // member pointers free the nodes instead.
    if (GetMIDIProcess() && TearDownMIDI() == RTK_OK) {
        midiIn.reset();
        midiOut.reset();
    }
    // A newer process may have been recorded meanwhile, and its pointer must stay.
    if (g_last == this)
        g_last = nullptr;
}

// The order of the AddControl calls sets the control numbers, from 1 upwards. The tests use these
// numbers directly, and Gain() casts control 2 without a check, so a new control belongs at the
// end.
void CTestProcess::CreateControls()
{
    AddControl(new RTASKit::CPluginControl_OnOff(kBypassId, "Master Bypass\nBypass\nByp", false, true, nullptr,
                                                 nullptr));
    SetMasterBypassControl(1);
    AddControl(new CTestControl(kGainId));
    AddControl(new CTestControl(kDriveId));
    AddControl(new CTestControl(kMeterId));
    ExcludeFromControlsChunk(kMeterId);
    DefineChunk(kStateChunkId, "Test State", -152);
    if (NextOptions().auxStem) {
        RTASKit::CAOSInfo stem;
        stem.stem = 1;
        std::strcpy(stem.name, "Aux");
        AddAuxOutputStem(stem);
    }
    // When MIDI is refused, the nodes and the transport stay null.
    if (InitMIDI() == RTK_OK) {
        midiIn = std::make_unique<RTASKit::CEffectMIDIOtherBufferedNode>(GetMIDIProcess(), "Test", 8192,
                                                                          packets.data());
        // A node that cannot register is dropped, so a null pointer tells a test that this
        // direction was refused, independently of the other.
        if (midiIn->Register(0xFFFF, 1) != RTK_OK)
            midiIn.reset();
        midiOut = std::make_unique<RTASKit::CEffectMIDIRTASBufferedOutputNode>(GetMIDIProcess(), "Test Out");
        if (midiOut->Register(0xFFFF) != RTK_OK)
            midiOut.reset();
        transport = std::make_unique<RTASKit::CTransportAccessor>(GetMIDIProcess());
    }
}

int32_t CTestProcess::SetChunk(RTASKit::FourCC id, const RTASKit::SChunkHeader* chunk)
{
    // Counted before the base class judges the chunk, so a failing call counts too.
    ++chunkCalls;
    return CEffectProcess::SetChunk(id, chunk);
}

int32_t CTestProcess::CompareChunk(const RTASKit::SChunkHeader* chunk, bool* equal)
{
    ++chunkCalls;
    return CEffectProcess::CompareChunk(chunk, equal);
}

int32_t CTestProcess::GetChunkSize(RTASKit::FourCC id, uint32_t* size)
{
    if (id != kStateChunkId)
        return CEffectProcess::GetChunkSize(id, size);
    *size = kStateChunkSize;
    return RTK_OK;
}

// Writes past its size when the capacity is short unless it checks: this
// one honours the capacity, as a plug-in must.
int32_t CTestProcess::GetChunk(RTASKit::FourCC id, RTASKit::SChunkHeader* chunk)
{
    if (id != kStateChunkId)
        return CEffectProcess::GetChunk(id, chunk);
    // On entry the size field holds the caller's capacity, so it must be read before it is
    // overwritten with the size needed. When the capacity is short, the data is left alone and the
    // result is still RTK_OK; the larger size in the header is what shows the overflow.
    const uint32_t capacity = chunk->GetSize();
    chunk->SetSize(kStateChunkSize);
    if (capacity >= kStateChunkSize)
        std::memcpy(chunk->Data(), "test", 4);
    return RTK_OK;
}

void CTestProcess::RenderAudio(float** inputs, float** outputs, int32_t n)
{
    if (render)
        render(*this, inputs, outputs, n);
    else
        CEffectProcessRTAS::RenderAudio(inputs, outputs, n);
}

RTASKit::CPlugInView* CTestProcess::CreateCustomView()
{
    if (!m_withView)
        return nullptr;
    auto* view = new RTASKit::CCustomView;
    view->SetSize({0, 0, 300, 400});
    return view;
}

} // namespace KitTest

RTASKit::CProcessGroup* RTASKit::CreateProcessGroup()
{
    return new KitTest::CTestGroup;
}
