// The effect process's state chunk and its page table.
#include "hosts/rtas/CRTASEffectProcess.h"

#include "core/log/IMessageLog.h"
#include "core/serialization/CXmlDataObject.h"
#include "rtaskit/HostServices.h"

#include <cstring>
#include <string>

namespace MorvoExt::RTASPlugin
{

namespace
{

constexpr RTASKit::FourCC kPageTableType = RTASKit::MakeFourCC('P', 'c', 'T', 'L');
constexpr uint32_t kTextOffset = RTK_CHUNK_HEADER_SIZE;
// Header, text and its NUL.
constexpr uint32_t kEmptyChunkSize = kTextOffset + 1;
constexpr int kControlsPerPage = 8;
constexpr int kPageEntries = 16;

const char* ChunkText(const RTASKit::SChunkHeader* chunk)
{
    return reinterpret_cast<const char*>(chunk->Data());
}

// The text's length when a NUL ends it within the chunk, else -1: a chunk
// from a host or a saved project need not hold one.
long TerminatedTextLength(const RTASKit::SChunkHeader* chunk)
{
    // The subtraction is unsigned, so the chunk must be at least kEmptyChunkSize long; both
    // callers check that first. strnlen returns room itself when it meets no NUL, and that becomes
    // -1.
    const size_t room = chunk->GetSize() - kTextOffset;
    const size_t length = strnlen(ChunkText(chunk), room);
    return length < room ? long(length) : -1;
}

// The plug-in's messages, in the host's log.
class CHostLog : public Morvo::Core::IMessageLog
{
public:
    void Log(int type, const char* text, unsigned) override { RTASKit::LogToHost(type, text); }
};

} // namespace

bool CRTASEffectProcess::WriteStateText(Morvo::Core::CCharString& text)
{
    Morvo::Serialization::CXmlDataObject xml("Preset", Morvo::Serialization::kXmlModeAttributes);
    if (!m_plugin.SaveState(xml))
        return false;
    char* written = nullptr;
    if (!xml.GetText(written) || !written)
        return false;
    text = Morvo::Core::CCharString(written, true);
    return true;
}

// Writes the state now and keeps the text for GetChunk, so that the size answered here belongs to
// the text handed over next.
int32_t CRTASEffectProcess::GetChunkSize(RTASKit::FourCC id, uint32_t* size)
{
    if (id != m_chunkId)
        return CEffectProcess::GetChunkSize(id, size);
    *size = 0;
    // The old text goes first: if the write below fails, GetChunk finds the cache empty and writes
    // afresh instead of handing over a stale state. The lock is not held while the plug-in writes.
    m_chunkLock.Lock();
    m_chunkText.Clear(true);
    m_chunkLock.Unlock();
    Morvo::Core::CCharString text;
    // A state that cannot be written is a failure, not an empty chunk the
    // host would store in its place.
    if (!WriteStateText(text))
        return RTK_ERR_STATE;
    m_chunkLock.Lock();
    m_chunkText = text;
    *size = uint32_t(text.GetLength()) + kEmptyChunkSize;
    m_chunkLock.Unlock();
    return RTK_OK;
}

int32_t CRTASEffectProcess::GetChunk(RTASKit::FourCC id, RTASKit::SChunkHeader* chunk)
{
    if (id != m_chunkId)
        return CEffectProcess::GetChunk(id, chunk);
    // On entry the chunk's size tells how much it can hold, so it is read before SetSize replaces
    // it with the size used.
    const uint32_t capacity = chunk->GetSize();
    int32_t result = RTK_OK;
    m_chunkLock.Lock();
    // The cache is empty without a preceding size query or once the text was handed over; the
    // state is then written here, under the lock.
    if (m_chunkText.GetLength() == 0 && !WriteStateText(m_chunkText))
        result = RTK_ERR_STATE;
    if (result == RTK_OK) {
        const uint32_t size = uint32_t(m_chunkText.GetLength()) + kEmptyChunkSize;
        // A state grown since the size query does not fit: the host asks
        // again, and the text waits for it.
        if (size > capacity) {
            result = RTK_ERR_CHUNK_OVERFLOW;
        } else {
            chunk->SetSize(size);
            // Copies the closing NUL too: a text of 100 characters puts 101 bytes behind the
            // header.
            std::memcpy(chunk->Data(), m_chunkText.GetString(), size - kTextOffset);
            m_chunkText.Clear(true);
        }
    }
    m_chunkLock.Unlock();
    return result;
}

int32_t CRTASEffectProcess::SetChunk(RTASKit::FourCC id, const RTASKit::SChunkHeader* chunk)
{
    if (id == m_chunkId) {
        // A chunk the plug-in cannot take whole changes nothing and says why.
        const long length = chunk->GetSize() >= kEmptyChunkSize ? TerminatedTextLength(chunk) : -1;
        Morvo::Serialization::CXmlDataObject xml("Preset", Morvo::Serialization::kXmlModeAttributes);
        std::string error;
        if (length <= 0)
            error = "the state chunk holds no text";
        else if (!xml.LoadFromText(ChunkText(chunk), size_t(length)))
            error = "the state chunk is " + xml.GetLoadError();
        else {
            CStateLoadScope loading(*this);
            CHostLog log;
            // Success is judged by error staying empty; what goes to the log does not by itself
            // fail the chunk.
            m_plugin.LoadStateDocument(xml, error, &log);
        }
        if (!error.empty()) {
            SetLastError(error);
            return RTK_ERR_BAD_CHUNK;
        }
    }
    // For the state chunk the base class takes over only after a successful load, so it never sees
    // a rejected one.
    return CEffectProcess::SetChunk(id, chunk);
}

int32_t CRTASEffectProcess::CompareChunk(const RTASKit::SChunkHeader* chunk, bool* equal)
{
    // The texts are compared only if the base class found the chunk equal and the id is the
    // state's. From then on the answer is unequal until the texts match, so a short chunk or a
    // failed write returns RTK_OK with false.
    const int32_t result = CEffectProcess::CompareChunk(chunk, equal);
    if (result != RTK_OK || !*equal || chunk->GetID() != m_chunkId)
        return result;
    *equal = false;
    const uint32_t size = chunk->GetSize();
    if (size < kEmptyChunkSize)
        return result;
    Morvo::Core::CCharString current;
    if (!WriteStateText(current))
        return result;
    if (reinterpret_cast<const uint8_t*>(chunk)[size - 1] == 0) {
        const long length = TerminatedTextLength(chunk);
        *equal = length == current.GetLength() &&
                 std::memcmp(ChunkText(chunk), current.GetString(), size_t(length)) == 0;
    }
    return result;
}

int32_t CRTASEffectProcess::GetResource(RTASKit::FourCC type, const void** data, uint32_t* bytes)
{
    if (type != kPageTableType)
        return CEffectProcess::GetResource(type, data, bytes);
    // Built on the first request and kept, so later requests get the same pointer and the control
    // count of that moment stands.
    if (!m_pageTable) {
        const int controls = GetNumControls();
        // Rounds up: 20 controls need (20 + 7) / 8 = 3 pages, and the table then has 3 + 3 * 16 +
        // 2 = 53 entries, the last two left at the zero make_unique gives them.
        const int pages = (controls + kControlsPerPage - 1) / kControlsPerPage;
        const size_t count = 3 + size_t(pages) * kPageEntries + 2;
        m_pageTable = std::make_unique<uint16_t[]>(count);
        uint16_t* entry = m_pageTable.get();
        *entry++ = kPageEntries;
        *entry++ = uint16_t(pages);
        *entry++ = uint16_t(pages * kPageEntries);
        for (int page = 0; page < pages; ++page)
            for (int e = 0; e < kPageEntries; ++e) {
                // Controls count from 1. With 20 of them the third page holds 17 to 20 and then
                // zeros. Entries past the eighth stay zero, as they would repeat the next page's
                // controls.
                const int number = page * kControlsPerPage + e + 1;
                *entry++ = e < kControlsPerPage && number <= controls ? uint16_t(number) : 0;
            }
        m_pageTableBytes = uint32_t(count * sizeof(uint16_t));
    }
    *data = m_pageTable.get();
    *bytes = m_pageTableBytes;
    return RTK_OK;
}

} // namespace MorvoExt::RTASPlugin
