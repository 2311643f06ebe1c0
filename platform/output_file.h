// A file the user named for what a run leaves behind (the screen dump), written whole or not
// at all without a word.
#pragma once
#include <string>
#include <string_view>

namespace pc {

// Writes bytes to the file at path (made when it is missing): over its old bytes, then a
// regular file is cut to their length (emptying it first would wait for the file system's
// journal). A FIFO is waited for until a reader opens it, as the user named it. False, with why
// saying what failed ("No space left on device"), when the open, a write, the cut or the close
// fails, or an ending signal ends a wait in them.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace pc
