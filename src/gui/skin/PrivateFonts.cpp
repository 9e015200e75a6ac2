/*
 * Passes a font path on to the window system and reduces its answer to a bool; a null path gives
 * false.
 */
#include "gui/skin/PrivateFonts.h"

#include "ws/text.h"

namespace Morvo::AppEngine
{

bool AddPrivateFont(const char* path)
{
    return path && ws::add_private_font(path) > 0;
}

bool RemovePrivateFont(const char* path)
{
    return path && ws::remove_private_font(path);
}

} // namespace Morvo::AppEngine
