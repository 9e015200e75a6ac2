// skin-art: draws the images of the data folder's skins, which reference
// them by these file names (so renaming one breaks a skin):
//
//   Skins/default/background.png      256 x 256, tiles ("repeat")
//   Skins/default/knob.png            64 frames of 48 x 48, vertical strip
//   Skins/default/knob_disabled.png, knob_hover.png, knob_focus.png,
//                 knob_pushed.png     the same strip in the other states
//   Skins/default/switch.png          36 x 40: two 36 x 20 frames, off then on
//   Skins/default/switch_disabled.png, switch_hover.png, switch_focus.png,
//                 switch_pushed.png
//   Skins/default/button.png          64 x 24, blank face for a text label
//   Skins/default/button_disabled.png, button_hover.png, button_focus.png,
//                 button_pushed.png
//   Skins/default/meter_bar.png       12 x 120, unlit segments (vertical)
//   Skins/default/meter_bar_selected.png  12 x 120, lit segments
//   Skins/default/logo.png            180 x 40, transparent
//   About/background.png              360 x 240
//   About/logo.png                    288 x 64, transparent
//   About/button.png                  80 x 26, plus the four state suffixes
//   Skins/Vandrel/...                 the product skin's panels, knob films
//                                     (32 and 48 pixels, 64 frames), toggles,
//                                     menu fields, buttons, meters and graph
//                                     insets (`--list` names them all)
//
// Usage: skin-art OUTDIR writes them below OUTDIR; skin-art --list prints
// the relative paths. Output depends on nothing but the program, so two runs
// write the same bytes; each file is written whole or not at all.
#include "SkinArt.h"

#include <cairo.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace
{

bool WritePicture(const SkinArt::Picture& picture, const std::filesystem::path& root)
{
    const std::filesystem::path target = root / picture.path;
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error)
    {
        std::cerr << "skin-art: cannot create " << target.parent_path() << ": " << error.message() << "\n";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    picture.draw(surface);
    std::filesystem::path partial = target;
    partial += ".partial";
    const cairo_status_t status = cairo_surface_write_to_png(surface, partial.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        std::cerr << "skin-art: cannot write " << target << ": " << cairo_status_to_string(status) << "\n";
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, target, error);
    if (error)
    {
        std::cerr << "skin-art: cannot write " << target << ": " << error.message() << "\n";
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0')
    {
        std::cerr << "usage: skin-art OUTDIR | --list\n";
        return 2;
    }
    const std::string argument = argv[1];
    bool ok = true;
    for (const SkinArt::Picture& picture : SkinArt::AllPictures())
    {
        if (argument == "--list")
            std::cout << picture.path << "\n";
        else if (!WritePicture(picture, argument))
        {
            ok = false;
            break;
        }
    }
    // Leaves nothing for the leak checker of sanitized builds.
    cairo_debug_reset_static_data();
    return ok ? 0 : 1;
}
