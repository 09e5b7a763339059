// Reading a G1M model file: header "G1M_" of version "3300" to "7300", a
// G1MF chunk of sizes, then skeleton, matrix, geometry and attachment chunks
// in any order. Every table lands in one block allocated from the given
// allocator; buffers and vertex formats are made on the device.
#pragma once

namespace qmgl {

class CInputStream;
class CGraphicsDevice;
class IMemoryAllocator;
class IG1MLoadCallbacks;
class CG1MModel;

// Reads forward from the stream's position. A null allocator is the engine
// context's; null callbacks are the default ones, staging buffer data in
// blocks of that allocator (freed before the load returns). Null on any
// short read, bad magic or version, failed creation, or table that does not
// fit; nothing is left allocated then.
CG1MModel* LoadG1MModel(CInputStream* stream, CGraphicsDevice* device, IMemoryAllocator* allocator,
                        IG1MLoadCallbacks* callbacks);

}  // namespace qmgl
