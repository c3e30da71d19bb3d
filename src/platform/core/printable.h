// Outside text (a URL, a key or table name read from a file) going into a
// log line or message: kept on one line and unambiguous.
#pragma once

#include <string>

namespace rk {

// Control bytes, DEL, '"' and '\' become "\xNN"; everything else is kept.
std::string printable(const std::string& text);

}  // namespace rk
