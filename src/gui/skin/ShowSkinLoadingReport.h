#pragma once

#include "ws/types.h"

namespace Morvo::CoreUtilities
{
class CMemMessageLog;
}

namespace Morvo::AppEngine
{

// Shows the outcome of a skin load in at most one message box, owned by
// `owner`: every error (with the warnings and information asked for) when
// there is one; else the warnings and information when warnings are shown
// and there are some; else "Skin loading successful" is logged into `log`
// and, when information is shown, the information is listed. The skin is
// named by the last component of `path`, or "the skin". GUI thread.
void ShowSkinLoadingReport(CoreUtilities::CMemMessageLog& log, ws::WindowId owner, bool showWarnings,
                           bool showInfo, const char* path);

} // namespace Morvo::AppEngine
