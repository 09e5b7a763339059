// The pictures of the template's layouts: each layout file that has picture
// panes carries, in its own texture list, one small texture that all its
// pictures show, named after the file and striped in the file's own colour,
// so that a picture drawn from the wrong file (or from none) shows in a
// read-back. The image layouts, the common list and the lists screens bind
// themselves hold the same kind of pattern, each in its own colour.
//
// Thread rules: none; pure functions of their inputs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The side of every picture texture, in texels.
constexpr int16_t kTemplatePictureSide = 8;

// The colour (0xRRGGBB) of the pictures named `name`: a hash of the name,
// so that every file's colour differs from its neighbours' and stays the
// same from build to build.
uint32_t TemplatePictureInk(const std::string& name);
// The texture name of the pictures of the layout file `stem`.
std::string TemplatePictureName(const std::string& stem);
// The texels a read-back finds: kTemplatePictureSide rows of four-byte
// texels in the list's format (blue, green, red, alpha), top row first;
// rows alternate by pairs between `ink` and its complement, alpha 255.
std::vector<uint8_t> TemplatePicturePixels(uint32_t ink);
// The layout file whose pictures show a sprite sheet of their texture (the
// menu background's light and drops, one image of a sheet the game draws
// them from), and the rectangle of the sheet in the texture.
struct TemplatePictureSheet {
    const char* stem;
    float u0, v0, u1, v1;
};
// The sheet of the file `stem`, or null when its pictures show a texture.
const TemplatePictureSheet* FindTemplatePictureSheet(const std::string& stem);

// A texture list (".qslt") holding the one picture `name` in `ink`: a
// texture, or with `sheet` a sprite sheet of that rectangle of it.
std::vector<uint8_t> TemplatePictureList(const std::string& name, uint32_t ink,
                                         const TemplatePictureSheet* sheet = nullptr);

}  // namespace testsupport
