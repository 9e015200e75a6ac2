// The extension pixel format chooser. Formats are never really multisampled:
// the stub only lets callers exercise their upgrade path.

#include "ws/gl.h"

#include <algorithm>
#include <mutex>

namespace ws::gl
{
namespace
{

struct Chooser
{
    // Guards both the accepted sample counts and the call log.
    std::mutex mutex;
    std::vector<int> accepted;
    std::vector<std::vector<int>> calls;
};

Chooser& chooser()
{
    static Chooser c;
    return c;
}

// Attribute lists longer than this are taken as unterminated.
constexpr size_t kMaxAttributePairs = 256;

} // namespace

// Returns 0 for bad arguments, an unterminated list or a DC that choose_format turns down. An
// unaccepted sample count still returns 1, but with a count of 0. With 4 accepted, the list
// {samples, 4, 0} yields one format.
int choose_format_stub(DcId dc, const int* int_attributes, const float*, unsigned max_formats, int* formats,
                       unsigned* count)
{
    if (!formats || !count)
        return 0;
    *count = 0;
    std::vector<int> list;
    int samples = 0;
    // A null list counts as a complete, empty one and asks for 0 samples.
    bool terminated = !int_attributes;
    for (size_t i = 0; int_attributes && i < kMaxAttributePairs; ++i)
    {
        const int name = int_attributes[2 * i];
        if (name == 0)
        {
            terminated = true;
            break;
        }
        const int value = int_attributes[2 * i + 1];
        list.push_back(name);
        list.push_back(value);
        // If the attribute is repeated, the last value wins.
        if (name == attr::samples)
            samples = value;
    }
    Chooser& c = chooser();
    std::lock_guard lock(c.mutex);
    // Logged before the checks below, so refused requests show up in chooser_calls too.
    c.calls.push_back(list);
    if (!terminated || choose_format(dc, PixelFormatDesc{}) == 0)
        return 0;
    if (max_formats > 0 && std::find(c.accepted.begin(), c.accepted.end(), samples) != c.accepted.end())
    {
        formats[0] = kFormat;
        *count = 1;
    }
    return 1;
}

namespace test
{

void multisample_answer(std::vector<int> accepted)
{
    std::lock_guard lock(chooser().mutex);
    chooser().accepted = std::move(accepted);
}

std::vector<std::vector<int>> chooser_calls()
{
    std::lock_guard lock(chooser().mutex);
    return chooser().calls;
}

void clear_chooser_calls()
{
    std::lock_guard lock(chooser().mutex);
    chooser().calls.clear();
}

} // namespace test
} // namespace ws::gl
