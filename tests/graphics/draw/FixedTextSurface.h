#pragma once

#include "graphics/draw/CBitmap.h"
#include "graphics/draw/CairoDrawSurface.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GraphicsTest
{

struct TargetHolder
{
    std::unique_ptr<Morvo::Graphics::CDIBBitmap> target;
};

// A cairo surface on its own bitmap whose text is 10 pixels a byte wide
// with a line box of 20 (ascent 15), so fitting and layout come out exact;
// it records what it writes.
class FixedTextSurface : public TargetHolder, public Morvo::Graphics::CairoDrawSurface
{
public:
    static std::unique_ptr<FixedTextSurface> Make(int w, int h)
    {
        auto bitmap = std::make_unique<Morvo::Graphics::CDIBBitmap>(Morvo::Core::C2DSize(w, h), 32);
        cairo_surface_t* target = cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(bitmap->GetPixels()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
        cairo_t* context = cairo_create(target);
        cairo_surface_destroy(target);
        std::unique_ptr<FixedTextSurface> surface(new FixedTextSurface(context, std::move(bitmap)));
        cairo_destroy(context);
        return surface;
    }

    void GetTextExtents(const char* text, int, double& x, double& y, double& width, double& height) override
    {
        x = 0;
        y = -15;
        width = 10.0 * double(std::strlen(text ? text : ""));
        height = 20;
    }
    void WriteText(const char* text) override
    {
        written.emplace_back(text ? text : "");
        double x = 0, y = 0;
        cairo_get_current_point(GetContext(), &x, &y);
        cairo_user_to_device(GetContext(), &x, &y);
        origins.push_back({x, y});
    }

    std::vector<std::string> written;
    // The device position of each write's baseline start.
    std::vector<std::pair<double, double>> origins;

private:
    FixedTextSurface(cairo_t* context, std::unique_ptr<Morvo::Graphics::CDIBBitmap> bitmap)
        : TargetHolder{std::move(bitmap)}, CairoDrawSurface(context)
    {
    }
};

} // namespace GraphicsTest
