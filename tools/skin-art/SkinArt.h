#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace SkinArt
{

// The looks a control image is drawn in; the file of each carries the suffix
// the skins' image attributes name ("" for normal).
enum class EState
{
    kNormal,
    kDisabled,
    kHover,
    kFocus,
    kPushed
};

struct StateName
{
    EState state;
    const char* suffix;
};

inline constexpr StateName kStates[] = {{EState::kNormal, ""},
                                        {EState::kDisabled, "_disabled"},
                                        {EState::kHover, "_hover"},
                                        {EState::kFocus, "_focus"},
                                        {EState::kPushed, "_pushed"}};

// One image to write: its path below the output folder, its size and how to
// draw it onto a cleared ARGB surface of that size.
struct Picture
{
    std::string path;
    int width;
    int height;
    std::function<void(cairo_surface_t*)> draw;
};

inline constexpr int kKnobFrame = 48;
inline constexpr int kKnobFrames = 64;
// The product skin's knob sizes and the frames of its meters' hold mark.
inline constexpr int kVandrelSmallKnob = 32;
inline constexpr int kVandrelLargeKnob = 48;
inline constexpr int kVandrelHoldFrames = 60;

void DrawBrushedPanel(cairo_surface_t* surface, unsigned seed);
void DrawAboutPanel(cairo_surface_t* surface);
void DrawKnobStrip(cairo_t* cr, EState state);
void DrawSwitchStrip(cairo_t* cr, int frameWidth, int frameHeight, EState state);
void DrawButton(cairo_t* cr, int width, int height, EState state);
void DrawMeterBar(cairo_t* cr, int width, int height, bool lit);
void DrawLogo(cairo_t* cr, int width, int height);

// The pictures of the product's own skin, below "Skins/Vandrel/".
void AddVandrelPictures(std::vector<Picture>& pictures);

// Every picture of the skins, in writing order.
std::vector<Picture> AllPictures();

} // namespace SkinArt
