/*
 * Turns lines of text into timed MIDI packets and hands them out block by block. Parse builds the
 * event list, Schedule gives events timed in seconds a sample position and sorts them all, and
 * NextBlock walks the sorted list with the cursor m_next. Schedule has to run before the first
 * NextBlock: until then an event timed in seconds still has sample 0 and the list is in file
 * order.
 */
#include "CMIDIText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace VandrelHost
{

namespace
{
constexpr uint32_t kMaxBytes = 4;

// A carriage return counts as space, so a line ending in CR LF leaves no stray character on its
// last word.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        const size_t first = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        if (i > first)
            words.push_back(line.substr(first, i - first));
    }
    return words;
}

bool ParseTime(std::string_view word, CMIDIText::SEvent& event)
{
    constexpr std::string_view kSamples = "smp";
    // "1200smp" leaves the digits "1200". A bare "smp" is not longer than the suffix, so it goes
    // on to the seconds parse and fails there.
    if (word.size() > kSamples.size() && word.substr(word.size() - kSamples.size()) == kSamples)
    {
        const std::string_view digits = word.substr(0, word.size() - kSamples.size());
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), event.sample);
        event.inSamples = true;
        return ec == std::errc() && end == digits.data() + digits.size() && event.sample >= 0;
    }
    // from_chars reads numbers the same in every locale.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), event.seconds);
    // The end check refuses trailing characters, as in "0.5x". from_chars also accepts "inf" and
    // "nan", which isfinite turns away.
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(event.seconds) &&
           event.seconds >= 0.0;
}

bool ParseByte(std::string_view word, uint8_t& byte)
{
    // Two hex digits reach at most FF, so the cast to a byte below loses nothing.
    if (word.empty() || word.size() > 2)
        return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    byte = static_cast<uint8_t>(value);
    return ec == std::errc() && end == word.data() + word.size();
}

std::string Quoted(std::string_view word)
{
    return "\"" + std::string(word) + "\"";
}
} // namespace

bool CMIDIText::Parse(std::string_view text, std::string& error)
{
    // Events collect in a local list and replace m_events only after the last line has passed,
    // which is what keeps the old ones on an error.
    std::vector<SEvent> events;
    int number = 0;
    size_t position = 0;
    while (position < text.size())
    {
        ++number;
        // Without a final newline find returns npos, and min turns that into the end of the text.
        const size_t end = std::min(text.find('\n', position), text.size());
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        line = line.substr(0, std::min(line.find('#'), line.size()));
        const std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        SEvent event;
        event.line = number;
        if (!ParseTime(words[0], event))
            return fail("the time " + Quoted(words[0]) + " is not seconds or samples (\"1200smp\")");
        if (words.size() == 1)
            return fail("no MIDI bytes after the time");
        if (words.size() - 1 > kMaxBytes)
            return fail("more than " + std::to_string(kMaxBytes) + " MIDI bytes");
        for (size_t i = 1; i < words.size(); ++i)
            if (!ParseByte(words[i], event.data[i - 1]))
                return fail(Quoted(words[i]) + " is not a hex byte");
        event.length = static_cast<uint32_t>(words.size() - 1);
        events.push_back(event);
    }
    m_events = std::move(events);
    m_next = 0;
    return true;
}

bool CMIDIText::Load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
    {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    if (!Parse(text, error))
    {
        error = "\"" + path + "\" " + error;
        return false;
    }
    return true;
}

void CMIDIText::Schedule(double sampleRate)
{
    for (SEvent& event : m_events)
        if (!event.inSamples)
        {
            // Times far past any render land at the end rather than wrap.
            const double sample = std::round(event.seconds * sampleRate);
            // The bound lies just below the int64_t maximum of about 9.22e18, so the cast stays
            // defined. At 48000 Hz, 0.5 seconds becomes sample 24000.
            event.sample = sample < 9.0e18 ? static_cast<int64_t>(sample) : INT64_MAX;
        }
    // The sort must be stable: a controller change written before a note at the same time has to
    // reach the plug-in first.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const SEvent& a, const SEvent& b) { return a.sample < b.sample; });
    m_next = 0;
}

int CMIDIText::NextBlock(int64_t start, int frames, RTKMIDIPacket* packets, int capacity)
{
    int count = 0;
    // Events that do not fit stay at m_next for the next call, so a return equal to capacity means
    // there may be more for this block.
    while (count < capacity && m_next < m_events.size() && m_events[m_next].sample < start + frames)
    {
        const SEvent& event = m_events[m_next++];
        RTKMIDIPacket& packet = packets[count++];
        packet = RTKMIDIPacket{};
        // With start 512, an event at sample 600 gets offset 88, and one left over from sample 500
        // gets 0.
        packet.time = static_cast<uint32_t>(std::max<int64_t>(0, event.sample - start));
        packet.length = event.length;
        std::copy(event.data, event.data + event.length, packet.data);
    }
    return count;
}

} // namespace VandrelHost
