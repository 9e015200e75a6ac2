/*
 * Fixes the value and description types for each kind of capture object, and attaches a readable
 * name and an id to every resulting interface. An alias is just another name for a template
 * instance, so code that spells the instance out gets the same type and the same texts. The texts
 * are specialisations made by a macro that is undefined again at the end of the header.
 */
#pragma once

#include "core/runtime/TTypeInfo.h"
#include "datamodel/TICaptureObject.h"

namespace Morvo::Math
{
// Declarations are enough here, as these types occur only behind references or as template
// arguments. Code that calls their members must include the full definitions.
class IFunction;
class IBinaryFunction;
} // namespace Morvo::Math

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
class IConstStringInfo;
class IConstCurveInfo;
class IConstSurfaceInfo;
class IConstCustomPropertyInfo;
class IDynamicPropertyValue;
} // namespace Morvo::DataModel::Objects

namespace Morvo::DataModel
{

// The five kinds of capture object, read-write and read-only. A model object
// offers its capture object under the type id of the interface; the type name
// labels the kind.
using ICaptureParam = TICaptureObject<double, Objects::IConstParamInfo>;
using IConstCaptureParam = TIConstCaptureObject<double, Objects::IConstParamInfo>;
using ICaptureString = TICaptureObject<const char*, Objects::IConstStringInfo>;
using IConstCaptureString = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;
using ICaptureCurve = TICaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;
using IConstCaptureCurve = TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;
using ICaptureSurface = TICaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using IConstCaptureSurface = TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using ICaptureCustomProperty =
    TICaptureObject<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;
using IConstCaptureCustomProperty =
    TIConstCaptureObject<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;

} // namespace Morvo::DataModel

namespace Morvo::Runtime
{

// Expands to a full specialisation of TTypeTexts, placed in the Runtime namespace. The interface
// is looked up in DataModel, so pass the bare alias. ICaptureParam, for example, specialises the
// texts for the TICaptureObject instance of double and IConstParamInfo; a second alias of that
// instance could not get texts of its own, as that would redefine the specialisation.
#define MORVO_CAPTURE_TYPE_TEXTS(Interface, Text, Guid)                                                      \
    template <>                                                                                              \
    struct TTypeTexts<DataModel::Interface>                                                                  \
    {                                                                                                        \
        static constexpr const char* Name = Text;                                                            \
        static constexpr const char* Id = Guid;                                                              \
    };

// A new kind needs two entries, read-write and read-only, each with its own id. Keep them beside
// the aliases: a specialisation must be declared before the first use that would instantiate it.
MORVO_CAPTURE_TYPE_TEXTS(ICaptureParam, "ICaptureParam", "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}")
MORVO_CAPTURE_TYPE_TEXTS(IConstCaptureParam, "IConstCaptureParam", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}")
MORVO_CAPTURE_TYPE_TEXTS(ICaptureString, "ICaptureString", "{1D41C51D-D802-4836-BFC9-14D33EDE6974}")
MORVO_CAPTURE_TYPE_TEXTS(IConstCaptureString, "IConstCaptureString", "{30196F3F-B5D5-4571-930A-83D3F0E32D16}")
MORVO_CAPTURE_TYPE_TEXTS(ICaptureCurve, "ICaptureCurve", "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}")
MORVO_CAPTURE_TYPE_TEXTS(IConstCaptureCurve, "IConstCaptureCurve", "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}")
MORVO_CAPTURE_TYPE_TEXTS(ICaptureSurface, "ICaptureSurface", "{98B642F9-935C-4f63-94FD-66A23E6E11B2}")
MORVO_CAPTURE_TYPE_TEXTS(IConstCaptureSurface, "IConstCaptureSurface",
                         "{72BCFC64-1048-4321-BA13-3A56808BD2F3}")
MORVO_CAPTURE_TYPE_TEXTS(ICaptureCustomProperty, "ICaptureCustomProperty",
                         "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}")
MORVO_CAPTURE_TYPE_TEXTS(IConstCaptureCustomProperty, "IConstCaptureCustomProperty",
                         "{3DBC9638-F75F-40c4-866D-74377031ECC8}")

#undef MORVO_CAPTURE_TYPE_TEXTS

} // namespace Morvo::Runtime
