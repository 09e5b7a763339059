// The text tags the layout system handles for the runtime's text writer:
//   2   a number for the message manager (its entry index)
//   16  passed through: draws nothing
//   17  a colour of the 20-colour table (other indices change nothing)
//   32  a button icon: an inline object of the writer with DrawButtonIcon
//       as its draw callback and a ButtonIconRecord as its bytes
// Arguments are decimal digits read in 64-bit arithmetic and saturated;
// characters are not validated, so "-5" reads as a negative number and
// places nothing.
//
// Thread rules: the thread that lays out the text (the layout lock held).
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl
namespace qmgl::scl {
class CTextWriter;
}

namespace Layout {

class LayoutSystem;

enum TextTagKind : uint8_t {
    kTextTagNumber = 2,
    kTextTagPassThrough = 16,
    kTextTagColour = 17,
    kTextTagButtonIcon = 32,
};
constexpr int32_t kTextTagColourCount = 20;

struct ButtonIconRecord {
    qmgl::CTexture* image;
    float scaleX;
    float scaleY;
    int16_t width;   // image width x scale, truncated
    int16_t height;  // image height x scale, truncated
    int16_t raise;   // drawn this much above the pen
    int16_t reserved;
};

// The colour of a tag-17 index, or 0 outside 0-19.
uint32_t GetTextTagColour(int32_t index);
// The decimal value of a tag argument (0 for null).
int64_t ReadTagArgument(const char16_t* argument);

void HandleTextTag(LayoutSystem* system, qmgl::scl::CTextWriter* writer, uint8_t kind, const char16_t* argument);
// Places the icon of the tag's number; false when nothing was placed.
bool PutButtonIcon(LayoutSystem* system, qmgl::scl::CTextWriter* writer, const char16_t* argument);

// Where DrawButtonIcon puts a record's quad for a pen position.
struct ButtonIconQuad {
    float x;
    float y;
    float width;
    float height;
};
ButtonIconQuad GetButtonIconQuad(const ButtonIconRecord& record, const float* pen);
// The inline object callback of placed icons (user: the record's bytes).
void DrawButtonIcon(qmgl::CGraphicsDevice* device, uint64_t user, const float* position, const int32_t* box,
                    const uint8_t* flags);

}  // namespace Layout
