/*
 * Describes how a plug-in's units and program lists are laid out in memory and read. A caller
 * takes the count first, then fetches each entry by index. A unit points to its parent and to its
 * program list by id, not by index, and getProgramName also takes the list's id.
 */
#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

using UnitID = int32;
using ProgramListID = int32;
inline constexpr UnitID kRootUnitId = 0;
inline constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};
// Guards the binary layout shared with plug-ins: 4 + 4 + 256 + 4 bytes, the name being 128
// two-byte units.
static_assert(sizeof(UnitInfo) == 268);

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264);

// The plug-in's units and program lists, asked of its controller.
class IUnitInfo : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x0000000A);

    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;

protected:
    ~IUnitInfo() = default;
};

// Asked of the host's component handler.
class IUnitHandler : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000022);

    virtual tresult notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

protected:
    ~IUnitHandler() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
