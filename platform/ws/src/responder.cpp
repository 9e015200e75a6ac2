#include "ws/responder.h"
#include "window_state.h"
#include "ws/codes.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace ws
{
namespace
{

std::atomic<Responder*> g_responder{nullptr};

void log_request(const MessageBoxRequest& request, int answer)
{
    std::fprintf(stderr, "ws: message box \"%s\" (\"%s\", type 0x%" PRIx32 ") answered %d\n",
                 request.caption.c_str(), request.text.c_str(), request.type, answer);
}

} // namespace

int default_answer(uint32_t type)
{
    static const std::vector<int> sets[] = {
        {answer::ok},
        {answer::ok, answer::cancel},
        {answer::abort, answer::retry, answer::ignore},
        {answer::yes, answer::no, answer::cancel},
        {answer::yes, answer::no},
        {answer::retry, answer::cancel},
        {answer::cancel, answer::try_again, answer::continue_},
    };
    const uint32_t set = type & mb::buttons_mask;
    const std::vector<int>& buttons = set < std::size(sets) ? sets[set] : sets[0];
    const uint32_t number = (type & mb::default_button_mask) >> 8; // 0x100 is the second button
    return number >= 1 && number < buttons.size() ? buttons[number] : buttons[0];
}

void set_responder(Responder* responder)
{
    g_responder = responder;
}

int message_box(const MessageBoxRequest& request)
{
    if (Responder* responder = g_responder.load())
        return responder->message_box(request);
    const int answer = default_answer(request.type);
    log_request(request, answer);
    return answer;
}

namespace detail
{

void reset_responder()
{
    g_responder = nullptr;
}

} // namespace detail
} // namespace ws
