#pragma once

#include "ws/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The process's clipboard: data blocks stored under numbered formats. Any
// thread may call these; one lock guards the whole clipboard. A thread opens
// it before it empties it, stores, fetches or lists blocks, and closes it
// afterwards; while one thread (or, in tests, "another program") holds it
// open, opening fails everywhere else. A thread that ends holding it
// releases it.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws::clipboard
{

using Block = std::vector<uint8_t>;

// The one predefined format: plain text. It has no name.
inline constexpr uint32_t text = 1;
// Registered formats are numbered from here.
inline constexpr uint32_t first_registered = 0xC000;

// Succeeds again for the thread that already holds it (one close releases
// it). False while another thread holds it.
bool open(WindowId owner_or_null);
// False when the calling thread does not hold it.
bool close();
// Drops every block. Needs the clipboard open on this thread.
bool empty();

// The same name always gives the same number; 0 for an empty name or when
// the numbers are used up.
uint32_t register_format(std::string_view name);

// Stores a block under a format, replacing the block of that format in
// place (its position in the listing stays). Needs the clipboard open on
// this thread; false for format 0.
bool set(uint32_t format, Block block);
// The block of a format, null when absent or when the calling thread does
// not hold the clipboard. The block stays valid after it is replaced or the
// clipboard is emptied, for as long as the caller keeps it.
std::shared_ptr<const Block> get(uint32_t format);

// Needs no opening.
bool available(uint32_t format);
// The format after `after` in the order the formats were first stored
// (0 asks for the first); 0 at the end, for a format that is not present,
// or when the calling thread does not hold the clipboard.
uint32_t next_format(uint32_t after);
// The registered name; "" for predefined and unknown formats.
std::string format_name(uint32_t format);
// Grows by 1 with every empty and every set.
uint32_t sequence();

} // namespace ws::clipboard

#pragma GCC visibility pop
