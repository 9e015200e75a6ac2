#pragma once

#include "controls/controllers/IParamTextViewer.h"
#include "core/events/CEventProvider.h"
#include "core/events/IUpdate.h"
#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "datamodel/TICaptureValue.h"
#include "datamodel/objects/CParamDataToText.h"

namespace Morvo::DataModel::Controls
{

// Publishes one read-only parameter as text, made by a formatter it owns
// (by default the description's own text of the value, a blank and the
// unit). The text follows the value, the formatter's options and the
// description; its gesture is the parameter's. The parameter is borrowed
// and must outlive the viewer or be replaced first. User-interface thread
// only.
class CBaseParamTextViewer : public virtual TIConstCaptureValue<const char*>,
                             public virtual IParamTextViewer,
                             public virtual Core::IUpdate
{
public:
    // The value format is "%.0f" for a boolean, integer or two-valued
    // parameter, chosen once for this one.
    explicit CBaseParamTextViewer(IConstCaptureParam& param);
    CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
    CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;
    ~CBaseParamTextViewer() override;

    // Where the skin sets the value format, the content pattern and the
    // number options; every change re-formats the text at once.
    Objects::CParamDataToText& GetFormatter() { return m_formatter; }

    // Never null; valid until the text next changes.
    const char* GetValue() const override { return m_text.GetString(); }
    Core::IEventProvider* GetValueChangedEvent() const override
    {
        return &m_valueChanged;
    }
    Core::IEventProvider* GetBeginCaptureEvent() const override
    {
        return &m_beginCapture;
    }
    Core::IEventProvider* GetEndCaptureEvent() const override
    {
        return &m_endCapture;
    }
    bool IsCapturing() const override { return m_param->IsCapturing(); }
    IConstCaptureParam* GetParam() const override { return m_param; }

    // Re-formats; fires value-changed only when the text differs.
    void Update() override;

protected:
    // Moves the listeners to `param` (null is refused: the binding stays)
    // and re-formats.
    virtual void SetParam(IConstCaptureParam* param);
    void SetText(const char* text) { m_text = text; }
    void NotifyValueChanged() { m_valueChanged.Notify(); }

private:
    void Listen();
    void StopListening();
    void OnBeginCapture() { m_beginCapture.Notify(); }
    void OnEndCapture() { m_endCapture.Notify(); }
    void OnDescriptionChanged();

    Objects::CParamDataToText m_formatter;
    Core::CCharString m_text;
    IConstCaptureParam* m_param = nullptr;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    Core::TCommand<Core::IUpdate> m_updateListener;
    Core::TCommand<CBaseParamTextViewer> m_beginListener;
    Core::TCommand<CBaseParamTextViewer> m_endListener;
    Core::TCommand<CBaseParamTextViewer> m_descriptionListener;
};

} // namespace Morvo::DataModel::Controls
