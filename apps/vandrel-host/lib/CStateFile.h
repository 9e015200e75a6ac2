#pragma once

#include "rtaskit/RTKABI.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VandrelHost
{

class CPluginInstance;

// The host's state file (".vstate"): the instance's chunks one after the
// other, each with its 56-byte header, the control settings first. And
// preset files, whose XML text the host hands over as the plug-in's chunk.
// Everything is checked before the plug-in sees any of it, since its chunk
// setter reports no parse failure.
class CStateFile
{
public:
    static constexpr size_t kMaxPresetBytes = 16u * 1024u * 1024u;
    static constexpr size_t kMaxStateBytes = 4u * RTK_CHUNK_MAX_SIZE;

    // Splits a state into its chunks: every size at least a header, the
    // size field equal to the bytes that follow, the sizes adding up to the
    // whole, no id 0, no chunk over the kit's limit.
    static bool Split(std::span<const uint8_t> state, std::vector<std::span<const uint8_t>>& chunks,
                      std::string* err);
    // The chunk's data is NUL-terminated, well-formed XML.
    static bool CheckXMLChunk(std::span<const uint8_t> chunk, std::string* err);
    // A header with `id`, the text and a NUL.
    static std::vector<uint8_t> WrapText(std::string_view text, RTKFourCC id);

    // A preset file as the plug-in's chunk: well-formed XML of at most
    // 16 MiB.
    static bool ReadPreset(const std::string& path, RTKFourCC id, std::vector<uint8_t>& chunk, std::string* err);

    // Reads the file when it holds at most maxBytes.
    static bool ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string* err);
    // Writes beside the target and renames it into place, so a failure
    // leaves an earlier file as it was.
    static bool WriteFile(const std::string& path, std::span<const uint8_t> bytes, std::string* err);

    enum class EResult
    {
        kOk,
        kBadInput,     // the file is missing, unreadable, unwritable or corrupt
        kPluginFailed, // the plug-in could not write or take its state
    };
    // The instance's state into `path`. When the plug-in cannot write its
    // state, the earlier file stays.
    static EResult Save(CPluginInstance& instance, const std::string& path, std::string* err);
    static EResult Load(CPluginInstance& instance, const std::string& path, std::string* err);
};

} // namespace VandrelHost
