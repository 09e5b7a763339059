// The two factories that turn a 32-bit object kind of an effect file into an
// object. Kind 1 (the emitter set) is the only kind; its creators are
// registered by the module that brings it, so that this one does not depend
// on it. Any other kind, or kind 1 with no creator registered, yields null.
//
// Thread rules: register before any effect is loaded; the creators are read
// with acquire ordering.
#pragma once
#include <cstdint>

namespace qmgl {

class CEffectInstance;
class CEffectObject;
class CInputStream;
class IMemoryAllocator;

constexpr int32_t kEffectObjectKindEmitterSet = 1;

// Builds an object from the image at *position (just past the kind word),
// not reading at or beyond `end`; advances *position past its data. Null
// (position unspecified) when it cannot.
using EffectObjectImageCreator = CEffectObject* (*)(const uint8_t** position, const uint8_t* end,
                                                    IMemoryAllocator* allocator, CEffectInstance* instance,
                                                    void* arg);
using EffectObjectStreamCreator = CEffectObject* (*)(CInputStream* stream, IMemoryAllocator* allocator,
                                                     CEffectInstance* instance, void* arg);

// Installs (or with nulls removes) the creators of kind 1.
void SetEffectEmitterSetCreators(EffectObjectImageCreator fromImage, EffectObjectStreamCreator fromStream);
// Installs each creator only where none is installed, so that creators
// registered before (a test's fakes) stay. Safe from any thread.
void InstallEffectEmitterSetCreatorsIfUnset(EffectObjectImageCreator fromImage, EffectObjectStreamCreator fromStream);

// Reads the kind at *position and advances by 4; kind 1 is built by its
// creator, which advances past its data. Null when fewer than 4 bytes lie
// before `end`, for any other kind, or when the creator fails.
CEffectObject* CreateEffectObjectFromImage(const uint8_t** position, const uint8_t* end,
                                           IMemoryAllocator* allocator, CEffectInstance* instance, void* arg);
// Reads 4 bytes of kind (null when fewer arrive), then as above.
CEffectObject* CreateEffectObjectFromStream(CInputStream* stream, IMemoryAllocator* allocator,
                                            CEffectInstance* instance, void* arg);

}  // namespace qmgl
