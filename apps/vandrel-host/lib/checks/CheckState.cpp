// State: a saved state restores to the same sound, and damaged chunks
// change nothing.
#include "Checks.h"

#include "CStateFile.h"

#include <cstdio>
#include <cstring>

namespace VandrelHost::Checks
{

namespace
{

// Saves a plug-in's state and checks what comes back. The round trip compares two instances by
// chunk bytes, control texts and a CRC of their rendered sound; the damage check feeds broken
// chunks to one instance and compares its own chunk before and after. Settings and random damage
// come from the context's generator. SetLastKitCall names the call about to run, so it has to come
// before that call.
constexpr int kBlock = 256;

// Runs the signal through the instance and returns a CRC chained over block after block and output
// after output. A refused or faulty block ends the run early, so the CRC then covers only part of
// the sound; callers look at context.Failed() before they compare.
uint32_t Render(CCheckContext& context, CPluginInstance& instance, const CTestSignal& signal, double rate)
{
    CBlockBuffers buffers(instance, kBlock);
    const int outputs =
        std::min(buffers.Outputs(), context.MainOutputs());
    uint32_t crc = 0;
    RunOnAudioThread(
        [&]
        {
            // Blocks are rendered whole, so the last may reach past the signal's end: 4800 frames
            // take 19 blocks of 256, the last starting at 4608.
            for (int64_t at = 0; at < signal.Frames() && !context.Failed(); at += kBlock)
            {
                buffers.Prepare(signal, at, kBlock);
                if (!RenderBlock(context, instance, buffers, kBlock, false, rate))
                    return;
                if (const std::string fault = buffers.Fault(kBlock, outputs); !fault.empty())
                    return context.FailAt(rate, kBlock, fault);
                for (int c = 0; c < outputs; ++c)
                    crc = SampleCrc(crc, buffers.Output(c), kBlock);
            }
        });
    return crc;
}

// Control numbers start at 1, so the text of control n sits at index n - 1.
std::vector<std::string> Texts(const CPluginInstance& instance)
{
    std::vector<std::string> texts;
    for (int n = 1; n <= instance.ControlCount(); ++n)
        texts.push_back(instance.ValueText(n, instance.Value(n)));
    return texts;
}

// Overwrites the size in place, in the host's byte order, and leaves the chunk's real length
// alone. The chunk must reach at least four bytes past the offset.
void SetSizeField(std::vector<uint8_t>& chunk, uint32_t size)
{
    std::memcpy(chunk.data() + RTK_CHUNK_SIZE_OFFSET, &size, sizeof size);
}

// The damaged forms of a good chunk: header, then text and its NUL.
std::vector<std::vector<uint8_t>> Mutations(CCheckContext& context, const std::vector<uint8_t>& good,
                                            RTKFourCC id)
{
    // Relies on the caller having checked that good holds the header and at least two more bytes;
    // with less, the subtractions below would wrap around.
    std::vector<std::vector<uint8_t>> all;
    const size_t header = RTK_CHUNK_HEADER_SIZE;
    // Cuts inside the header, at its edge, halfway through the text and just before the end. With
    // 40 bytes after the header, the halfway cut keeps 20 of them.
    for (size_t cut : {size_t(0), size_t(4), header - 1, header, header + 1,
                       header + (good.size() - header) / 2, good.size() - 2, good.size() - 1})
        all.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(std::min(cut, good.size())));
    // Here the bytes stay complete and only the stated size lies: too small for a header, past the
    // end, or eight bytes short.
    for (uint32_t size : {uint32_t(0), uint32_t(header - 1), uint32_t(good.size() + 1),
                          uint32_t(good.size() * 2), uint32_t(0xFFFFFFFFu), uint32_t(good.size() - 8)})
    {
        all.push_back(good);
        SetSizeField(all.back(), size);
    }
    {
        // The last byte is the text's NUL; replacing it leaves the text without a terminator.
        std::vector<uint8_t> noNul = good;
        noNul.back() = '>';
        all.push_back(noNul);
    }
    // Eight cuts, six sizes and the missing NUL make 15 forms, so this loop adds 19.
    while (all.size() < 34)
    {
        std::vector<uint8_t> flipped = good;
        for (int k = context.RandomInt(1, 3); k > 0; --k)
        {
            // Positions begin after the header and leave out the final NUL, so the damage lies in
            // the text alone. Two flips can hit the same bit and cancel out, which is why the
            // forms are judged by WellFormed and not assumed to be broken.
            const size_t at = size_t(context.RandomInt(int(header), int(good.size()) - 2));
            flipped[at] ^= uint8_t(1u << context.RandomInt(0, 7));
        }
        all.push_back(flipped);
    }
    all.push_back(CStateFile::WrapText("", id));
    all.push_back({});
    {
        // One MiB of random bytes, used once as the text and once appended to a good chunk whose
        // size field still gives the old length.
        std::vector<uint8_t> garbage(1u << 20);
        for (auto& byte : garbage)
            byte = uint8_t(context.random());
        all.push_back(CStateFile::WrapText(std::string(garbage.begin(), garbage.end()), id));
        std::vector<uint8_t> raw = good;
        raw.insert(raw.end(), garbage.begin(), garbage.end());
        all.push_back(raw);
    }
    // 100000 opened and never closed elements, 300000 bytes, to try the parser's nesting. The
    // second form adds 400000 spaces after them.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    all.push_back(CStateFile::WrapText(deep, id));
    all.push_back(CStateFile::WrapText(deep + std::string(deep.size() / 3 * 4, ' '), id));
    // Byte sequences that are not valid UTF-8, each tried in the middle of the good text and as an
    // element name: eight forms in all.
    for (const char* bad : {"\xFF\xFE", "\xC3\x28", "\xE2\x82", "\xF0\x9F\x98"})
    {
        std::string text(reinterpret_cast<const char*>(good.data() + header), good.size() - header - 1);
        text.insert(text.size() / 2, bad);
        all.push_back(CStateFile::WrapText(text, id));
        all.push_back(CStateFile::WrapText(std::string("<") + bad + "/>", id));
    }
    std::string text(reinterpret_cast<const char*>(good.data() + header), good.size() - header - 1);
    all.push_back(CStateFile::WrapText(text.substr(0, text.size() / 2), id));
    all.push_back(CStateFile::WrapText("not xml at all", id));
    // The 34 forms above and the 16 after them make exactly 50. A form added after the flips would
    // push the last one out here.
    all.resize(50);
    return all;
}

// Decides which mutations must leave the state alone: a chunk passes only if it splits into
// exactly one part and its XML check succeeds.
bool WellFormed(const std::vector<uint8_t>& chunk)
{
    std::vector<std::span<const uint8_t>> parts;
    return CStateFile::Split(chunk, parts, nullptr) && parts.size() == 1 &&
           CStateFile::CheckXMLChunk(chunk, nullptr);
}

} // namespace

// For each rate, saves instance a after a warm-up and restores the state into a new instance b.
// Both then play the same sound, and b gets the same warm-up after the restore, so that what
// earlier audio left in the plug-in is alike in both.
void CheckStateRoundtrip(CCheckContext& context)
{
    for (double rate : context.rates)
    {
        const CTestSignal warmUp(rate, int64_t(rate * 0.1), 21);
        const CTestSignal sound(rate, int64_t(rate * (context.quick ? 0.2 : 0.5)), 22);
        std::unique_ptr<CPluginInstance> a = context.Create(rate, kBlock);
        std::unique_ptr<CPluginInstance> b = context.Create(rate, kBlock);
        if (!a || !b)
            return;
        Apply(*a, RandomSettings(context, *a));
        Render(context, *a, warmUp, rate);
        std::vector<uint8_t> state;
        std::string error;
        SetLastKitCall("getChunk");
        if (!a->SaveState(state, &error))
            return context.FailAt(rate, kBlock, "the state cannot be written: " + error);
        // A zero id means the plug-in has no chunk of its own; the chunk comparisons are then
        // skipped, and texts and sound still count.
        const RTKFourCC own = a->PluginChunkId();
        const std::vector<uint8_t> chunkA = own ? a->Chunk(own) : std::vector<uint8_t>();
        const uint32_t crcA = Render(context, *a, sound, rate);

        SetLastKitCall("setChunk");
        if (!b->LoadState(state, &error))
            return context.FailAt(rate, kBlock, "the saved state does not restore: " + error);
        if (own)
        {
            SetLastKitCall("compareChunk");
            const std::optional<bool> equal = b->CompareChunk(chunkA);
            // An empty result means the comparison was refused, false that it found a difference;
            // only true passes.
            if (equal != std::optional<bool>(true))
                context.FailAt(rate, kBlock,
                               equal ? "compareChunk finds the restored chunk different"
                                     : "compareChunk is refused");
            SetLastKitCall("getChunk");
            if (b->Chunk(own) != chunkA)
                context.FailAt(rate, kBlock, "the restored chunk's bytes differ from the saved ones");
        }
        if (Texts(*a) != Texts(*b))
            context.FailAt(rate, kBlock, "the restored control texts differ");
        Render(context, *b, warmUp, rate);
        const uint32_t crcB = Render(context, *b, sound, rate);
        // Also catches a render that stopped early, whose partial CRC would mean nothing in the
        // comparison below.
        if (context.Failed())
            return;
        if (crcA != crcB)
        {
            char text[96];
            std::snprintf(text, sizeof text, "the restored instance renders %08X, the saved one %08X", crcB,
                          crcA);
            return context.FailAt(rate, kBlock, text);
        }
    }
}

// Gives one instance the damaged forms in turn. A form that is not well-formed must leave the
// instance's chunk as it was; a well-formed one may change it, as when a flipped bit turns one
// digit into another. After either, the instance must still be able to write a chunk.
void CheckStateCorrupt(CCheckContext& context)
{
    std::unique_ptr<CPluginInstance> instance = context.Create(context.rates.front(), kBlock);
    if (!instance)
        return;
    const RTKFourCC own = instance->PluginChunkId();
    if (!own)
        return context.Skip("the plug-in has no chunk of its own");
    Apply(*instance, RandomSettings(context, *instance));
    SetLastKitCall("getChunk");
    std::vector<uint8_t> good;
    std::string error;
    if (!instance->Chunk(own, good, &error))
        return context.Fail(error);
    // Besides the header there must be a NUL and at least one byte of text, which Mutations relies
    // on.
    if (good.size() < RTK_CHUNK_HEADER_SIZE + 2)
        return context.Skip("the plug-in's chunk holds no text to damage");
    const std::vector<std::vector<uint8_t>> mutations = Mutations(context, good, own);
    for (size_t i = 0; i < mutations.size(); ++i)
    {
        SetLastKitCall("setChunk");
        // Goes back to the good state first, so that one mutation's effect does not carry over to
        // the next. The reference is then read back from the instance, so both sides of the
        // comparison were written by it.
        instance->SetChunk(good);
        const std::vector<uint8_t> before = instance->Chunk(own);
        instance->SetChunk(mutations[i]);
        SetLastKitCall("getChunk");
        const std::vector<uint8_t> after = instance->Chunk(own);
        if (after.empty())
            context.Fail("mutation " + std::to_string(i + 1) + " leaves a chunk that cannot be written");
        else if (!WellFormed(mutations[i]) && after != before)
            context.Fail("mutation " + std::to_string(i + 1) + " (not well-formed) changed the state");
    }
}

} // namespace VandrelHost::Checks
