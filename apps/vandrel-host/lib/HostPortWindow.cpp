/*
 * Registers a window class with the default procedure and creates a popup window of the given size
 * from it, handing back the id that the window system returns.
 */
#include "HostPortWindow.h"

#include "ws/codes.h"
#include "ws/window.h"

namespace VandrelHost
{

ws::WindowId MakeHostPortWindow(const char* className, int width, int height)
{
    ws::ClassDesc frame;
    frame.name = className;
    frame.proc = &ws::default_proc;
    ws::register_class(frame); // refused once registered, which is fine
    ws::CreateParams params;
    params.class_name = className;
    params.title = "vandrel-host";
    params.style = ws::styles::popup | ws::styles::visible | ws::styles::clip_children;
    params.w = width;
    params.h = height;
    return ws::create_window(params);
}

} // namespace VandrelHost
