#pragma once

#include "dsp/io/CIOConfiguration.h"
#include "dsp/io/IProcessInfo.h"

namespace Morvo::Audio::DSP
{

// A filter's processing layout: it is itself the default configuration and
// holds a list of further supported ones with the index of the one to use
// by default (-1: its own).
class CProcessInfo : public CIOConfiguration, public virtual IProcessInfo
{
public:
    using Configurations = CoreUtilities::TDynamicCollection<CIOConfiguration, IIOConfiguration,
                                                             Containers::IConstVector<IIOConfiguration>>;

    // An unnamed configuration without channels.
    CProcessInfo();
    // "Main" with the given channels (the form every building block uses).
    CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputs = nullptr,
                 const COutputInfo* outputs = nullptr);
    // "Main" with channels and buses given apart.
    CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputs, const COutputInfo* outputs,
                 int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses, const CBusInfo* outputBuses);
    // A copy of `defaultConfiguration` and of the `count` listed ones.
    CProcessInfo(const IIOConfiguration& defaultConfiguration, int count, const CIOConfiguration* configurations,
                 int defaultIndex);
    // "Main" with the largest channel counts of the listed ones, no buses.
    CProcessInfo(int count, const CIOConfiguration* configurations, int defaultIndex);
    explicit CProcessInfo(const IProcessInfo& source);
    CProcessInfo(const CProcessInfo& other);
    CProcessInfo& operator=(const CProcessInfo&) = delete;

    const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const override
    {
        return m_configurations;
    }
    int GetDefaultIOConfigurationIndex() const override { return m_defaultIndex; }

    // The own configuration takes the largest channel counts of the list (0
    // for an empty list); kept channels keep their records.
    void UpdateDefaultChannelCounts();
    // Per side, the own configuration takes the buses of the listed one with
    // the most buses, then the most channels, then the first; a side where
    // no configuration has buses or channels keeps its buses.
    void UpdateDefaultBuses();

private:
    void SetConfigurations(int count, const CIOConfiguration* configurations);

    Configurations m_configurations;
    int m_defaultIndex = -1;
};

} // namespace Morvo::Audio::DSP
