#pragma once

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/controllers/IParamViewer.h"
#include "core/events/CCapture.h"
#include "core/events/IUpdate.h"

namespace Morvo::DataModel::Controls
{

// Follows one read-only parameter: a configuration bound to its
// description, the parameter's position and a mirror of its gesture. The
// parameter is borrowed and must outlive the viewer or be replaced first.
// User-interface thread only.
class CBaseParamViewer : public CParamViewerConfig,
                         public virtual IParamViewer,
                         public virtual Core::IUpdate
{
public:
    explicit CBaseParamViewer(IConstCaptureParam& param);
    ~CBaseParamViewer() override;

    IConstCaptureParam* GetParam() const override { return m_param; }
    double GetPosition() const override { return m_position; }
    const Core::IConstCapture* GetParamCapture() const override
    {
        return &m_paramCapture;
    }
    Core::IEventProvider* GetPositionChangedEvent() const override
    {
        return &m_positionChanged;
    }

    Core::IEventProvider* GetBeginCaptureEvent() const override
    {
        return &m_gestureBegin;
    }
    Core::IEventProvider* GetEndCaptureEvent() const override
    {
        return &m_gestureEnd;
    }
    bool IsCapturing() const override { return m_gesturing; }

    // Recomputes the position; fires position-changed only when it moved.
    void Update() override;

protected:
    // Moves the listeners to `param` (null is refused: the binding stays),
    // binds the configuration to its description, then updates.
    void SetParam(IConstCaptureParam* param);

    mutable Core::CEventProvider m_gestureBegin;
    mutable Core::CEventProvider m_gestureEnd;
    bool m_gesturing = false;

private:
    // The configuration's own Update is a member of the same name.
    void OnConfigChanged() { Update(); }

    double m_position = 0.0;
    Core::CCapture m_paramCapture;
    IConstCaptureParam* m_param = nullptr;
    mutable Core::CEventProvider m_positionChanged;
    Core::TCommand<Core::IUpdate> m_valueListener;
    Core::TCommand<Core::CCapture> m_beginListener;
    Core::TCommand<Core::CCapture> m_endListener;
    Core::TCommand<CBaseParamViewer> m_configListener;
};

} // namespace Morvo::DataModel::Controls
