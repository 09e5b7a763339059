#include "layout/art_book/dab_stand_in.h"

namespace Layout {

std::string DABStandInLog::Call(const char* name, std::initializer_list<int32_t> arguments)
{
    std::string line = name;
    for (int32_t argument : arguments)
        line += " " + std::to_string(argument);
    return line;
}

}  // namespace Layout
