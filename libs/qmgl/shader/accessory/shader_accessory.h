// Accessories: small objects that extend a shader with one feature its
// shader file names (an environment map, a normal map, ...). The file lists
// them as entries {x27 name hash, flags, n attributes, name}; at creation a
// registered creator (shader_accessory_creator.h) builds each one in the
// shader's own block, and from then on the decorator (shader_decorator.h)
// calls the chain at fixed points of the drawing protocol.
//
// Accessories live in their shader's block: their destructors, deleting
// forms included, never free memory. A chain is the accessories of one
// shader linked by `next` in creation order.
//
// Thread rules: the render thread, like the shader that carries them.
#pragma once
#include <cstdint>

namespace qmgl {

class CShader;
class CShaderFile;
class CShaderParameterSet;
class IMemoryAllocator;
struct S_SHADER_PARAMETER_TABLE;

// Required-entry flag: creation fails when no creator carries the name.
constexpr uint32_t kAccessoryRequired = 1u << 1;

// One accessory entry in a shader file image (12 bytes, then n attributes
// of 8 bytes, then the NUL-terminated name).
struct S_SHADER_ACCESSORY_ENTRY {
    uint32_t nameHash;  // x27 hash of the name
    uint32_t flags;
    uint32_t attributeCount;
};
static_assert(sizeof(S_SHADER_ACCESSORY_ENTRY) == 12, "accessory entries start with 12 bytes");

struct S_SHADER_ACCESSORY_ATTRIBUTE {
    uint32_t nameHash;  // x27 hash of the attribute name
    int32_t value;
};

// The entry's name: it follows the attributes.
const char* GetAccessoryName(const S_SHADER_ACCESSORY_ENTRY* entry);
// The first attribute whose stored hash equals the x27 hash of `name`, or null.
const S_SHADER_ACCESSORY_ATTRIBUTE* FindAttribute(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name);
// The attribute's value, or `fallback` when the entry has no such attribute.
int32_t GetAttributeValue(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name, int32_t fallback);

// The number of accessory entries of a file (0 for null).
uint32_t GetAccessoryEntryCount(const CShaderFile* file);
// Entry n of the file, or null when n is out of range or the entry (its
// head, attributes and terminated name) does not lie inside the image.
const S_SHADER_ACCESSORY_ENTRY* GetAccessoryEntry(const CShaderFile* file, uint32_t n);

class CShaderAccessory {
public:
    CShaderAccessory() = default;
    CShaderAccessory(const CShaderAccessory&) = delete;
    CShaderAccessory& operator=(const CShaderAccessory&) = delete;
    virtual ~CShaderAccessory() = default;
    // The block belongs to the shader: deleting an accessory frees nothing.
    static void operator delete(void*) {}

    // Links the accessory's own parameter table in front of `table` and
    // answers it; the base answers `table`.
    virtual const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) { return table; }
    // A shared set the accessory keeps its parameters in (the shader takes
    // its own reference when it is initialised); null in the base.
    virtual CShaderParameterSet* GetParameterSet(IMemoryAllocator*) { return nullptr; }
    virtual bool InitParameters(CShader*) { return true; }
    virtual bool IsEnabled(intptr_t, intptr_t) { return true; }
    virtual bool Begin(CShader*) { return true; }
    virtual void HookA(intptr_t, intptr_t) {}
    virtual void End(CShader*) {}
    virtual void HookB(intptr_t, intptr_t) {}
    // Writes the accessory's constants before a draw.
    virtual void Apply(CShader*) {}
    virtual void RegisterBindings(CShader*) {}
    virtual void Notify(int32_t, const void*, void*, CShader*) {}
    // True when `hash` is the entry's stored hash and `name` its name.
    virtual bool MatchesName(const char* name, uint32_t hash) const;

    CShaderAccessory* GetNext() const { return m_next; }
    const S_SHADER_ACCESSORY_ENTRY* GetEntry() const { return m_entry; }
    // Set by CreateAccessories once the accessory is built.
    void Link(CShaderAccessory* next, const S_SHADER_ACCESSORY_ENTRY* entry)
    {
        m_next = next;
        m_entry = entry;
    }
    void SetNext(CShaderAccessory* next) { m_next = next; }

    // --- chain walkers (a null chain does nothing and answers the neutral value) ---
    // Runs each destructor (no freeing), reading `next` before the call.
    static void DestroyChain(CShaderAccessory* chain);
    static CShaderAccessory* FindInChain(CShaderAccessory* chain, const char* name);
    // These three stop at the first false and answer it.
    static bool InitParametersChain(CShaderAccessory* chain, CShader* shader);
    static bool IsEnabledChain(CShaderAccessory* chain, intptr_t a, intptr_t b);
    static bool BeginChain(CShaderAccessory* chain, CShader* shader);
    static void ApplyChain(CShaderAccessory* chain, CShader* shader);
    static void EndChain(CShaderAccessory* chain, CShader* shader);
    static void RegisterChainBindings(CShaderAccessory* chain, CShader* shader);
    static void NotifyChain(CShaderAccessory* chain, int32_t kind, const void* data, void* object, CShader* shader);
    static void HookAChain(CShaderAccessory* chain, intptr_t a, intptr_t b);
    static void HookBChain(CShaderAccessory* chain, intptr_t a, intptr_t b);
    // Folds BindParameters over the chain, starting with `table`.
    static const S_SHADER_PARAMETER_TABLE* BindChainParameters(CShaderAccessory* chain,
                                                               const S_SHADER_PARAMETER_TABLE* table);
    // Asks every accessory for its set; non-null answers fill `sets` up to
    // `capacity`; the answer counts all of them (it may exceed the capacity).
    // No reference changes hands: the shader adds its own in Initialize.
    static uint32_t CollectParameterSets(CShaderAccessory* chain, CShaderParameterSet** sets, uint32_t capacity,
                                         IMemoryAllocator* allocator);

private:
    CShaderAccessory* m_next = nullptr;
    const S_SHADER_ACCESSORY_ENTRY* m_entry = nullptr;
};

}  // namespace qmgl
