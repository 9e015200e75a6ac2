#pragma once

#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TBaseCaptureObjectLink.h"
#include "datamodel/objects/CParamDataToText.h"

namespace Morvo::DataModel::Objects
{

// Writes a parameter's value as text into a string ("PARAM_TO_STRING_LINK"),
// through its own formatter ("{text_value} {unit}", "%.1f") that follows the
// source's description.
//
// With trigger-on-modify clear, a change of the format or of the source's
// description rewrites the target directly, even while the link is disabled
// or paused. Without a source the formatter holds a blank description.
class CCaptureParamToStringLink : public TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString>
{
public:
    explicit CCaptureParamToStringLink(IConstCaptureParam* source = nullptr,
                                       ICaptureString* target = nullptr);
    // Leaves the formatter's and the source description's events; writes and
    // fires nothing.
    ~CCaptureParamToStringLink() override;

    // The creator sets the text format here.
    CParamDataToText& GetFormatter() { return m_formatter; }

protected:
    void Update() override;
    void BeforeSourceChange() override;
    void AfterSourceChange() override;

private:
    void RefreshFormatInfo();
    void OnFormatChanged();

    CParamDataToText m_formatter;
    Core::TCommand<CCaptureParamToStringLink> m_formatListener;
    Core::TCommand<CCaptureParamToStringLink> m_infoListener;
};

} // namespace Morvo::DataModel::Objects
