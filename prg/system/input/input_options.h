// What the input reads of the game's option record: the key each
// key-configuration row assigns and the button layout. The option record's
// owner installs it at start-up (tests install the game's or their own).
// Without a source the key configuration leaves the bindings as they are
// and every action sits on the standard layout's button.
//
// Thread rules: installed before the update thread starts; read on the
// update thread.
#pragma once
#include <cstdint>

namespace System::Input {

struct InputOptionSource {
    // The key of key-configuration row 0-23.
    int32_t (*keyAssignment)(int32_t row) = nullptr;
    // The button layout: 0 the standard one, 1 the alternative one.
    int32_t (*buttonLayout)() = nullptr;
};

void SetInputOptionSource(const InputOptionSource& source);
const InputOptionSource& GetInputOptionSource();

}  // namespace System::Input
