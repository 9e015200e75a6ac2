/*
 * Answers both platform questions with constants, without querying the system.
 */
#include "core/system/SystemVersion.h"

namespace Morvo::CoreUtilities
{

bool IsWow64()
{
    return false;
}

bool IsWindows7OrLater()
{
    return true;
}

} // namespace Morvo::CoreUtilities
