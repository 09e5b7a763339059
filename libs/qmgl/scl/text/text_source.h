// A laid-out text as the text renderer draws it: its command list and the
// byte payload its commands point into.
#pragma once
#include <cstdint>

namespace qmgl::scl {

struct S_TEXT_COMMAND;

// A laid-out text: its command list and the byte payload command kind 13 reads.
struct S_TEXT_SOURCE {
    const S_TEXT_COMMAND* commands = nullptr;
    int32_t count = 0;
    const uint8_t* bytes = nullptr;
    int32_t byteCount = 0;
};

}  // namespace qmgl::scl
