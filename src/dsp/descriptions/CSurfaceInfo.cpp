/*
 * Keeps three axis descriptions, two texts and a default function, and passes axis changes on to
 * the surface's own listeners. One listener object serves all three axes: each constructor
 * connects it last and the destructor detaches it. Unless a custom function is held, the default
 * is built on first request from the z axis and kept until an axis changes.
 */
#include "dsp/descriptions/CSurfaceInfo.h"

#include "math/functions/CConstantBinaryFunction.h"

namespace Morvo::DataModel::Objects
{

using detail::CopyText;

namespace
{
std::unique_ptr<Math::IBinaryFunction> CloneOf(const Math::IBinaryFunction* function)
{
    return std::unique_ptr<Math::IBinaryFunction>(function ? function->Clone() : nullptr);
}
} // namespace

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment)
    : m_name(CopyText(name)), m_comment(CopyText(comment)), m_axisListener(this, &CSurfaceInfo::OnParamInfoChanged)
{
    Connect();
}

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment, const IConstParamInfo& x,
                           const IConstParamInfo& y, const IConstParamInfo& z)
    : m_x(x),
      m_y(y),
      m_z(z),
      m_name(CopyText(name)),
      m_comment(CopyText(comment)),
      m_axisListener(this, &CSurfaceInfo::OnParamInfoChanged)
{
    Connect();
}

// Copies the custom function but not the cached one, so a copy without a custom function goes on
// following its own z axis.
CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other)
    : IConstObjectInfo(),
      IConstSurfaceInfo(),
      m_x(other.m_x),
      m_y(other.m_y),
      m_z(other.m_z),
      m_name(CopyText(other.GetName())),
      m_comment(CopyText(other.GetComment())),
      m_axisListener(this, &CSurfaceInfo::OnParamInfoChanged),
      m_customDefault(CloneOf(other.m_customDefault.get()))
{
    Connect();
}

// Stores the source's current default as custom, so later changes of the z axis no longer alter
// it.
CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& source)
    : m_x(source.GetXParamInfo()),
      m_y(source.GetYParamInfo()),
      m_z(source.GetZParamInfo()),
      m_name(CopyText(source.GetName())),
      m_comment(CopyText(source.GetComment())),
      m_axisListener(this, &CSurfaceInfo::OnParamInfoChanged),
      m_customDefault(CloneOf(&source.GetDefaultFunction()))
{
    Connect();
}

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& other)
{
    // Unlike the copy constructor, this leaves a custom default even when `other` has none.
    Copy(other);
    return *this;
}

CSurfaceInfo::~CSurfaceInfo()
{
    // The listener is declared after the axes and so destroyed before them; it must leave their
    // providers first.
    Disconnect();
}

void CSurfaceInfo::Connect()
{
    m_x.GetEventProvider().AddListener(m_axisListener);
    m_y.GetEventProvider().AddListener(m_axisListener);
    m_z.GetEventProvider().AddListener(m_axisListener);
}

void CSurfaceInfo::Disconnect()
{
    m_x.GetEventProvider().RemoveListener(&m_axisListener);
    m_y.GetEventProvider().RemoveListener(&m_axisListener);
    m_z.GetEventProvider().RemoveListener(&m_axisListener);
}

const Math::IBinaryFunction& CSurfaceInfo::GetDefaultFunction() const
{
    if (m_customDefault)
        return *m_customDefault;
    if (!m_cachedDefault)
        m_cachedDefault = std::make_unique<Math::CConstantBinaryFunction>(m_z.GetDefault());
    return *m_cachedDefault;
}

void CSurfaceInfo::OnParamInfoChanged()
{
    // Dropped before notifying, so a listener that asks for the default gets one built from the
    // new z axis.
    m_cachedDefault.reset();
    m_eventProvider.Notify();
}

void CSurfaceInfo::SetName(const char* name)
{
    m_name = CopyText(name);
    m_eventProvider.Notify();
}

void CSurfaceInfo::SetComment(const char* comment)
{
    m_comment = CopyText(comment);
    m_eventProvider.Notify();
}

void CSurfaceInfo::SetDefaultFunction(const Math::IBinaryFunction& function)
{
    // Cloned first because `function` may be the very default about to be released.
    auto clone = CloneOf(&function);
    m_cachedDefault.reset();
    m_customDefault = std::move(clone);
}

void CSurfaceInfo::Copy(const IConstSurfaceInfo& source)
{
    // Detached so that the axis copies don't each notify. OnParamInfoChanged then doesn't run
    // either, which is why the cache is dropped by hand below.
    Disconnect();
    m_x.Copy(source.GetXParamInfo());
    m_y.Copy(source.GetYParamInfo());
    m_z.Copy(source.GetZParamInfo());
    m_comment = CopyText(source.GetComment());
    m_name = CopyText(source.GetName());
    // Cloned before the old functions go: the source may be this surface.
    auto defaultFunction = CloneOf(&source.GetDefaultFunction());
    m_cachedDefault.reset();
    m_customDefault = std::move(defaultFunction);
    Connect();
    m_eventProvider.Notify();
}

} // namespace Morvo::DataModel::Objects
