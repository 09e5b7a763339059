// Where the running program's file is. Any thread.
#pragma once
#include <string>

namespace host::os {

// The absolute host path of the executable; false (and `path` empty) when
// the system will not say.
bool GetExecutablePath(std::string* path);

}  // namespace host::os
