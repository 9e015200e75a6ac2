/*
 * Builds and copies channel layouts, each with a channel list and a bus list per side. The
 * building constructors either take channel counts and add a main bus where none is given, or
 * derive the channel counts from the buses. Copying from another layout goes through its interface
 * and takes its lists as they stand, without laying out buses again or adding a main bus.
 */
#include "dsp/io/CIOConfiguration.h"

namespace Morvo::Audio::DSP
{

namespace
{
// Copies name and comment of each given record.
template <class TRecords, class C>
void CopyRecords(TRecords& records, const C* source)
{
    // Without source records the list keeps the default ones it got from ResizeChannels. A given
    // array must hold at least as many records as the list.
    if (!source)
        return;
    for (int i = 0; i < records.GetCount(); ++i)
        records.GetItem(i).Copy(source[i]);
}

// Bus i copies source bus i when given, then lies after the buses before it.
// Returns the channels the buses hold.
int SetBuses(CIOConfiguration::Buses& buses, int count, const CBusInfo* source)
{
    buses.SetCount(count);
    int channels = 0;
    for (int i = 0; i < buses.GetCount(); ++i)
    {
        CBusInfo& bus = buses.GetItem(i);
        // Without a source each bus becomes a default one of 0 channels, so the side ends up with
        // buses but no channels.
        bus = source ? source[i] : CBusInfo();
        // Set after the assignment, which would otherwise bring in the source's own index. Buses
        // of 2, 1 and 2 channels start at 0, 2 and 3, and 5 is returned.
        bus.SetFirstChannelIndex(channels);
        channels += bus.GetChannelsCount();
    }
    return channels;
}

// A side with channels and no bus is one bus of all its channels.
void AddMainBus(CIOConfiguration::Buses& buses, int channels, const char* name)
{
    if (channels > 0 && buses.GetCount() == 0)
        buses.Add() = CBusInfo(channels, name, 0);
}
} // namespace

CIOConfiguration::CIOConfiguration(int inputsCount, int outputsCount, const char* name, const CInputInfo* inputs,
                                   const COutputInfo* outputs)
    : DataModel::CObjectInfo(name)
{
    // The lists are sized before CopyRecords, which loops over the list's count, and before
    // AddMainBus, which reads it.
    ResizeChannels(m_inputs, inputsCount);
    ResizeChannels(m_outputs, outputsCount);
    CopyRecords(m_inputs, inputs);
    CopyRecords(m_outputs, outputs);
    AddMainBus(m_inputBuses, m_inputs.GetCount(), "Input");
    AddMainBus(m_outputBuses, m_outputs.GetCount(), "Output");
}

CIOConfiguration::CIOConfiguration(int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses,
                                   const CBusInfo* outputBuses, const char* name)
    : DataModel::CObjectInfo(name)
{
    // SetBuses runs first as the argument, and its total becomes the channel count of the side.
    ResizeChannels(m_inputs, SetBuses(m_inputBuses, inputBusesCount, inputBuses));
    ResizeChannels(m_outputs, SetBuses(m_outputBuses, outputBusesCount, outputBuses));
}

CIOConfiguration::CIOConfiguration(int inputsCount, int outputsCount, const char* name, const CInputInfo* inputs,
                                   const COutputInfo* outputs, int inputBusesCount, int outputBusesCount,
                                   const CBusInfo* inputBuses, const CBusInfo* outputBuses)
    : DataModel::CObjectInfo(name)
{
    ResizeChannels(m_inputs, inputsCount);
    ResizeChannels(m_outputs, outputsCount);
    CopyRecords(m_inputs, inputs);
    CopyRecords(m_outputs, outputs);
    // The returned totals are dropped here: the given channel counts stand even when the buses add
    // up to something else.
    SetBuses(m_inputBuses, inputBusesCount, inputBuses);
    SetBuses(m_outputBuses, outputBusesCount, outputBuses);
    AddMainBus(m_inputBuses, m_inputs.GetCount(), "Input");
    AddMainBus(m_outputBuses, m_outputs.GetCount(), "Output");
}

CIOConfiguration::CIOConfiguration(const IIOConfiguration& source)
    : DataModel::CObjectInfo(source.GetName(), source.GetComment())
{
    CopyLists(source);
}

CIOConfiguration::CIOConfiguration(const CIOConfiguration& other)
    : CIOConfiguration(static_cast<const IIOConfiguration&>(other))
{
}

CIOConfiguration& CIOConfiguration::operator=(const CIOConfiguration& other)
{
    Copy(static_cast<const IIOConfiguration&>(other));
    return *this;
}

void CIOConfiguration::Copy(const IIOConfiguration& source)
{
    // The base copy brings the notification with it, so that is sent before the lists below are
    // replaced.
    DataModel::CObjectInfo::Copy(source);
    CopyLists(source);
}

// Each list is resized before its records are copied one by one. Bus records keep the source's
// first channel indices, so gaps or overlaps in the source carry over.
void CIOConfiguration::CopyLists(const IIOConfiguration& source)
{
    m_inputs.SetCount(source.GetInputs().GetCount());
    for (int i = 0; i < m_inputs.GetCount(); ++i)
        m_inputs.GetItem(i).Copy(source.GetInputs().Get(i));
    m_outputs.SetCount(source.GetOutputs().GetCount());
    for (int i = 0; i < m_outputs.GetCount(); ++i)
        m_outputs.GetItem(i).Copy(source.GetOutputs().Get(i));
    m_inputBuses.SetCount(source.GetInputBuses().GetCount());
    for (int i = 0; i < m_inputBuses.GetCount(); ++i)
        m_inputBuses.GetItem(i).Copy(source.GetInputBuses().Get(i));
    m_outputBuses.SetCount(source.GetOutputBuses().GetCount());
    for (int i = 0; i < m_outputBuses.GetCount(); ++i)
        m_outputBuses.GetItem(i).Copy(source.GetOutputBuses().Get(i));
}

} // namespace Morvo::Audio::DSP
