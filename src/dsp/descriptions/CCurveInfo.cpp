/*
 * Ties a curve's two axes, texts and default function together and turns axis events into events
 * of the curve. Each constructor subscribes one listener to both axes, and the destructor removes
 * it. An axis event lands in OnParamInfoChanged, which drops the cached default before passing the
 * event on, so a listener asking for the default gets one built from the new y axis. Copy detaches
 * the listener while it rewrites the axes.
 */
#include "dsp/descriptions/CCurveInfo.h"

#include "math/functions/CConstantFunction.h"

namespace Morvo::DataModel::Objects
{

using detail::CopyText;

namespace
{
std::unique_ptr<Math::IFunction> CloneOf(const Math::IFunction* function)
{
    return std::unique_ptr<Math::IFunction>(function ? function->Clone() : nullptr);
}
} // namespace

CCurveInfo::CCurveInfo(const char* name, const char* comment)
    : m_name(CopyText(name)), m_comment(CopyText(comment)), m_axisListener(this, &CCurveInfo::OnParamInfoChanged)
{
    Connect();
}

CCurveInfo::CCurveInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
                       const Math::IFunction* defaultFunction)
    : m_x(x),
      m_y(y),
      m_name(CopyText(name)),
      m_comment(CopyText(comment)),
      m_axisListener(this, &CCurveInfo::OnParamInfoChanged),
      m_customDefault(CloneOf(defaultFunction))
{
    Connect();
}

// The listener is bound to this object rather than copied, and the event provider starts fresh, so
// the other curve's listeners do not hear this one.
CCurveInfo::CCurveInfo(const CCurveInfo& other)
    : IConstObjectInfo(),
      IConstCurveInfo(),
      m_x(other.m_x),
      m_y(other.m_y),
      m_name(CopyText(other.GetName())),
      m_comment(CopyText(other.GetComment())),
      m_axisListener(this, &CCurveInfo::OnParamInfoChanged),
      m_customDefault(CloneOf(other.m_customDefault.get()))
{
    Connect();
}

CCurveInfo::CCurveInfo(const IConstCurveInfo& source)
    : m_x(source.GetXParamInfo()),
      m_y(source.GetYParamInfo()),
      m_name(CopyText(source.GetName())),
      m_comment(CopyText(source.GetComment())),
      m_axisListener(this, &CCurveInfo::OnParamInfoChanged),
      m_customDefault(CloneOf(&source.GetDefaultFunction()))
{
    Connect();
}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& other)
{
    Copy(other);
    return *this;
}

CCurveInfo::~CCurveInfo()
{
    // Members die in reverse order of declaration, so the listener goes before the axes; without
    // this they would briefly hold a pointer to a dead listener.
    Disconnect();
}

void CCurveInfo::Connect()
{
    m_x.GetEventProvider().AddListener(m_axisListener);
    m_y.GetEventProvider().AddListener(m_axisListener);
}

void CCurveInfo::Disconnect()
{
    m_x.GetEventProvider().RemoveListener(&m_axisListener);
    m_y.GetEventProvider().RemoveListener(&m_axisListener);
}

// The reference lasts only until the default is replaced: an axis change ends a cached one,
// SetDefaultFunction or Copy ends either kind.
const Math::IFunction& CCurveInfo::GetDefaultFunction() const
{
    if (m_customDefault)
        return *m_customDefault;
    if (!m_cachedDefault)
        m_cachedDefault = std::make_unique<Math::CConstantFunction>(m_y.GetDefault());
    return *m_cachedDefault;
}

void CCurveInfo::OnParamInfoChanged()
{
    m_cachedDefault.reset();
    m_eventProvider.Notify();
}

void CCurveInfo::SetName(const char* name)
{
    m_name = CopyText(name);
    m_eventProvider.Notify();
}

void CCurveInfo::SetComment(const char* comment)
{
    m_comment = CopyText(comment);
    m_eventProvider.Notify();
}

void CCurveInfo::SetDefaultFunction(const Math::IFunction& function, bool notify)
{
    // Cloned first because the argument may be this curve's own default, which the next two lines
    // destroy.
    auto clone = CloneOf(&function);
    m_cachedDefault.reset();
    m_customDefault = std::move(clone);
    if (notify)
        m_eventProvider.Notify();
}

void CCurveInfo::Copy(const IConstCurveInfo& source)
{
    // Still connected, the axis copies would notify listeners of a half-copied curve.
    Disconnect();
    m_x.Copy(source.GetXParamInfo());
    m_y.Copy(source.GetYParamInfo());
    m_comment = CopyText(source.GetComment());
    m_name = CopyText(source.GetName());
    // Cloned before the old functions go: the source may be this curve.
    auto defaultFunction = CloneOf(&source.GetDefaultFunction());
    m_cachedDefault.reset();
    m_customDefault = std::move(defaultFunction);
    // Reconnected before notifying, so an axis change made by a listener in its callback is heard
    // too.
    Connect();
    m_eventProvider.Notify();
}

} // namespace Morvo::DataModel::Objects
