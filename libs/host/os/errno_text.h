// The system's message for an errno value ("Is a directory"), for lines a
// person reads. Any thread: strerror's own buffer is shared, this is not.
#pragma once
#include <string>

namespace host::os {

std::string ErrnoText(int errnoValue);

}  // namespace host::os
