// The shader manager: at boot it creates the game's 123 package resources
// (120 shader packages, 3 post-effect packages) in a fixed slot order, queues
// each on the first resource loader, and keeps one reference to each until
// shutdown. The frame record reaches it twice per update step: the eleven
// pipeline shaders (slots 0-10, RenderFrame::SetPipelineShaders) and the
// post-effect package of its HDR object (slots 120-122,
// RenderFrame::CreateHdrObject). Model and shadow packages (11-119) place
// their shaders into the draw contexts themselves.
//
// The manager lives in the storage of its System::SingletonPtr holder;
// CreateShaderManager builds it (destroying a live one first), the
// holder's invalidate event destroys it.
//
// Thread rules: creation and the two frame-record operations run on the
// update thread; a package's shaders are read only after its set-up state
// says the render thread has finished it.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
struct S_SHADER_PARAMETER_TABLE;
}  // namespace qmgl

namespace System {
class GraphicsResource;
struct FileJobOperations;
}  // namespace System

namespace Graphics {

// Package slots of the manager.
constexpr uint32_t kShaderManagerSlots = 123;
// The first post-effect slot; "ingame", "rtm", "cctv" follow in this order.
constexpr uint32_t kPostEffectSlot = 120;

enum class ShaderPackageKind : uint8_t { kPipeline, kModel, kShadow, kPostEffect };

// What a shader file must carry for every look-up of its class to succeed:
// the parameters of the class's range records (walked from the head), of
// the accessory the class asks its file for and of the shared set the class
// is given or makes itself (null: none). Tools that write shader files read
// it; the game never does.
struct ShaderClassNeeds {
    const qmgl::S_SHADER_PARAMETER_TABLE* (*range)();
    const char* accessory;
    const qmgl::S_SHADER_PARAMETER_TABLE* (*sharedRange)();
};

struct ShaderSlotRow {
    const char* path;
    ShaderPackageKind kind;
    // Constructs the slot's package in `memory` (sized by `size`).
    System::GraphicsResource* (*construct)(void* memory, const char* path, qmgl::IMemoryAllocator* allocator);
    uint64_t size;
    const System::FileJobOperations* (*operations)();
    // The classes its files are created as: file k as classes[k], `files`
    // of them (none for a post-effect package).
    ShaderClassNeeds classes[3];
    uint32_t files;
};

const ShaderSlotRow* GetShaderSlotTable(uint32_t* count);

// Where the manager's load jobs go: the first job queue of the first
// resource loader, or a test's stand-in.
class ShaderJobSink {
public:
    virtual ~ShaderJobSink() = default;
    virtual bool Queue(void* resource, const System::FileJobOperations* operations) = 0;
    // Cancels the resource's queued and running requests.
    virtual void Cancel(void* resource, const System::FileJobOperations* operations) = 0;
};

// Builds the manager, destroying a live one first. Null sink: the first
// resource loader. Package objects come from the file-handle arena and own
// the texture arena.
void CreateShaderManager(ShaderJobSink* sink = nullptr);
// The boot's name for it: the shader package loader over the first loader.
inline void CreateShaderPackageLoader()
{
    CreateShaderManager();
}
// What the invalidate event does: releases the slots, last first.
void DestroyShaderManager();
bool HasShaderManager();
// A slot's package (null when absent or without a manager); for the frame
// record's accessors and for tests.
System::GraphicsResource* GetShaderManagerSlot(uint32_t slot);

}  // namespace Graphics
