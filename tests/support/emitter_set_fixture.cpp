#include "support/emitter_set_fixture.h"

#include <cstring>

#include "qmgl/effect/expression_program.h"
#include "support/effect_data_writer.h"

namespace testsupport {

// A block with one generator (rate 30 per second), one spawner (one particle
// per birth) and one type-0 emitter, each naming the next by offset.
std::vector<uint8_t> BuildOneOfEachEmitterSetBlock()
{
    std::vector<uint8_t> block(1552, 0);
    auto put = [&block](uint32_t at, auto value) { std::memcpy(block.data() + at, &value, sizeof(value)); };
    auto link = [&put](uint32_t field, uint32_t target) {
        put(field, static_cast<int32_t>(target) - static_cast<int32_t>(field));
    };
    constexpr uint32_t kArrays = 80, kGenerator = 112, kSpawner = 528, kEmitter = 704, kParams = 1312,
                       kProgram = 1520;
    put(0, uint32_t{1552});
    for (uint32_t list = 0; list < 3; ++list) {
        put(8 + 4 * list, uint32_t{1});
        link(24 + 4 * list, kArrays + 4 * list);
    }
    link(kArrays, kGenerator);
    link(kArrays + 4, kSpawner);
    link(kArrays + 8, kEmitter);
    put(52, 1.0f);
    const auto generator = testsupport::BuildGeneratorRecord({0x11, 30.0f, 1.0f, 1});
    std::memcpy(block.data() + kGenerator, generator.data(), generator.size());
    put(kGenerator + 120, uint32_t{1});
    link(kGenerator + 136, kArrays + 4);  // the spawner array of list B
    put(kSpawner, int32_t{160});
    link(kSpawner + 32, kEmitter);
    link(kSpawner + 36, kProgram);
    put(kEmitter, int32_t{608});
    put(kEmitter + 12, uint32_t{100});
    put(kEmitter + 16, uint32_t{1});
    link(kEmitter + 20, kParams);
    link(kEmitter + 24, 0);  // the set block
    for (uint32_t slot = 0; slot < 80; ++slot)
        put(kEmitter + 32 + 4 * slot, int32_t{-1});
    put(kEmitter + 360, uint64_t{0xDEADBEEF});  // a stale chunk pointer in the file
    put(kParams, uint32_t{192});
    // The count program: header {0, 0, 0}, Const 1.0.
    put(kProgram + 12, int32_t{qmgl::ScalarOp::Const});
    put(kProgram + 16, 1.0f);
    return block;
}

}  // namespace testsupport
