#pragma once

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/controllers/ICurveViewer.h"
#include "core/events/IConstCapture.h"
#include "core/events/IUpdate.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// Follows one read-only curve with an x and a y configuration bound to the
// axes of its description, gathering their changes and the curve's into
// the viewer's events. The curve is borrowed and must outlive the viewer or
// be replaced first. User-interface thread only.
class CCurveViewer : public virtual ICurveViewer,
                     public virtual Core::IConstCapture,
                     public virtual Core::IUpdate,
                     public virtual Core::TIConnect<IConstCaptureCurve>
{
public:
    explicit CCurveViewer(IConstCaptureCurve& curve);
    CCurveViewer(const CCurveViewer&) = delete;
    CCurveViewer& operator=(const CCurveViewer&) = delete;
    ~CCurveViewer() override;

    void SetVertical(bool vertical) override;
    bool IsVertical() const override { return m_vertical; }
    IParamViewerConfig* GetXConfig() override { return &m_x; }
    const IParamViewerConfig* GetXConfig() const override { return &m_x; }
    IParamViewerConfig* GetYConfig() override { return &m_y; }
    const IParamViewerConfig* GetYConfig() const override { return &m_y; }
    IConstCaptureCurve* GetCurve() const override { return m_curve; }
    double GetYPosition(double xPosition, bool clamp) const override;
    void ResetPositionsCounts() override;
    Core::IEventProvider* GetChangedEvent() const override
    {
        return &m_changed;
    }
    Core::IEventProvider* GetMappingChangedEvent() const override
    {
        return &m_mappingChanged;
    }
    Core::IEventProvider* GetZoomChangedEvent() const override
    {
        return &m_zoomChanged;
    }

    // The viewer's begin and end events re-fire the curve's; the flag is
    // the curve's.
    Core::IEventProvider* GetBeginCaptureEvent() const override
    {
        return &m_beginCapture;
    }
    Core::IEventProvider* GetEndCaptureEvent() const override
    {
        return &m_endCapture;
    }
    bool IsCapturing() const override { return m_curve->IsCapturing(); }

    // Fires changed.
    void Update() override;
    void Connect(IConstCaptureCurve& curve) override { SetCurve(&curve); }
    // Moves the listeners to `curve` (null is refused: the binding stays),
    // binds the axes to its description, then fires changed.
    void SetCurve(IConstCaptureCurve* curve);

private:
    void StopListening();
    void OnBeginCapture() { m_beginCapture.Notify(); }
    void OnEndCapture() { m_endCapture.Notify(); }
    void OnConfigChanged();
    void OnConfigZoomChanged() { m_zoomChanged.Notify(); }

    IConstCaptureCurve* m_curve;
    CParamViewerConfig m_x;
    CParamViewerConfig m_y;
    mutable Core::CEventProvider m_changed;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    mutable Core::CEventProvider m_mappingChanged;
    mutable Core::CEventProvider m_zoomChanged;
    // Made on each binding, deleted on the next.
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    // Each on both axes.
    Core::TCommand<CCurveViewer> m_configListener;
    Core::TCommand<CCurveViewer> m_configZoomListener;
    bool m_vertical = false;
};

} // namespace Morvo::DataModel::Controls
