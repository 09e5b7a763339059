// The records of a layout's resource dictionary:
//
// - S_RESOURCE_VALUE: the value slot of one entry: nothing yet (kind -1), a
//   plain pointer (kind 0, not counted), a texture (kind 1) or a texture part
//   (kind 2); kinds 1 and 2 hold one count on the object. A slot never moves
//   once made, so panes may keep pointers to it as texture handles.
// - S_RESOURCE_SOURCE: a value on its way into a slot; a texture or part
//   source holds its own count while it lives.
// - S_RESOURCE_ENTRY: one dictionary entry: its slot, an opaque descriptor
//   block copied verbatim and a name of at most 63 characters.
//
// Kind-0 values must point at a device texture record (qmgl::S_TEXTURE):
// drawing and size queries read them as such.
//
// Thread rules: the layout's thread; plain counts.
#pragma once
#include <cstdint>

namespace qmgl {
class CResource;
class CTextureObject;
struct S_TEXTURE;
}  // namespace qmgl

namespace qmgl::scl {

class CLayout;
class CTexturePart;

enum ResourceValueKind : int32_t {
    kValueNone = -1,
    kValuePointer = 0,
    kValueTexture = 1,
    kValueTexturePart = 2,
};

struct S_RESOURCE_VALUE {
    int32_t kind = kValueNone;
    void* object = nullptr;  // a CResource for kinds 1 and 2
    CLayout* owner = nullptr;
    int16_t index = -1;

    // Kind -1, null object and owner, the given index.
    void Init(int16_t entryIndex);
    // Drops the count of kinds 1 and 2 (destroying at 0), then kind -1 and
    // index -1 with null pointers. Returns 0.
    int32_t Release();

    CTexturePart* AsTexturePart() const;
    // The device texture record of kinds 0 and 1 (and of 2's texture); null else.
    const S_TEXTURE* GetTextureRecord() const;
};

struct S_RESOURCE_SOURCE {
    void* object = nullptr;
    uint8_t isTexture = 0;
    uint8_t isTexturePart = 0;
    uint8_t isPointer = 0;

    // The pointer read at `address`, uncounted.
    void FromPointer(void* const* address);
    // One count taken on the object.
    void FromTexture(CTextureObject* texture);
    void FromTexturePart(CTexturePart* part);
    // Kind and object of a slot (kinds 1 and 2 with a new count; kind -1 gives an empty source).
    void FromValue(const S_RESOURCE_VALUE& value);
    // Drops a texture or part count and empties the source.
    void Release();
    // Kind and object into `slot` (a count for kinds 1 and 2) and `layout`
    // as its owner; a source without a value writes only the owner.
    S_RESOURCE_VALUE* Fill(S_RESOURCE_VALUE* slot, CLayout* layout) const;

    bool HasValue() const { return isTexture != 0 || isTexturePart != 0 || isPointer != 0; }
    int32_t Kind() const;
};

// Resource names are shorter than this (the terminator takes the last byte).
constexpr uint32_t kResourceNameSize = 64;
constexpr uint32_t kResourceDescriptorSize = 40;

struct S_RESOURCE_ENTRY {
    S_RESOURCE_VALUE* value;
    uint8_t descriptor[kResourceDescriptorSize];
    char name[kResourceNameSize];
};

}  // namespace qmgl::scl
