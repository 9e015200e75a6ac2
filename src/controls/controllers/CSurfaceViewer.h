#pragma once

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/controllers/ISurfaceViewer.h"
#include "core/events/IConstCapture.h"
#include "core/events/IUpdate.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// Follows one read-only surface with x, y and z configurations bound to the
// axes of its description, gathering their changes and the surface's into
// the viewer's events. The surface is borrowed and must outlive the viewer
// or be replaced first. User-interface thread only.
class CSurfaceViewer : public virtual ISurfaceViewer,
                       public virtual Core::IConstCapture,
                       public virtual Core::IUpdate,
                       public virtual Core::TIConnect<IConstCaptureSurface>
{
public:
    explicit CSurfaceViewer(IConstCaptureSurface& surface);
    CSurfaceViewer(const CSurfaceViewer&) = delete;
    CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;
    ~CSurfaceViewer() override;

    IParamViewerConfig* GetXConfig() override { return &m_x; }
    const IParamViewerConfig* GetXConfig() const override { return &m_x; }
    IParamViewerConfig* GetYConfig() override { return &m_y; }
    const IParamViewerConfig* GetYConfig() const override { return &m_y; }
    IParamViewerConfig* GetZConfig() override { return &m_z; }
    const IParamViewerConfig* GetZConfig() const override { return &m_z; }
    double GetZPosition(double xPosition, double yPosition,
                        bool clamp) const override;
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
    IConstCaptureSurface* GetSurface() const override { return m_surface; }

    // The viewer's begin and end events re-fire the surface's; the flag is
    // the surface's.
    Core::IEventProvider* GetBeginCaptureEvent() const override
    {
        return &m_beginCapture;
    }
    Core::IEventProvider* GetEndCaptureEvent() const override
    {
        return &m_endCapture;
    }
    bool IsCapturing() const override { return m_surface->IsCapturing(); }

    // Fires changed.
    void Update() override;
    void Connect(IConstCaptureSurface& surface) override
    {
        SetSurface(&surface);
    }
    // Moves the listeners to `surface` (null is refused: the binding stays)
    // and binds the axes to its description.
    void SetSurface(IConstCaptureSurface* surface);

private:
    void StopListening();
    void OnBeginCapture() { m_beginCapture.Notify(); }
    void OnEndCapture() { m_endCapture.Notify(); }
    void OnConfigChanged();
    void OnConfigZoomChanged() { m_zoomChanged.Notify(); }

    IConstCaptureSurface* m_surface;
    CParamViewerConfig m_x;
    CParamViewerConfig m_y;
    CParamViewerConfig m_z;
    mutable Core::CEventProvider m_changed;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    mutable Core::CEventProvider m_mappingChanged;
    mutable Core::CEventProvider m_zoomChanged;
    // Made on each binding, deleted on the next.
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    // Each on all three axes.
    Core::TCommand<CSurfaceViewer> m_configListener;
    Core::TCommand<CSurfaceViewer> m_configZoomListener;
};

} // namespace Morvo::DataModel::Controls
