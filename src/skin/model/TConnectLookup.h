#pragma once

#include "core/events/ICommand.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

#include <cstdlib>
#include <cstring>

namespace Morvo::AppEngine
{

// The typed lookup of the skin's dictionary that finds a Capture by id. A
// Capture without a specialisation here does not compile.
template <class Capture>
struct TConnectLookup;

#define MORVO_CONNECT_LOOKUP(Capture, Lookup)                                                                \
    template <>                                                                                              \
    struct TConnectLookup<Capture>                                                                           \
    {                                                                                                        \
        static constexpr auto Find = &IConstSkinDynamicObjectsDictionary::Lookup;                            \
    };

MORVO_CONNECT_LOOKUP(DataModel::ICaptureParam, GetParam)
MORVO_CONNECT_LOOKUP(DataModel::ICaptureCurve, GetCurve)
MORVO_CONNECT_LOOKUP(DataModel::ICaptureSurface, GetSurface)
MORVO_CONNECT_LOOKUP(DataModel::ICaptureString, GetString)
MORVO_CONNECT_LOOKUP(DataModel::ICaptureCustomProperty, GetCustomProperty)
MORVO_CONNECT_LOOKUP(DataModel::IConstCaptureParam, GetConstParam)
MORVO_CONNECT_LOOKUP(DataModel::IConstCaptureCurve, GetConstCurve)
MORVO_CONNECT_LOOKUP(DataModel::IConstCaptureSurface, GetConstSurface)
MORVO_CONNECT_LOOKUP(DataModel::IConstCaptureString, GetConstString)
MORVO_CONNECT_LOOKUP(DataModel::IConstCaptureCustomProperty, GetConstCustomProperty)
MORVO_CONNECT_LOOKUP(DataModel::IConstAction, GetAction)
MORVO_CONNECT_LOOKUP(Core::IEventProvider, GetEvent)
MORVO_CONNECT_LOOKUP(DataModel::IConstCollection, GetConstCollection)
MORVO_CONNECT_LOOKUP(DataModel::Objects::IConstParamInfo, GetParamInfo)
MORVO_CONNECT_LOOKUP(Runtime::IDynamicObject, GetDynamicObject)

#undef MORVO_CONNECT_LOOKUP

// What the connect commands share: the dictionary (borrowed, must outlive
// the command), the own copy of the identifier (null when none was given)
// and the lookup, which reports a failure to the dictionary's log.
template <class Capture>
class TConnectCommandBase : public virtual Core::TIReturnCommand<bool>
{
public:
    TConnectCommandBase(const TConnectCommandBase&) = delete;
    TConnectCommandBase& operator=(const TConnectCommandBase&) = delete;
    ~TConnectCommandBase() override { std::free(m_identifier); }

    const char* GetIdentifier() const { return m_identifier; }

protected:
    TConnectCommandBase(const IConstSkinDynamicObjectsDictionary* dictionary, const char* identifier)
        : m_dictionary(dictionary), m_identifier(Copy(identifier))
    {
    }

    Capture* Find() const { return (m_dictionary->*TConnectLookup<Capture>::Find)(m_identifier, true); }

    static char* Copy(const char* text) { return text ? strdup(text) : nullptr; }

private:
    const IConstSkinDynamicObjectsDictionary* m_dictionary;
    char* m_identifier;
};

} // namespace Morvo::AppEngine
