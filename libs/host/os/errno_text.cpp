#include "host/os/errno_text.h"

#include <cstring>

namespace host::os {

std::string ErrnoText(int errnoValue)
{
    char buffer[128];
    // The GNU form: it returns the message, which may or may not be in buffer.
    return strerror_r(errnoValue, buffer, sizeof(buffer));
}

}  // namespace host::os
