/*
 * A draw surface that notes what a drawer does and then lets cairo draw it. Callers get the path
 * and the colour source through GetPath() and GetSource(), which hand out small recorders in place
 * of the base's objects. Each recorder appends to the owner's lists and forwards to the base's
 * object, so pixels and log come from the same calls. Tests run a drawer on a surface from Make()
 * and then read ops, bitmaps and fonts, calling Clear() between steps when needed.
 */
#pragma once

#include "graphics/draw/CairoDrawSurface.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

// A cairo draw surface over pixels of its own that logs what a drawer asks
// of it, in order, and still draws it: path operations (as given and in
// device pixels), strokes, fills, clip-extent queries, colour sources,
// anti-aliasing, line widths and written texts (with the device position of
// the user origin: the corner of the box a text drawer writes in). Bitmap
// sources and font faces are kept apart as well.
class RecordingDrawSurface : public Morvo::Graphics::CairoDrawSurface
{
public:
    // "move", "line", "rect" (x, y, w, h), "close", "clear", "stroke",
    // "fill", "clip" (the extents answered: x, y, w, h), "rgb" and "rgba"
    // (r, g, b, a in x, y, w, h), "antialias" and "width" (in x), "text".
    struct SOp
    {
        // The meaning of x, y, w and h depends on the name. Only "move", "line", "rect" and "text"
        // fill in the device position; for the others it stays 0 and says nothing.
        std::string name;
        double x = 0, y = 0, w = 0, h = 0;
        double deviceX = 0, deviceY = 0;
        std::string text;
    };
    struct SBitmapCall
    {
        double x, y;
        // Pattern settings are stored as plain ints, as are the slant and weight of a font call.
        int extend, filter;
    };
    struct SFontCall
    {
        std::string family;
        int slant, weight;
    };

    // The returned surface is on the heap and stays at one address, which the recorders rely on
    // because they keep a reference to it.
    static std::unique_ptr<RecordingDrawSurface> Make(int width = 8, int height = 8)
    {
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* context = cairo_create(target);
        // The context holds its own reference to the image, so this drops only the local one and
        // the pixels live as long as the context.
        cairo_surface_destroy(target);
        // The constructor is private, so std::make_unique could not call it.
        std::unique_ptr<RecordingDrawSurface> surface(new RecordingDrawSurface(context));
        // Gives up the local reference to the context. The base class must hold one of its own for
        // the surface to stay usable.
        cairo_destroy(context);
        return surface;
    }

    // The operations of one name, in order.
    std::vector<SOp> Select(const std::string& name) const
    {
        std::vector<SOp> selected;
        for (const SOp& op : ops)
            if (op.name == name)
                selected.push_back(op);
        return selected;
    }
    size_t Count(const std::string& name) const { return Select(name).size(); }
    void Clear()
    {
        // Empties the logs only. Pixels, current path and drawing state stay as they are.
        ops.clear();
        bitmaps.clear();
        fonts.clear();
    }

    Morvo::Graphics::IDrawPath* GetPath() override { return &m_path; }
    Morvo::Graphics::IDrawPatternSelect* GetSource() override { return &m_source; }
    void StrokePath() override
    {
        // Logged before drawing, so the entry stands ahead of anything the base call might add
        // through the overridden methods.
        Add("stroke");
        CairoDrawSurface::StrokePath();
    }
    void FillPath() override
    {
        Add("fill");
        CairoDrawSurface::FillPath();
    }
    void GetClipExtents(double& x, double& y, double& width, double& height) override
    {
        // The base goes first here because the log entry holds its answer, which is not known
        // until it returns.
        CairoDrawSurface::GetClipExtents(x, y, width, height);
        Add("clip", x, y, width, height);
    }
    void SetAntialias(int antialias) override
    {
        // The setting is an int and is widened to double to fit into x.
        Add("antialias", antialias);
        CairoDrawSurface::SetAntialias(antialias);
    }
    void SetLineWidth(double width) override
    {
        Add("width", width);
        CairoDrawSurface::SetLineWidth(width);
    }
    void SelectFontFace(const char* family, Morvo::Graphics::FontSlant slant,
                        Morvo::Graphics::FontWeight weight) override
    {
        // A null family is logged as an empty string, since a std::string cannot be built from
        // null. The base still receives the original pointer.
        fonts.push_back({family ? family : "", slant, weight});
        CairoDrawSurface::SelectFontFace(family, slant, weight);
    }
    void WriteText(const char* text) override
    {
        // Taken at user point (0, 0) before the text is drawn, so it gives the place where the
        // current transformation puts the origin.
        SOp op = Make("text", 0, 0);
        op.text = text ? text : "";
        ops.push_back(op);
        CairoDrawSurface::WriteText(text);
    }

    std::vector<SOp> ops;
    std::vector<SBitmapCall> bitmaps;
    std::vector<SFontCall> fonts;

private:
    // Logs points, rectangles, closes and clears. Curves, arcs, relative steps, text outlines and
    // sub-paths are forwarded without an entry, so counting "line" does not include lines drawn
    // with RelLineTo.
    class Path final : public Morvo::Graphics::IDrawPath
    {
    public:
        explicit Path(RecordingDrawSurface& owner) : m_owner(owner) {}
        void MoveTo(double x, double y) override
        {
            m_owner.AddPoint("move", x, y);
            Base()->MoveTo(x, y);
        }
        void LineTo(double x, double y) override
        {
            m_owner.AddPoint("line", x, y);
            Base()->LineTo(x, y);
        }
        void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
        {
            Base()->CurveTo(x1, y1, x2, y2, x3, y3);
        }
        void Arc(double xc, double yc, double radius, double angle1, double angle2) override
        {
            Base()->Arc(xc, yc, radius, angle1, angle2);
        }
        void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) override
        {
            Base()->ArcNegative(xc, yc, radius, angle1, angle2);
        }
        void Rectangle(double x, double y, double width, double height) override
        {
            // Only the corner is converted to device pixels; the size stays in user units. With a
            // scale of 2 and an offset of (3, 3), a rectangle at (1, 2) sized 4 by 5 is logged
            // with device position (5, 7), w 4 and h 5.
            SOp op = m_owner.Make("rect", x, y);
            op.w = width;
            op.h = height;
            m_owner.ops.push_back(op);
            Base()->Rectangle(x, y, width, height);
        }
        void RelMoveTo(double dx, double dy) override { Base()->RelMoveTo(dx, dy); }
        void RelLineTo(double dx, double dy) override { Base()->RelLineTo(dx, dy); }
        void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) override
        {
            Base()->RelCurveTo(dx1, dy1, dx2, dy2, dx3, dy3);
        }
        void Text(const char* text) override { Base()->Text(text); }
        void NewSubPath() override { Base()->NewSubPath(); }
        void Close() override
        {
            m_owner.Add("close");
            Base()->Close();
        }
        void Clear() override
        {
            m_owner.Add("clear");
            Base()->Clear();
        }
        void GetExtents(double& x1, double& y1, double& x2, double& y2) override
        {
            Base()->GetExtents(x1, y1, x2, y2);
        }

    private:
        // The qualified name bypasses the override. A plain GetPath() would return this very
        // recorder, and each forwarded call would recurse without end.
        Morvo::Graphics::IDrawPath* Base() { return m_owner.CairoDrawSurface::GetPath(); }
        RecordingDrawSurface& m_owner;
    };

    class Source final : public Morvo::Graphics::IDrawPatternSelect
    {
    public:
        explicit Source(RecordingDrawSurface& owner) : m_owner(owner) {}
        void SetRGB(double r, double g, double b) override
        {
            // An opaque colour gets 1.0 as its alpha in h, so "rgb" and "rgba" entries can be
            // compared field by field.
            m_owner.Add("rgb", r, g, b, 1.0);
            Base()->SetRGB(r, g, b);
        }
        void SetRGBA(double r, double g, double b, double a) override
        {
            m_owner.Add("rgba", r, g, b, a);
            Base()->SetRGBA(r, g, b, a);
        }
        void SetBitmap(const Morvo::Graphics::IBitmap& bitmap, double x, double y,
                       Morvo::Graphics::PatternExtend extend, Morvo::Graphics::PatternFilter filter) override
        {
            // Bitmap sources go into their own list, so ops does not show where between the other
            // operations they were set.
            m_owner.bitmaps.push_back({x, y, extend, filter});
            Base()->SetBitmap(bitmap, x, y, extend, filter);
        }

    private:
        // Qualified for the same reason as in Path: the virtual call would lead back to this
        // object.
        Morvo::Graphics::IDrawPatternSelect* Base() { return m_owner.CairoDrawSurface::GetSource(); }
        RecordingDrawSurface& m_owner;
    };

    explicit RecordingDrawSurface(cairo_t* context) : CairoDrawSurface(context) {}

    // The device position is that of (x, y) in the current user space.
    SOp Make(const char* name, double x, double y)
    {
        SOp op;
        op.name = name;
        op.x = x;
        op.y = y;
        // cairo_user_to_device converts in place, so the device fields start as the user
        // coordinates. The matrix is the one in force now, and later transformations do not change
        // the entry.
        op.deviceX = x;
        op.deviceY = y;
        cairo_user_to_device(GetContext(), &op.deviceX, &op.deviceY);
        return op;
    }
    void AddPoint(const char* name, double x, double y) { ops.push_back(Make(name, x, y)); }
    // For entries without a position of their own. Unused numbers stay 0 and the device fields are
    // not computed.
    void Add(const char* name, double x = 0, double y = 0, double w = 0, double h = 0)
    {
        SOp op;
        op.name = name;
        op.x = x;
        op.y = y;
        op.w = w;
        op.h = h;
        ops.push_back(op);
    }

    // Both recorders only store the reference to the owner while it is being constructed and first
    // use it when a drawer calls them.
    Path m_path{*this};
    Source m_source{*this};
};

} // namespace TestSupport
