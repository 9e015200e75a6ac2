#pragma once

#include "dsp/descriptions/CObjectInfo.h"
#include "dsp/io/IBusInfo.h"

namespace Morvo::Audio::DSP
{

// A bus record: name, comment, first channel index and channel count.
class CBusInfo : public DataModel::CObjectInfo, public virtual IBusInfo
{
public:
    explicit CBusInfo(int channelsCount = 0, const char* name = "", int firstChannelIndex = 0);
    CBusInfo(const CBusInfo& other);
    CBusInfo& operator=(const CBusInfo& other);

    int GetFirstChannelIndex() const override { return m_firstChannelIndex; }
    int GetChannelsCount() const override { return m_channelsCount; }
    void SetFirstChannelIndex(int index) { m_firstChannelIndex = index; }
    void SetChannelsCount(int count) { m_channelsCount = count; }

    using DataModel::CObjectInfo::Copy;
    // Name, comment, first channel index and channel count.
    virtual void Copy(const IBusInfo& source);

private:
    int m_firstChannelIndex;
    int m_channelsCount;
};

} // namespace Morvo::Audio::DSP
