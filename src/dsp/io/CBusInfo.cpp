/*
 * Holds a bus's texts and channel range; assignment goes through Copy and so notifies, while the
 * copy constructor fills the fields directly.
 */
#include "dsp/io/CBusInfo.h"

namespace Morvo::Audio::DSP
{

CBusInfo::CBusInfo(int channelsCount, const char* name, int firstChannelIndex)
    : DataModel::CObjectInfo(name), m_firstChannelIndex(firstChannelIndex), m_channelsCount(channelsCount)
{
}

CBusInfo::CBusInfo(const CBusInfo& other)
    : DataModel::IConstObjectInfo(),
      DataModel::IObjectInfo(),
      IBusInfo(),
      DataModel::CObjectInfo(other),
      m_firstChannelIndex(other.m_firstChannelIndex),
      m_channelsCount(other.m_channelsCount)
{
}

CBusInfo& CBusInfo::operator=(const CBusInfo& other)
{
    Copy(static_cast<const IBusInfo&>(other));
    return *this;
}

void CBusInfo::Copy(const IBusInfo& source)
{
    CopyTexts(source);
    m_firstChannelIndex = source.GetFirstChannelIndex();
    m_channelsCount = source.GetChannelsCount();
    // Last, so that the texts and both numbers are already new when the notification goes out.
    Notify();
}

} // namespace Morvo::Audio::DSP
