#pragma once

#include "ControlsTestSupport.h"
#include "support/RecordingDrawSurface.h"

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/controllers/ICurveViewer.h"
#include "datamodel/binding/CCaptureText.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/draw/DrawFunctions.h"

#include "core/events/TCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ControlsTests
{

using Morvo::DataModel::Controls::CParamViewerConfig;
using Morvo::DataModel::Objects::CParamInfo;
using Recording = TestSupport::RecordingDrawSurface;

// A configuration whose default position and visible count a test can
// replace by numbers no real configuration gives.
class ScriptedConfig : public CParamViewerConfig
{
public:
    using CParamViewerConfig::CParamViewerConfig;

    double GetDefaultPosition(bool clamp) const override
    {
        return defaultPosition ? *defaultPosition : CParamViewerConfig::GetDefaultPosition(clamp);
    }
    double GetVisiblePositionsCount() const override
    {
        return visibleCount ? *visibleCount : CParamViewerConfig::GetVisiblePositionsCount();
    }

    std::optional<double> defaultPosition;
    std::optional<double> visibleCount;
};

// A curve viewer whose y position over an x position is a function the test
// gives (the identity at first); it counts and keeps the x positions asked
// for. Both axes are real configurations over 0..1.
class FakeCurveViewer : public Morvo::DataModel::Controls::ICurveViewer
{
public:
    void SetVertical(bool vertical) override { this->vertical = vertical; }
    bool IsVertical() const override { return vertical; }
    Morvo::DataModel::Controls::IParamViewerConfig* GetXConfig() override { return &x; }
    const Morvo::DataModel::Controls::IParamViewerConfig* GetXConfig() const override { return &x; }
    Morvo::DataModel::Controls::IParamViewerConfig* GetYConfig() override { return &y; }
    const Morvo::DataModel::Controls::IParamViewerConfig* GetYConfig() const override { return &y; }
    Morvo::DataModel::IConstCaptureCurve* GetCurve() const override { return &curve; }
    double GetYPosition(double xPosition, bool) const override
    {
        asked.push_back(xPosition);
        return yOf(xPosition);
    }
    void ResetPositionsCounts() override {}
    Morvo::Core::IEventProvider* GetChangedEvent() const override { return &changed; }
    Morvo::Core::IEventProvider* GetMappingChangedEvent() const override { return &mappingChanged; }
    Morvo::Core::IEventProvider* GetZoomChangedEvent() const override { return &zoomChanged; }

    std::function<double(double)> yOf = [](double position)
    {
        return position;
    };
    bool vertical = false;
    CParamInfo xInfo{Morvo::DataModel::Objects::kParamReal, 0.0, 1.0};
    CParamInfo yInfo{Morvo::DataModel::Objects::kParamReal, 0.0, 1.0};
    ScriptedConfig x{xInfo};
    ScriptedConfig y{yInfo};
    mutable Morvo::DataModel::Objects::CCaptureCurve curve;
    mutable std::vector<double> asked;
    mutable Morvo::Core::CEventProvider changed;
    mutable Morvo::Core::CEventProvider mappingChanged;
    mutable Morvo::Core::CEventProvider zoomChanged;
};

// Counts the whole-area repaints a drawer asks for.
class Invalidations
{
public:
    explicit Invalidations(Morvo::Graphics::I2DGraphics& graphics) : m_graphics(graphics)
    {
        m_graphics.GetInvalidateEvent()->AddListener(m_listener);
    }
    ~Invalidations() { m_graphics.GetInvalidateEvent()->RemoveListener(&m_listener); }
    Invalidations(const Invalidations&) = delete;
    Invalidations& operator=(const Invalidations&) = delete;

    // The count so far, then starts again.
    int Take()
    {
        const int counted = m_count;
        m_count = 0;
        return counted;
    }

private:
    void OnInvalidate(const Morvo::Core::C2DRectangle& rectangle)
    {
        const Morvo::Core::C2DSize size = m_graphics.GetSize();
        EXPECT_EQ(rectangle, Morvo::Core::C2DRectangle(0, 0, size.width, size.height));
        ++m_count;
    }

    Morvo::Graphics::I2DGraphics& m_graphics;
    int m_count = 0;
    Morvo::Core::TArgCommand<Invalidations, const Morvo::Core::C2DRectangle&> m_listener{
        this, &Invalidations::OnInvalidate};
};

// One stroked segment as DrawLine makes it, in device pixels.
struct SSegment
{
    double x1, y1, x2, y2;
};

// Every segment stroked by a move, a line and a stroke in a row.
inline std::vector<SSegment> StrokedSegments(const Recording& surface)
{
    std::vector<SSegment> segments;
    const auto& ops = surface.ops;
    for (size_t i = 0; i + 2 < ops.size(); ++i)
        if (ops[i].name == "move" && ops[i + 1].name == "line" && ops[i + 2].name == "stroke")
            segments.push_back({ops[i].deviceX, ops[i].deviceY, ops[i + 1].deviceX, ops[i + 1].deviceY});
    return segments;
}

// The columns of the vertical lines drawn, in order.
inline std::vector<int> VerticalLineColumns(const Recording& surface)
{
    std::vector<int> columns;
    for (const SSegment& s : StrokedSegments(surface))
        if (s.x1 == s.x2)
            columns.push_back(int(s.x1 - 0.5));
    return columns;
}

// The rows of the horizontal lines drawn, in order.
inline std::vector<int> HorizontalLineRows(const Recording& surface)
{
    std::vector<int> rows;
    for (const SSegment& s : StrokedSegments(surface))
        if (s.y1 == s.y2 && s.x1 != s.x2)
            rows.push_back(int(s.y1 - 0.5));
    return rows;
}

// The size a label drawer gives the text in the default font.
inline Morvo::Core::C2DSize LabelSize(const std::string& text)
{
    Morvo::DataModel::CCaptureText source(text.c_str());
    Morvo::Graphics::CTextDrawer drawer(&source);
    return drawer.GetSize();
}

// Draws the graphics as its widget would: clipped to its area and, when
// given, to a part of it.
inline void Paint(Morvo::Graphics::I2DGraphics& graphics, Recording& surface,
                  std::optional<Morvo::Core::C2DRectangle> part = std::nullopt)
{
    const Morvo::Core::C2DSize size = graphics.GetSize();
    surface.SaveState();
    Morvo::Graphics::ClipToRectangle(&surface, Morvo::Core::C2DRectangle(0, 0, size.width, size.height));
    if (part)
        Morvo::Graphics::ClipToRectangle(&surface, *part);
    graphics.Draw(&surface);
    surface.RestoreState();
}

} // namespace ControlsTests
