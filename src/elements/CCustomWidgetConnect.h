#pragma once

#include "core/events/ICommand.h"

namespace Morvo::AppEngine
{

class CCustomWidgetWrapper;
class CSkinModelFactory;

// Connects a program-defined widget to the skin's objects at the build,
// with the model reader's log; false when the wrapper has no widget or the
// widget refused. Reader and wrapper are borrowed.
class CCustomWidgetConnect : public Core::TIReturnCommand<bool>
{
public:
    CCustomWidgetConnect(CSkinModelFactory& reader, CCustomWidgetWrapper& wrapper)
        : m_reader(reader), m_wrapper(wrapper)
    {
    }

    bool Execute() override;

private:
    CSkinModelFactory& m_reader;
    CCustomWidgetWrapper& m_wrapper;
};

} // namespace Morvo::AppEngine
