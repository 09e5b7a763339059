#include "support/effect/emitter_set_fixture.h"

#include <cstring>

#include "qmgl/effect/expression/expression_program.h"
#include "support/effect/effect_data_writer.h"

namespace testsupport {

// A block with one generator (rate 30 per second), one spawner (one particle
// per birth) and one type-0 emitter, each naming the next by offset.
std::vector<uint8_t> BuildOneOfEachEmitterSetBlock()
{
    constexpr uint32_t kArrays = 80, kGenerator = 112, kSpawner = 528, kEmitter = 704, kParams = 1312,
                       kProgram = 1520, kModules = 1544, kBlockBytes = 1568;
    std::vector<uint8_t> block(kBlockBytes, 0);
    auto put = [&block](uint32_t at, auto value) { std::memcpy(block.data() + at, &value, sizeof(value)); };
    auto link = [&put](uint32_t field, uint32_t target) {
        put(field, static_cast<int32_t>(target) - static_cast<int32_t>(field));
    };
    put(0, kBlockBytes);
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
    // Scale and the four colour factors: the same constant 1.0.
    for (uint32_t program : {0x4Cu, 0x5Cu, 0x60u, 0x64u, 0x68u})
        link(kSpawner + program, kProgram);
    put(kEmitter, int32_t{608});
    put(kEmitter + 12, uint32_t{100});
    put(kEmitter + 16, uint32_t{1});
    link(kEmitter + 20, kParams);
    link(kEmitter + 24, 0);  // the set block
    for (uint32_t slot = 0; slot < 80; ++slot)
        put(kEmitter + 32 + 4 * slot, int32_t{-1});
    // The new particle's steps: the draw command from the template, the
    // position where it is born (slot 6), width and height (slots 33, 34).
    link(kEmitter + 28, kModules);
    put(kEmitter + 32 + 4 * 6, int32_t{80});
    put(kEmitter + 32 + 4 * 33, int32_t{52});
    put(kEmitter + 32 + 4 * 34, int32_t{56});
    put(kModules, uint32_t{3});
    const int16_t ops[3][2] = {{0, 0}, {1, 0}, {6, 2}};
    std::memcpy(block.data() + kModules + 4, ops, sizeof(ops));
    put(kEmitter + 360, uint64_t{0xDEADBEEF});  // a stale chunk pointer in the file
    put(kParams, uint32_t{192});
    // The template's draw command: a camera sprite (kind 0), white and
    // opaque, one unit wide and high.
    put(kParams + 48, uint32_t{0xFFFFFFFF});
    put(kParams + 52, 1.0f);
    put(kParams + 56, 1.0f);
    // The count program: header {0, 0, 0}, Const 1.0.
    put(kProgram + 12, int32_t{qmgl::ScalarOp::Const});
    put(kProgram + 16, 1.0f);
    return block;
}

}  // namespace testsupport
