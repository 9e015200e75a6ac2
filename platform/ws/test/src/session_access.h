#pragma once

namespace ws::test
{

class Session;
// The session alive on the test thread, or null.
Session*& current_session();

} // namespace ws::test
