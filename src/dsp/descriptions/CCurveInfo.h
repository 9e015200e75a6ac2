#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/detail/OwnedText.h"

#include <memory>

namespace Morvo::DataModel::Objects
{

// A curve's description. The default function is the custom one when set,
// else a constant of the y axis's default, built on demand and dropped on
// every axis change. Every notification of an axis reaches the curve's
// listeners once. After Copy, or construction from an IConstCurveInfo, the
// curve keeps the source's default as it was then, whatever its axes do
// later; the copy constructor clones only a custom default.
class CCurveInfo : public virtual IConstCurveInfo
{
public:
    CCurveInfo(const char* name = nullptr, const char* comment = nullptr);
    CCurveInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
               const Math::IFunction* defaultFunction);
    CCurveInfo(const CCurveInfo& other);
    explicit CCurveInfo(const IConstCurveInfo& source);
    CCurveInfo& operator=(const CCurveInfo& other);
    ~CCurveInfo() override;

    const char* GetName() const override { return m_name.get(); }
    const char* GetComment() const override { return m_comment.get(); }
    Core::IEventProvider& GetEventProvider() const override { return m_eventProvider; }
    const IConstParamInfo& GetXParamInfo() const override { return m_x; }
    const IConstParamInfo& GetYParamInfo() const override { return m_y; }
    const Math::IFunction& GetDefaultFunction() const override;

    void SetName(const char* name);
    void SetComment(const char* comment);
    // Copies into the axis; its notification reaches the curve's listeners.
    void SetXParamInfo(const IConstParamInfo& x) { m_x.Copy(x); }
    void SetYParamInfo(const IConstParamInfo& y) { m_y.Copy(y); }
    // Stores a clone as the custom default.
    void SetDefaultFunction(const Math::IFunction& function, bool notify = true);

    // Axes, texts and the source's current default, then one notification.
    void Copy(const IConstCurveInfo& source);

private:
    void OnParamInfoChanged();
    void Connect();
    void Disconnect();

    CParamInfo m_x;
    CParamInfo m_y;
    detail::OwnedText m_name;
    detail::OwnedText m_comment;
    mutable Core::CEventProvider m_eventProvider;
    Core::TCommand<CCurveInfo> m_axisListener;
    std::unique_ptr<Math::IFunction> m_customDefault;
    mutable std::unique_ptr<Math::IFunction> m_cachedDefault;
};

} // namespace Morvo::DataModel::Objects
