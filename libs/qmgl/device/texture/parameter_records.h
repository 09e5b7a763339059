// Tagged parameter records: the list a texture carries behind its record
// (and that user objects hand to shaders), each a 4-byte header {uint16 id,
// uint8 length in 4-byte words, uint8 last-record flag} and its data.
// Records read by the engine: 0 (flags word; bit 0: a float follows, an
// intensity, opacity or RGB scale), 3 (bit 0: an int32 texture kind
// follows) and 17 (light-map values).
#pragma once
#include <cstdint>

namespace qmgl {

struct S_TEXTURE;

// The data and byte size of the first record with `id`, or null when the
// list ends first. A list walk stops after 4096 records, so that a list
// without a last flag cannot run on.
const uint8_t* FindShaderParameterRecord(const uint8_t* list, uint16_t id, uint32_t* byteSize);
// The same on a texture's own list (null texture: none).
const uint8_t* FindShaderParameterRecord(const S_TEXTURE* texture, uint16_t id, uint32_t* byteSize);

}  // namespace qmgl
