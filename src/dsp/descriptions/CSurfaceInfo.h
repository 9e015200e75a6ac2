#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "dsp/descriptions/detail/OwnedText.h"

#include <memory>

namespace Morvo::DataModel::Objects
{

// A surface's description, designed as the curve's: the default is the
// custom function when set, else a constant of the z axis's default, dropped
// on every axis change; every axis notification reaches the surface's
// listeners once; Copy freezes the source's current default.
class CSurfaceInfo : public virtual IConstSurfaceInfo
{
public:
    CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr);
    CSurfaceInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
                 const IConstParamInfo& z);
    CSurfaceInfo(const CSurfaceInfo& other);
    explicit CSurfaceInfo(const IConstSurfaceInfo& source);
    CSurfaceInfo& operator=(const CSurfaceInfo& other);
    ~CSurfaceInfo() override;

    const char* GetName() const override { return m_name.get(); }
    const char* GetComment() const override { return m_comment.get(); }
    Core::IEventProvider& GetEventProvider() const override { return m_eventProvider; }
    const IConstParamInfo& GetXParamInfo() const override { return m_x; }
    const IConstParamInfo& GetYParamInfo() const override { return m_y; }
    const IConstParamInfo& GetZParamInfo() const override { return m_z; }
    const Math::IBinaryFunction& GetDefaultFunction() const override;

    void SetName(const char* name);
    void SetComment(const char* comment);
    void SetXParamInfo(const IConstParamInfo& x) { m_x.Copy(x); }
    void SetYParamInfo(const IConstParamInfo& y) { m_y.Copy(y); }
    void SetZParamInfo(const IConstParamInfo& z) { m_z.Copy(z); }
    // Stores a clone as the custom default; notifies nobody.
    void SetDefaultFunction(const Math::IBinaryFunction& function);

    // Axes, texts and the source's current default, then one notification.
    void Copy(const IConstSurfaceInfo& source);

private:
    void OnParamInfoChanged();
    void Connect();
    void Disconnect();

    CParamInfo m_x;
    CParamInfo m_y;
    CParamInfo m_z;
    detail::OwnedText m_name;
    detail::OwnedText m_comment;
    mutable Core::CEventProvider m_eventProvider;
    Core::TCommand<CSurfaceInfo> m_axisListener;
    std::unique_ptr<Math::IBinaryFunction> m_customDefault;
    mutable std::unique_ptr<Math::IBinaryFunction> m_cachedDefault;
};

} // namespace Morvo::DataModel::Objects
