#pragma once

namespace Morvo::Core
{

// An object that takes the X it works with after it was made (a control
// given its parameter once the skin is parsed). The X is borrowed and must
// outlive the connection.
template <class X>
class TIConnect
{
public:
    virtual void Connect(X& object) = 0;
    virtual ~TIConnect() = default;
};

} // namespace Morvo::Core
