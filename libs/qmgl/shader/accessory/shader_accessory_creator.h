// Accessory creators and their registry. Each accessory kind has one
// creator, a function-local static of its registration function: the first
// call constructs it, which links it into one process-wide list sorted by
// name hash (unsigned, ascending; a new creator goes before those with an
// equal hash), and its destructor unlinks it at exit.
//
// Creation of a shader with accessories, in order: ComputeAccessorySize
// (sizes and parameter counts; a required entry without a creator fails
// here, before anything is allocated), CreateAccessories into the memory
// behind the shader object, BindChainParameters, CollectParameterSets.
//
// Thread rules: registration happens while the application builds its
// renderer, before any shader is created; creation then reads the list on
// the render thread. The list itself is not locked.
#pragma once
#include <cstdint>

#include "qmgl/shader/accessory/shader_accessory.h"

namespace qmgl {

class CShaderFile;
class CShaderParameterSet;
class IMemoryAllocator;

// Accessory objects are placed at 16-byte steps.
constexpr uint64_t kAccessoryAlignment = 16;

class CShaderAccessoryCreator {
public:
    // Links the creator into the registry.
    explicit CShaderAccessoryCreator(const char* name);
    CShaderAccessoryCreator(const CShaderAccessoryCreator&) = delete;
    CShaderAccessoryCreator& operator=(const CShaderAccessoryCreator&) = delete;
    // Unlinks it (a creator not in the list is left alone).
    virtual ~CShaderAccessoryCreator();

    // Parameters the accessory adds to the shader's own parameter set.
    virtual uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const { return 0; }
    // Byte size of the accessory object; 0: the accessory is not built.
    virtual uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY* entry) const = 0;
    // Builds the accessory in place (zero-filled memory of GetObjectSize bytes).
    virtual bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) = 0;
    virtual bool Create(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file)
    {
        return Construct(memory, entry, file);
    }

    // Links the creator again when it is not in the list (a registry scope
    // of a test may have emptied it); registration functions call it on
    // every call after the first construction.
    void EnsureLinked();
    bool IsLinked() const;

    uint32_t GetNameHash() const { return m_hash; }
    const char* GetName() const { return m_name; }
    CShaderAccessoryCreator* GetNext() const { return m_next; }

    // The registry's first creator (lowest hash), or null.
    static CShaderAccessoryCreator* GetFirst();
    // The creator of an entry: the first with the entry's hash and name, or null.
    static CShaderAccessoryCreator* FindCreator(const S_SHADER_ACCESSORY_ENTRY* entry);

private:
    friend class CShaderAccessoryRegistryScope;
    uint32_t m_hash;
    const char* m_name;
    CShaderAccessoryCreator* m_next = nullptr;
};

// Adds, for every entry of the file (null: none), the parameter counts and
// the object sizes rounded up to 16 bytes. False when an entry does not lie
// inside the image, or a required entry has no creator; optional entries
// without a creator are skipped.
bool ComputeAccessorySize(const CShaderFile* file, uint64_t* size, uint32_t* parameterCount);
// The same over a caller's entries, added to the caller's totals.
bool ComputeAccessorySizeForEntries(uint32_t count, const S_SHADER_ACCESSORY_ENTRY* const* entries, uint64_t* size,
                                    uint32_t* parameterCount);
// Builds the accessories of the file's entries, then of the extra entries,
// back to back from `memory` (16-byte steps), linked in that order. Entries
// without a creator or with an object size of 0 are skipped. `*chain` gets
// the first accessory as soon as it is built (null while none is), so that a
// failure part way leaves a chain the caller can destroy. False when a
// Create fails or no accessory was built.
bool CreateAccessories(void* memory, CShaderFile* file, uint32_t extraCount,
                       const S_SHADER_ACCESSORY_ENTRY* const* extras, CShaderAccessory** chain);

// The shared sets of a shader with accessories: the chain's sets first, then
// the caller's. False, with `sets` untouched beyond the chain's, when they
// come to more than four together.
bool GatherSharedSets(CShaderAccessory* chain, IMemoryAllocator* allocator, uint32_t callerCount,
                      CShaderParameterSet* const* callerSets, CShaderParameterSet* sets[4], uint32_t* count);

// Saves the registry and empties it; restores it on destruction. Tests use
// it so that no test sees another's creators whatever the order they run in.
class CShaderAccessoryRegistryScope {
public:
    CShaderAccessoryRegistryScope();
    ~CShaderAccessoryRegistryScope();
    CShaderAccessoryRegistryScope(const CShaderAccessoryRegistryScope&) = delete;
    CShaderAccessoryRegistryScope& operator=(const CShaderAccessoryRegistryScope&) = delete;

private:
    CShaderAccessoryCreator* m_saved;
};

}  // namespace qmgl
