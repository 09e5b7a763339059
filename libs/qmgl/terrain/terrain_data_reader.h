// The terrain data readers: a terrain file ("QMFK" versions 0240-0280 or
// "QMFC" versions 0010-0030, tag and version stored last character first)
// read from a stream into one qmgl::CTerrainData with count 1, or null.
// A null allocator means the engine context's; a null buffer creator the
// default one (terrain_buffer_creator.h), to which `user` is handed.
//
// Every count, index and offset of the file is checked before it is used:
// index sizes other than 2 and 4, more than three vertex elements, child
// indices that do not point further into the node table, a node that two
// links name (the walk would visit it twice), a tree deeper than 64 levels,
// patch, parameter and layer indices outside their tables, runs of draw ranges beyond the
// range table and ranges beyond the index data refuse the file. Height-map
// sections go through the collision system's height-map hook; a file with
// one fails while no hook is installed or when it answers null.
//
// Thread rules: any thread; one stream per call.
#pragma once
#include <cstdint>

namespace qmgl {

class CByteArrayInputStream;
class CGraphicsDevice;
class CTerrainData;
class IMemoryAllocator;
class ITerrainBufferCreator;

// Tag and version words as compared (the stored bytes read little-endian).
constexpr uint32_t kTerrainTagQMFK = 0x514D464B;  // "KFMQ"
constexpr uint32_t kTerrainTagQMFC = 0x514D4643;  // "CFMQ"
constexpr uint32_t kTerrainVersion0240 = 0x30323430;
constexpr uint32_t kTerrainVersion0260 = 0x30323630;
constexpr uint32_t kTerrainVersion0270 = 0x30323730;
constexpr uint32_t kTerrainVersion0280 = 0x30323830;
constexpr uint32_t kTerrainVersion0010 = 0x30303130;
constexpr uint32_t kTerrainVersion0030 = 0x30303330;

CTerrainData* LoadTerrainData(CByteArrayInputStream* stream, CGraphicsDevice* device,
                              IMemoryAllocator* allocator, void* user,
                              ITerrainBufferCreator* creator);
CTerrainData* LoadTerrainDataQMFK(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                  IMemoryAllocator* allocator, void* user,
                                  ITerrainBufferCreator* creator);
CTerrainData* LoadTerrainDataQMFC(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                  IMemoryAllocator* allocator, void* user,
                                  ITerrainBufferCreator* creator);

}  // namespace qmgl
