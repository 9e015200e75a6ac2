#pragma once

#include "ws/types.h"

#include <cstdint>
#include <string>

// System UI answered without a screen: a Responder answers each request
// synchronously. The default one answers the type's default button and
// writes the request to stderr.
namespace ws
{

struct MessageBoxRequest
{
    WindowId owner = nullptr;
    std::string text;
    std::string caption;
    uint32_t type = 0;
};

class Responder
{
public:
    // The answer (answer::* value).
    virtual int message_box(const MessageBoxRequest& request) = 0;
    virtual ~Responder() = default;
};

// Null restores the default. The responder must outlive its use.
void set_responder(Responder* responder);

int message_box(const MessageBoxRequest& request);

// The default button of a type: the button set (mb::buttons_mask, sets 0-6)
// and the default button number (mb::default_button_mask).
int default_answer(uint32_t type);

} // namespace ws
