#pragma once

#include "core/serialization/CMemDataObject.h"

namespace Morvo::Audio::PluginHost
{

// Copies one key of a hosted plug-in's stored state from a stream into the
// data kept while its module is missing; true when the stream holds it. A
// key missing from a complete stream is removed, one missing from an
// incremental stream stays.
bool CopyStateInt(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                  const char* name);
bool CopyStateBool(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                   const char* name);
bool CopyStateDouble(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                     const char* name);
bool CopyStateText(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                   const char* name);
bool CopyStateBytes(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                    const char* name);

} // namespace Morvo::Audio::PluginHost
