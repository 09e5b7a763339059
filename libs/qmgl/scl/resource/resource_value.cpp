#include "qmgl/scl/resource/resource_value.h"

#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/resource/texture_part.h"

namespace qmgl::scl {
namespace {

CResource* Counted(void* object)
{
    return static_cast<CResource*>(object);
}

}  // namespace

void S_RESOURCE_VALUE::Init(int16_t entryIndex)
{
    kind = kValueNone;
    object = nullptr;
    owner = nullptr;
    index = entryIndex;
}

int32_t S_RESOURCE_VALUE::Release()
{
    if ((kind == kValueTexture || kind == kValueTexturePart) && object != nullptr)
        Counted(object)->ReleaseReference();
    Init(-1);
    return 0;
}

CTexturePart* S_RESOURCE_VALUE::AsTexturePart() const
{
    return kind == kValueTexturePart ? static_cast<CTexturePart*>(Counted(object)) : nullptr;
}

const S_TEXTURE* S_RESOURCE_VALUE::GetTextureRecord() const
{
    if (object == nullptr)
        return nullptr;
    switch (kind) {
    case kValuePointer:
        return static_cast<const S_TEXTURE*>(object);
    case kValueTexture:
        return &static_cast<CTextureObject*>(Counted(object))->Record();
    case kValueTexturePart:
        return AsTexturePart()->GetTextureData();
    default:
        return nullptr;
    }
}

void S_RESOURCE_SOURCE::FromPointer(void* const* address)
{
    *this = S_RESOURCE_SOURCE{};
    object = address != nullptr ? *address : nullptr;
    isPointer = 1;
}

void S_RESOURCE_SOURCE::FromTexture(CTextureObject* texture)
{
    *this = S_RESOURCE_SOURCE{};
    if (texture == nullptr)
        return;
    texture->AddReference();
    object = static_cast<CResource*>(texture);
    isTexture = 1;
}

void S_RESOURCE_SOURCE::FromTexturePart(CTexturePart* part)
{
    *this = S_RESOURCE_SOURCE{};
    if (part == nullptr)
        return;
    part->AddReference();
    object = static_cast<CResource*>(part);
    isTexturePart = 1;
}

void S_RESOURCE_SOURCE::FromValue(const S_RESOURCE_VALUE& value)
{
    *this = S_RESOURCE_SOURCE{};
    switch (value.kind) {
    case kValuePointer:
        object = value.object;
        isPointer = 1;
        break;
    case kValueTexture:
    case kValueTexturePart:
        if (value.object == nullptr)
            break;
        Counted(value.object)->AddReference();
        object = value.object;
        (value.kind == kValueTexture ? isTexture : isTexturePart) = 1;
        break;
    default:
        break;
    }
}

void S_RESOURCE_SOURCE::Release()
{
    if ((isTexture != 0 || isTexturePart != 0) && object != nullptr)
        Counted(object)->ReleaseReference();
    *this = S_RESOURCE_SOURCE{};
}

int32_t S_RESOURCE_SOURCE::Kind() const
{
    if (isTexture != 0)
        return kValueTexture;
    if (isTexturePart != 0)
        return kValueTexturePart;
    if (isPointer != 0)
        return kValuePointer;
    return kValueNone;
}

S_RESOURCE_VALUE* S_RESOURCE_SOURCE::Fill(S_RESOURCE_VALUE* slot, CLayout* layout) const
{
    const int32_t kind = Kind();
    if (kind != kValueNone) {
        if ((kind == kValueTexture || kind == kValueTexturePart) && object != nullptr)
            Counted(object)->AddReference();
        slot->kind = kind;
        slot->object = object;
    }
    slot->owner = layout;
    return slot;
}

}  // namespace qmgl::scl
