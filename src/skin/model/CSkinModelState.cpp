// The skin model's state: the values of its persistent objects.
#include "skin/model/CModelState.h"
#include "skin/model/CSkinModel.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

namespace Morvo::AppEngine
{

void CSkinModel::SaveState(CModelState& state)
{
    state.Fill(m_persistent);
}

void CSkinModel::LoadState(CModelState& state, bool incremental)
{
    const bool wasEnabled = m_enabled;
    if (wasEnabled)
        SetEnabled(false);
    state.Apply(m_persistent, incremental);
    if (wasEnabled)
        SetEnabled(true);
}

bool CSkinModel::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    CModelState state;
    state.Fill(m_persistent);
    return stream.WriteObject("state", state);
}

bool CSkinModel::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    CModelState state;
    const bool incremental = stream.IsIncremental();
    // Entries of an undo snapshot overwrite the current values in place.
    if (incremental)
        SaveState(state);
    const bool ok = stream.ReadObject("state", state);
    if (!ok && !incremental)
        state.Clear();
    LoadState(state, incremental);
    return ok;
}

} // namespace Morvo::AppEngine
