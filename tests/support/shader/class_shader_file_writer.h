// Builds a shader file that a shader class binds whole: passes that each
// draw with one vertex and one pixel program whose constant buffers declare every parameter
// of the given parameter range records (each walked from its head, in the
// order of the set they make) at the stages each record allows, sized by
// its type, the named accessories and the variations' keys. Creating the class on it and binding
// its programs finds every constant.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qmgl/shader/shader_options.h"

namespace qmgl {
struct S_SHADER_PARAMETER_TABLE;
}

namespace testsupport {

struct ClassShaderFileSpec {
    std::string name;
    // The class's own records, its accessories' and its shared sets'.
    std::vector<const qmgl::S_SHADER_PARAMETER_TABLE*> ranges;
    // Accessories the file names (not required), each with its attributes
    // (attribute name, value).
    struct Accessory {
        std::string name;
        std::vector<std::pair<std::string, int32_t>> attributes = {};
    };
    std::vector<Accessory> accessories;
    uint32_t contentVersion = 0;
    uint32_t passCount = 1;
    // The variation table's keys (each a technique of passCount passes);
    // empty: no variation table.
    std::vector<uint32_t> variationKeys;
    // The skinning table's entries (each a set of programs of its own, as
    // the variations' techniques); empty: no skinning table.
    std::vector<qmgl::S_SKINNING_OPTION> skinning;
    // The input-format table's entries (each a set of programs of its own,
    // as the skinning entries); empty: no input-format table.
    std::vector<qmgl::S_INPUT_FORMAT_OPTION> inputFormats;
    // The size of the file's user-data block (zero-filled), 0: no block.
    uint32_t userDataBytes = 0;
};

std::vector<uint8_t> WriteClassShaderFile(const ClassShaderFileSpec& spec);

}  // namespace testsupport
