#pragma once

#include "core/containers/TDynamicCollection.h"
#include "dsp/descriptions/CObjectInfo.h"
#include "dsp/io/CBusInfo.h"
#include "dsp/io/CInputInfo.h"
#include "dsp/io/COutputInfo.h"
#include "dsp/io/IIOConfiguration.h"

#include <type_traits>

namespace Morvo::Audio::DSP
{

// A channel layout record owning its four lists. Constructors that assign
// first channel indices lay the buses of a side one after another (bus 0 at
// 0, each further bus at the sum of the counts before it).
class CIOConfiguration : public DataModel::CObjectInfo, public virtual IIOConfiguration
{
public:
    template <class C, class I>
    using Records = CoreUtilities::TDynamicCollection<C, I, Containers::IConstVector<I>>;
    using Inputs = Records<CInputInfo, IInputInfo>;
    using Outputs = Records<COutputInfo, IOutputInfo>;
    using Buses = Records<CBusInfo, IBusInfo>;

    // Channel counts with optional records (names and comments are copied);
    // a side with channels gets one bus of them all, "Input" or "Output".
    explicit CIOConfiguration(int inputsCount = 0, int outputsCount = 0, const char* name = nullptr,
                              const CInputInfo* inputs = nullptr, const COutputInfo* outputs = nullptr);
    // Buses only: each side has as many channels as its buses hold.
    CIOConfiguration(int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses,
                     const CBusInfo* outputBuses, const char* name);
    // Channels and buses given apart; a side with channels and no bus gets
    // the single "Input" or "Output" bus.
    CIOConfiguration(int inputsCount, int outputsCount, const char* name, const CInputInfo* inputs,
                     const COutputInfo* outputs, int inputBusesCount, int outputBusesCount,
                     const CBusInfo* inputBuses, const CBusInfo* outputBuses);
    // Every record as it stands; nothing is recomputed.
    explicit CIOConfiguration(const IIOConfiguration& source);
    CIOConfiguration(const CIOConfiguration& other);
    CIOConfiguration& operator=(const CIOConfiguration& other);

    const Containers::IConstVector<IInputInfo>& GetInputs() const override { return m_inputs; }
    const Containers::IConstVector<IOutputInfo>& GetOutputs() const override { return m_outputs; }
    const Containers::IConstVector<IBusInfo>& GetInputBuses() const override { return m_inputBuses; }
    const Containers::IConstVector<IBusInfo>& GetOutputBuses() const override { return m_outputBuses; }

    using DataModel::CObjectInfo::Copy;
    // Name and comment (notifying), then every list resized and assigned.
    virtual void Copy(const IIOConfiguration& source);

protected:
    Inputs& InputRecords() { return m_inputs; }
    Outputs& OutputRecords() { return m_outputs; }
    Buses& InputBusRecords() { return m_inputBuses; }
    Buses& OutputBusRecords() { return m_outputBuses; }
    // Resizes a channel list; channels added get default records.
    template <class TRecords>
    static void ResizeChannels(TRecords& records, int count);

private:
    void CopyLists(const IIOConfiguration& source);

    Inputs m_inputs;
    Outputs m_outputs;
    Buses m_inputBuses;
    Buses m_outputBuses;
};

template <class TRecords>
void CIOConfiguration::ResizeChannels(TRecords& records, int count)
{
    const int oldCount = records.GetCount();
    records.SetCount(count);
    // Growth within the capacity brings back old records: reset them.
    for (int i = oldCount; i < records.GetCount(); ++i)
        records.GetItem(i) = typename std::remove_reference_t<decltype(records.GetItem(0))>();
}

} // namespace Morvo::Audio::DSP
