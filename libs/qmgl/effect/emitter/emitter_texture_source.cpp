#include "qmgl/effect/emitter/emitter_texture_source.h"

#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

constexpr uint32_t kTextureAAt = 80;
constexpr uint32_t kTextureBAt = 88;
constexpr uint32_t kUserAt = 96;
constexpr uint32_t kEncodingAt = 104;
constexpr uint32_t kFlagsAt = 108;
constexpr uint32_t kRectangleAt = 112;  // x, y, width, height
constexpr uint32_t kAreaAt = 128;       // width, height, offset x, offset y
constexpr uint32_t kRangeAt = 144;      // min, max

// Takes the new texture's reference first: the old one may be the same.
void ReplaceSourceTexture(S_EMITTER_SHAPE* shape, uint32_t at, CTextureObject* texture)
{
    if (texture != nullptr)
        texture->AddReference();
    if (CTextureObject* old = LoadField<CTextureObject*>(shape, at))
        old->ReleaseReference();
    StoreField(shape, at, texture);
}

void SourceScreenSize(int32_t* width, int32_t* height)
{
    *width = 1;
    *height = 1;
    if (CGraphicsDevice* device = CGraphicsDevice::GetProcessDevice()) {
        *width = device->GetOutputWidth();
        *height = device->GetOutputHeight();
    }
}

}  // namespace

CTextureObject* GetTextureSourceTexture(const S_EMITTER_SHAPE* shape)
{
    CTextureObject* texture = LoadField<CTextureObject*>(shape, kTextureAAt);
    return texture != nullptr ? texture : LoadField<CTextureObject*>(shape, kTextureBAt);
}

CTextureObject* GetTextureSourceTextureA(const S_EMITTER_SHAPE* shape)
{
    return LoadField<CTextureObject*>(shape, kTextureAAt);
}

CTextureObject* GetTextureSourceTextureB(const S_EMITTER_SHAPE* shape)
{
    return LoadField<CTextureObject*>(shape, kTextureBAt);
}

void* GetTextureSourceUser(const S_EMITTER_SHAPE* shape) { return LoadField<void*>(shape, kUserAt); }

int32_t GetTextureSourceEncoding(const S_EMITTER_SHAPE* shape) { return LoadField<int32_t>(shape, kEncodingAt); }

void SetTextureSource(S_EMITTER_SHAPE* shape, CTextureObject* textureA, CTextureObject* textureB, void* user,
                      int32_t encoding, const int32_t rectangle[4], const S_TEXTURE_SOURCE_AREA* area, bool flag0,
                      bool flag1)
{
    ReplaceSourceTexture(shape, kTextureAAt, textureA);
    ReplaceSourceTexture(shape, kTextureBAt, textureB);
    StoreField(shape, kUserAt, user);
    StoreField(shape, kEncodingAt, encoding);

    const CTextureObject* source = GetTextureSourceTexture(shape);
    int32_t box[4] = {0, 0, 1, 1};
    if (rectangle != nullptr) {
        box[0] = rectangle[0];
        box[1] = rectangle[1];
        box[2] = rectangle[2] - rectangle[0];
        box[3] = rectangle[3] - rectangle[1];
    } else if (source != nullptr) {
        box[2] = source->Record().width;
        box[3] = source->Record().height;
    }
    std::memcpy(reinterpret_cast<uint8_t*>(shape) + kRectangleAt, box, sizeof(box));

    if (area != nullptr) {
        const int32_t words[4] = {area->width, area->height, area->offsetX, area->offsetY};
        std::memcpy(reinterpret_cast<uint8_t*>(shape) + kAreaAt, words, sizeof(words));
        StoreField(shape, kRangeAt, area->rangeMin);  // the maximum keeps its value
    } else {
        int32_t words[4] = {1, 1, 0, 0};
        if (source != nullptr)
            SourceScreenSize(&words[0], &words[1]);
        std::memcpy(reinterpret_cast<uint8_t*>(shape) + kAreaAt, words, sizeof(words));
        StoreField(shape, kRangeAt, 0.0f);
        StoreField(shape, kRangeAt + 4, 1.0f);
    }
    const uint32_t flags = (flag0 ? kTextureSourceWholeTarget : 0u) | (flag1 ? kTextureSourceSecondMode : 0u);
    StoreField(shape, kFlagsAt, flags);
}

void ReleaseTextureSource(S_EMITTER_SHAPE* shape)
{
    for (uint32_t at : {kTextureAAt, kTextureBAt}) {
        if (CTextureObject* texture = LoadField<CTextureObject*>(shape, at))
            texture->ReleaseReference();
        StoreField<CTextureObject*>(shape, at, nullptr);
    }
}

void GetTextureSourceDecode(const S_EMITTER_SHAPE* shape, float out[4])
{
    float s = 1.0f;
    if ((LoadField<uint32_t>(shape, kFlagsAt) & kTextureSourceWholeTarget) != 0)
        s = 1.0f / (LoadField<float>(shape, kRangeAt + 4) - LoadField<float>(shape, kRangeAt));
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    switch (LoadField<int32_t>(shape, kEncodingAt)) {
    case 1:
    case 5:  // 24 bits, high byte first in r, g, b
        out[0] = s * 255.0f / 256.0f;
        out[1] = s * 255.0f / 65536.0f;
        out[2] = s / 65536.0f;
        break;
    case 2:
    case 6:  // 24 bits in g, b, a with a the high byte
        out[1] = s / 65536.0f;
        out[2] = s * 255.0f / 65536.0f;
        out[3] = s * 255.0f / 256.0f;
        break;
    case 3:
    case 7:
        out[0] = s;
        break;
    case 4:
    case 8:
        out[3] = s;
        break;
    default:
        break;
    }
}

void GetTextureSourceMapping(const S_EMITTER_SHAPE* shape, float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    const CTextureObject* source = GetTextureSourceTexture(shape);
    if (source == nullptr)
        return;
    const auto tw = static_cast<float>(source->Record().width);
    const auto th = static_cast<float>(source->Record().height);
    const auto sx = static_cast<float>(LoadField<int32_t>(shape, kRectangleAt));
    const auto sy = static_cast<float>(LoadField<int32_t>(shape, kRectangleAt + 4));
    const auto sw = static_cast<float>(LoadField<int32_t>(shape, kRectangleAt + 8));
    const auto sh = static_cast<float>(LoadField<int32_t>(shape, kRectangleAt + 12));
    float f = 0.5f, c = 0.5f, d = -0.5f, e = 0.5f;
    if ((LoadField<uint32_t>(shape, kFlagsAt) & kTextureSourceWholeTarget) == 0) {
        int32_t w = 1, h = 1;
        SourceScreenSize(&w, &h);
        const auto rw = static_cast<float>(LoadField<int32_t>(shape, kAreaAt));
        const auto rh = static_cast<float>(LoadField<int32_t>(shape, kAreaAt + 4));
        const auto ox = static_cast<float>(LoadField<int32_t>(shape, kAreaAt + 8));
        const auto oy = static_cast<float>(LoadField<int32_t>(shape, kAreaAt + 12));
        f = rw * 0.5f / static_cast<float>(w);
        c = (ox + rw * 0.5f) / static_cast<float>(w);
        d = -rh * 0.5f / static_cast<float>(h);
        e = (oy + rh * 0.5f) / static_cast<float>(h);
    }
    out[0] = sw * f / tw;
    out[1] = (sw * c + sx) / tw;
    out[2] = sh * d / th;
    out[3] = (sh * e + sy) / th;
}

}  // namespace qmgl
