#include "character/act/mode_table.h"

namespace Character {

namespace {

constinit int32_t g_modeTable[kModeTableEntries] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                    -1, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

int32_t GetModeTableEntry(int32_t index)
{
    return index >= 0 && index < kModeTableEntries ? g_modeTable[index] : -1;
}

void SetModeTableEntry(int32_t index, int32_t mode)
{
    if (index >= 0 && index < kModeTableEntries)
        g_modeTable[index] = mode;
}

}  // namespace Character
