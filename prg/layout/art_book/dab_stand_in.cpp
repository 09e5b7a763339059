#include "layout/art_book/dab_stand_in.h"

namespace Layout {

std::string DABStandInLog::Call(const char* name, std::initializer_list<int32_t> arguments)
{
    std::string line = name;
    // Appended piecewise: a temporary of " " + to_string trips GCC 12's
    // restrict warning in optimised builds.
    for (int32_t argument : arguments) {
        line += ' ';
        line += std::to_string(argument);
    }
    return line;
}

}  // namespace Layout
