// A bounded read position in a program image: the module's views of the
// static cells and of the code, and a context's program counter. Positions
// count from `data`, the first byte of the image.
#pragma once
#include <cstdint>

namespace qmgl {

class CScriptCodeView {
public:
    // Sets the pointer and both bounds, the position at the lowest one.
    void Init(const uint8_t* image, uint32_t lowest, uint32_t endPosition)
    {
        data = image;
        first = lowest;
        end = endPosition;
        current = lowest;
    }
    // Copies `count` bytes at the position and advances; false when they
    // would pass the end.
    bool Read(void* destination, uint32_t count);
    void Clear() { *this = CScriptCodeView(); }

    const uint8_t* data = nullptr;
    uint32_t first = 0;    // lowest valid position
    uint32_t end = 0;      // first position past the view
    uint32_t current = 0;  // the position
};

}  // namespace qmgl
