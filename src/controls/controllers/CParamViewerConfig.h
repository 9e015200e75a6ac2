#pragma once

#include "controls/controllers/IParamViewerConfig.h"
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/IReverse.h"

namespace Morvo::DataModel::Controls
{

// The value-to-position mapping of one control axis, bound to a parameter
// description that it follows through the description's event. The
// description is borrowed: it must outlive the configuration or be replaced
// first. The range numbers are cached by Update only, so a mapping costs a
// few multiplications.
class CParamViewerConfig : public virtual IParamViewerConfig,
                           public virtual IReverse
{
public:
    explicit CParamViewerConfig(const Objects::IConstParamInfo& info);
    CParamViewerConfig(const CParamViewerConfig&) = delete;
    CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;
    ~CParamViewerConfig() override;

    const Objects::IConstParamInfo* GetParamInfo() const override
    {
        return m_info;
    }
    void SetResponseFunctions(const Math::IFunction* function,
                              const Math::IFunction* inverse) override;
    void SetResponseCurve(Objects::EParamValueCurve curve) override;
    void SetLogScale(bool logScale) override;
    void SetUseParameterCurve(bool use) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override { return m_zoom; }
    void SetZoomOffset(double offset) override;
    double GetZoomOffset() const override { return m_zoomOffset; }
    void SetPositionsZoomEnabled(bool enabled) override;
    bool IsPositionsZoomEnabled() const override
    {
        return m_positionsZoomEnabled;
    }
    void SetPositionsZoomBaseFactor(int factor) override;
    void SetMaxPositionsZoom(int maximum) override;
    void SetPositionsCount(int count) override;
    int GetPositionsCount() const override { return m_positionsCount; }
    int GetZoomedPositionsCount() const override
    {
        return m_zoomedPositionsCount;
    }
    double GetVisiblePositionsCount() const override;
    void ResetPositionsCount() override;
    double GetDefaultPosition(bool clamp) const override;
    double GetMinPosition(bool clamp) const override;
    double GetMaxPosition(bool clamp) const override;
    double ValueToPosition(double value, bool clamp) const override;
    double PositionToValue(double position) const override;
    Core::IEventProvider* GetChangedEvent() const override
    {
        return &m_changed;
    }
    Core::IEventProvider* GetZoomChangedEvent() const override
    {
        return &m_zoomChanged;
    }
    Core::IEventProvider* GetZoomOffsetChangedEvent() const override
    {
        return &m_zoomOffsetChanged;
    }
    Core::IEventProvider* GetParamInfoChangedEvent() const override
    {
        return &m_paramInfoChanged;
    }

    // Fires reversed-changed, then changed, when the flag changes.
    void SetReversed(bool reversed) override;
    bool IsReversed() const override { return m_reversed; }
    Core::IEventProvider& GetReversedChangedEvent() override
    {
        return m_reversedChanged;
    }

    // Moves the description listener to `info`, refreshes, then fires
    // param-info-changed.
    void SetParamInfo(const Objects::IConstParamInfo& info);
    // Re-reads the description (a discrete type's own count replaces any
    // count set before) and fires changed.
    void Update();
    // Stores a count without firing: a discrete parameter's count caps it
    // and a negative one asks for it; 0 stores 1, any negative -1.
    virtual void ApplyPositionsCount(int count);
    // -1 (continuous) for real and unknown types, the value count of an
    // integer, 2 for the two-valued types; saturated to int.
    int GetDefaultPositionsCount() const;
    double GetPositionsZoomFactor() const;
    double NormalizeValue(double value) const;
    double DenormalizeValue(double normalized) const;

private:
    void RefreshZoomedPositionsCount();
    static double Quantize(double position, int count);

    int m_positionsCount = -1;
    bool m_reversed = false;
    bool m_logScale = false;
    const Objects::IConstParamInfo* m_info = nullptr;
    Core::CEventProvider m_reversedChanged;
    mutable Core::CEventProvider m_zoomChanged;
    mutable Core::CEventProvider m_zoomOffsetChanged;
    mutable Core::CEventProvider m_changed;
    mutable Core::CEventProvider m_paramInfoChanged;
    const Math::IFunction* m_function = nullptr;
    const Math::IFunction* m_inverseFunction = nullptr;
    double m_zoom = 1.0;
    double m_zoomOffset = 0.0;
    double m_positionsZoomBaseFactor = 1.0;
    double m_maxPositionsZoom = -1.0;
    double m_min = 0.0;
    double m_max = 0.0;
    double m_linearScale = 0.0;
    double m_logScaleFactor = 0.0;
    // Any finite start serves: with a minimum of 0 the log scale is not used.
    double m_rangeRatio = 1.0;
    double m_zoomShift = 0.0;
    double m_inverseZoom = 1.0;
    Core::TCommand<CParamViewerConfig> m_infoListener;
    bool m_positionsZoomEnabled = false;
    bool m_useParameterCurve = true;
    // Cached so that a mapping never takes logarithms for the positions
    // zoom: the count follows every setter it depends on.
    int m_zoomedPositionsCount = -1;
    // Set by Update: the log scale needs a range above zero.
    bool m_logRange = false;
};

} // namespace Morvo::DataModel::Controls
