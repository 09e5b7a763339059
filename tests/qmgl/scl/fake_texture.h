// A counted texture without a device for the layout tests: a record with a
// 16-bit width and height. The test owns it; references taken by layouts
// and parts must be dropped again before it goes (the count is checked).
#pragma once
#include <cstdint>

#include "qmgl/device/texture/texture.h"

namespace scltest {

inline qmgl::S_TEXTURE MakeTextureRecord(uint16_t width, uint16_t height)
{
    qmgl::S_TEXTURE record{};
    record.width = width;
    record.height = height;
    record.count = 1;
    return record;
}

struct FakeTexture {
    FakeTexture(uint16_t width, uint16_t height) : texture(nullptr, MakeTextureRecord(width, height), false) {}
    int32_t Count() const { return texture.GetReferenceCount(); }
    qmgl::CTexture texture;
};

}  // namespace scltest
