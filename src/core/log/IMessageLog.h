#pragma once

namespace Morvo::Core
{

// Sink for the errors, warnings and information of a longer operation (such
// as loading a skin). Types: 0 error, 1 warning, 2 information; any other
// value is a plain message. A higher level is a less important message.
class IMessageLog
{
public:
    static constexpr int kError = 0;
    static constexpr int kWarning = 1;
    static constexpr int kInfo = 2;

    virtual void Log(int type, const char* text, unsigned level) = 0;
    virtual ~IMessageLog() = default;
};

} // namespace Morvo::Core
