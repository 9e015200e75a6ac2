/*
 * Moves plug-in state and preset text between disk and memory, and checks the layout of chunks
 * held in memory. Save takes the state from the instance and hands it to WriteFile; Load goes
 * through ReadFile and then the instance, and ReadPreset goes through ReadFile and then WrapText.
 * Split and CheckXMLChunk work on bytes already in memory. The functions keep no state between
 * calls: they return a result and put the reason for a failure in an error string.
 */
#include "CStateFile.h"

#include "CPluginInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace VandrelHost
{

namespace
{

void SetError(std::string* err, const std::string& message)
{
    // Callers may pass null when they only need the result, so the message is dropped then.
    if (err)
        *err = message;
}

uint32_t ReadU32(const uint8_t* bytes)
{
    // A chunk may start at any byte offset, so the value is copied out rather than read through a
    // cast pointer, which would need alignment. The bytes are taken in the machine's own order.
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

// Walks from header to header, using each size field to find the next chunk. The spans point into
// `state`, so its bytes must outlive them. On failure `chunks` still holds those accepted before
// the fault.
bool CStateFile::Split(std::span<const uint8_t> state, std::vector<std::span<const uint8_t>>& chunks,
                       std::string* err)
{
    chunks.clear();
    if (state.empty())
    {
        SetError(err, "the state is empty");
        return false;
    }
    size_t offset = 0;
    while (offset < state.size())
    {
        const size_t left = state.size() - offset;
        const std::string where = "the chunk at byte " + std::to_string(offset);
        // The header must be complete before its fields are read. With 56-byte headers, a 100-byte
        // state whose first chunk takes 60 leaves 40 bytes, so the chunk at byte 60 is reported as
        // cut short.
        if (left < RTK_CHUNK_HEADER_SIZE)
        {
            SetError(err, where + " is cut short");
            return false;
        }
        const uint8_t* header = state.data() + offset;
        const uint32_t size = ReadU32(header + RTK_CHUNK_SIZE_OFFSET);
        // This also keeps the loop moving: a size of 0 would leave the offset where it is for
        // ever.
        if (size < RTK_CHUNK_HEADER_SIZE)
        {
            SetError(err, where + " has a size smaller than its header");
            return false;
        }
        if (size > RTK_CHUNK_MAX_SIZE)
        {
            SetError(err, where + " is larger than 64 MiB");
            return false;
        }
        // Comparing with the bytes left, not with offset plus size, avoids a sum that could
        // overflow and keeps the subspan below inside the state.
        if (size > left)
        {
            SetError(err, where + " is larger than the bytes that follow");
            return false;
        }
        if (ReadU32(header + RTK_CHUNK_ID_OFFSET) == 0)
        {
            SetError(err, where + " has no id");
            return false;
        }
        chunks.push_back(state.subspan(offset, size));
        offset += size;
    }
    return true;
}

bool CStateFile::CheckXMLChunk(std::span<const uint8_t> chunk, std::string* err)
{
    if (chunk.size() < RTK_CHUNK_HEADER_SIZE)
    {
        SetError(err, "the plug-in's chunk is cut short");
        return false;
    }
    const char* text = reinterpret_cast<const char*>(chunk.data() + RTK_CHUNK_HEADER_SIZE);
    const size_t room = chunk.size() - RTK_CHUNK_HEADER_SIZE;
    // The search stops at the end of the chunk, so text without a NUL gives a length equal to the
    // room. A chunk that is only a header has room 0 and is refused by the same test.
    const size_t length = strnlen(text, room);
    if (length == room)
    {
        SetError(err, "the plug-in's chunk does not end its text");
        return false;
    }
    // The plug-in parses it, once, and says what is wrong.
    return true;
}

std::vector<uint8_t> CStateFile::WrapText(std::string_view text, RTKFourCC id)
{
    // The size field counts the header, the text and the final NUL: 10 bytes of text after a
    // 56-byte header make 67. The buffer starts as zeros, which supplies the NUL and clears the
    // header fields not set here.
    const size_t size = RTK_CHUNK_HEADER_SIZE + text.size() + 1;
    std::vector<uint8_t> chunk(size, 0);
    const uint32_t size32 = uint32_t(size);
    std::memcpy(chunk.data() + RTK_CHUNK_SIZE_OFFSET, &size32, sizeof size32);
    std::memcpy(chunk.data() + RTK_CHUNK_ID_OFFSET, &id, sizeof id);
    std::memcpy(chunk.data() + RTK_CHUNK_HEADER_SIZE, text.data(), text.size());
    return chunk;
}

bool CStateFile::ReadPreset(const std::string& path, RTKFourCC id, std::vector<uint8_t>& chunk, std::string* err)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, kMaxPresetBytes, bytes, err))
        return false;
    const char* text = reinterpret_cast<const char*>(bytes.data());
    // The plug-in parses the text, once; a NUL would cut it short unseen.
    if (std::memchr(text, 0, bytes.size()) != nullptr)
    {
        SetError(err, "the preset \"" + path + "\" is not well-formed XML");
        return false;
    }
    chunk = WrapText(std::string_view(text, bytes.size()), id);
    return true;
}

bool CStateFile::ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string* err)
{
    bytes.clear();
    struct stat info;
    std::ifstream file;
    // The type is checked before opening, because opening a pipe could block and a folder has no
    // bytes to read. stat follows links, so a link to a regular file is accepted.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        file.open(path, std::ios::binary);
    if (!file.is_open())
    {
        SetError(err, "cannot read \"" + path + "\"");
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file)
    {
        SetError(err, "cannot read \"" + path + "\"");
        return false;
    }
    // The limit is tested before the buffer is sized, so an oversized file costs no memory.
    if (uint64_t(size) > maxBytes)
    {
        SetError(err, "\"" + path + "\" is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MiB");
        return false;
    }
    bytes.resize(size_t(size));
    // An empty file succeeds with empty bytes. A file that shrank since it was measured makes the
    // read come up short, which counts as a failure.
    if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size))
    {
        SetError(err, "cannot read \"" + path + "\"");
        return false;
    }
    return true;
}

bool CStateFile::WriteFile(const std::string& path, std::span<const uint8_t> bytes, std::string* err)
{
    // The partial file sits in the target's own folder, so the rename stays on one file system and
    // replaces the target in a single step.
    const std::string partial = path + ".partial";
    bool written = false;
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (file)
        {
            file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            // Closing flushes the last buffered bytes, so an error such as a full disk may only
            // show here; the stream is tested afterwards.
            file.close();
            written = !file.fail();
        }
    }
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0)
    {
        unlink(partial.c_str());
        SetError(err, "cannot write \"" + path + "\"");
        return false;
    }
    return true;
}

CStateFile::EResult CStateFile::Save(CPluginInstance& instance, const std::string& path, std::string* err)
{
    std::vector<uint8_t> state;
    // The whole state is collected in memory first, so a plug-in failure returns before any file
    // is touched.
    if (!instance.SaveState(state, err))
        return EResult::kPluginFailed;
    return WriteFile(path, state, err) ? EResult::kOk : EResult::kBadInput;
}

CStateFile::EResult CStateFile::Load(CPluginInstance& instance, const std::string& path, std::string* err)
{
    std::vector<uint8_t> state;
    if (!ReadFile(path, kMaxStateBytes, state, err))
        return EResult::kBadInput;
    std::string reason;
    if (!instance.LoadState(state, &reason))
    {
        SetError(err, "\"" + path + "\" is not a usable state: " + reason);
        return EResult::kBadInput;
    }
    return EResult::kOk;
}

} // namespace VandrelHost
