#include "layout/text/button_icons.h"

#include <cmath>

#include "host/os/keyboard_layout.h"
#include "character/option/option_manager.h"
#include "system/input/input.h"

namespace Layout {
namespace {

// Key index (0-102) -> icon code; -1 for a key without a glyph (99).
constexpr int16_t kKeyGlyphs[] = {
    84,  88,  89,  90,  91,  92,  93,  94,  95,  85,  86,  100, 98,  142, 78,  82,  141, 149, 129, 79,  153,
    65,  70,  73,  77,  80,  83,  96,  97,  99,  101, 102, 125, 130, 138, 139, 140, 144, 145, 150, 151, 152,
    154, 155, 156, 157, 159, 56,  57,  58,  59,  60,  61,  62,  63,  64,  55,  160, 161, 72,  164, 163, 131,
    74,  67,  75,  158, 81,  126, 146, 66,  108, 104, 122, 105, 121, 123, 107, 109, 124, 103, 120, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 110, 106, 127, 128, 68,  147, 148, 69,  -1,  132, 134, 133,
};
constexpr int32_t kKeyGlyphCount = static_cast<int32_t>(sizeof(kKeyGlyphs) / sizeof(kKeyGlyphs[0]));
static_assert(kKeyGlyphCount == 103);

struct CodePair {
    int16_t from;
    int16_t to;
};
constexpr CodePair kFrenchCodes[] = {
    {98, 183},  {142, 208}, {78, 180},  {82, 182},  {141, 207}, {65, 144},  {130, 105}, {144, 65},  {155, 159},
    {159, 155}, {56, 167},  {57, 168},  {58, 169},  {59, 170},  {60, 171},  {61, 131},  {62, 173},  {63, 174},
    {64, 175},  {55, 166},  {161, 213}, {131, 206}, {74, 81},   {66, 179},  {104, 210}, {126, 74},  {146, 202},
    {122, 130}, {105, 122}, {121, 75},  {123, 200}, {107, 187}, {109, 188}, {124, 201}, {103, 185}, {120, 199},
    {111, 190}, {112, 191}, {113, 192}, {114, 193}, {115, 194}, {116, 195}, {117, 196}, {118, 197}, {119, 198},
    {110, 189}, {106, 186}, {127, 203}, {128, 204}, {68, 177},  {147, 211}, {148, 212}, {69, 178},  {72, 236},
};
constexpr CodePair kGermanCodes[] = {
    {100, 222}, {98, 221},  {142, 229}, {78, 218},  {82, 220},  {141, 228}, {157, 159}, {159, 157},
    {131, 227}, {81, 66},   {104, 230}, {66, 217},  {126, 214}, {146, 224}, {122, 223}, {123, 131},
    {127, 225}, {128, 226}, {68, 215},  {147, 231}, {148, 232}, {69, 216},
};
constexpr CodePair kUnitedKingdomCodes[] = {{104, 230}, {74, 81}, {75, 66}};
constexpr CodePair kOtherLayoutCodes[] = {{74, 81}, {75, 66}};
static_assert(sizeof(kFrenchCodes) / sizeof(CodePair) == 54);
static_assert(sizeof(kGermanCodes) / sizeof(CodePair) == 22);

// Button number -> configurable action without a pad; -1: none.
int32_t ActionOfButton(int32_t button)
{
    switch (button) {
    case 1: return 8;
    case 2: return 9;
    case 3: case 33: return 3;
    case 4: case 35: return 2;
    case 5: case 40: return 1;
    case 6: case 31: return 0;
    case 7: return 14;
    case 8: return 19;
    case 11: case 15: case 37: return 4;
    case 12: case 17: case 38: return 6;
    case 13: case 28: case 32: case 34: case 36: return 5;
    case 14: case 29: return 7;
    case 43: return 11;
    case 44: return 10;
    case 45: return 12;
    case 46: return 13;
    case 47: return 15;
    case 48: return 16;
    case 49: return 17;
    case 50: return 18;
    case 51: return 20;
    case 52: return 21;
    case 53: return 22;
    case 54: return 23;
    default: return -1;
    }
}

// The glyph of the key assigned to an action, or -1.
int32_t GlyphOfAction(int32_t action)
{
    const int32_t key = Menu::OptionManager::GetInstance()->GetKeyAssignment(action);
    return key >= 0 && key < kKeyGlyphCount ? kKeyGlyphs[key] : -1;
}

template <size_t N>
int32_t Translate(const CodePair (&pairs)[N], int32_t code)
{
    for (const CodePair& pair : pairs)
        if (pair.from == code)
            return pair.to;
    return code;
}

// Buttons whose cancel and decide pictures change places under the swap option.
int32_t ApplySwapOption(int32_t button)
{
    switch (button) {
    case 32: return 15;
    case 33: return 13;
    case 34: case 35: case 36: return 17;
    case 37: return 4;
    case 38: return 3;
    default: return button;
    }
}

}  // namespace

int32_t MapButtonIcon(int32_t button)
{
    const bool pad = System::Input::IsPadConnected(0);
    if (Menu::OptionManager::GetInstance()->IsKeyConfigScreenOpen()) {
        const int32_t fallback = button == 30 ? 5 : button == 42 ? 161 : button;
        int32_t action = -1;
        switch (button) {
        case 25: action = 3; break;
        case 26: action = 0; break;
        case 27: action = 1; break;
        default: return fallback;
        }
        if (pad)
            return button == 25 ? 3 : button == 26 ? 6 : 5;
        const int32_t glyph = GlyphOfAction(action);
        return glyph >= 0 ? glyph : fallback;
    }
    if (pad)
        return button;
    const int32_t action = ActionOfButton(button);
    const int32_t glyph = action >= 0 ? GlyphOfAction(action) : -1;
    return glyph >= 0 ? glyph : button;
}

int32_t TranslateIconForKeyboard(int32_t code, uint32_t keyboardLayout)
{
    switch (keyboardLayout) {
    case host::os::kKeyboardLayoutJapanese:
        return code;
    case host::os::kKeyboardLayoutFrench:
        return Translate(kFrenchCodes, code);
    case host::os::kKeyboardLayoutGerman:
        return Translate(kGermanCodes, code);
    case host::os::kKeyboardLayoutUnitedKingdom:
        return Translate(kUnitedKingdomCodes, code);
    default:
        return Translate(kOtherLayoutCodes, code);
    }
}

int32_t GetButtonIconImageIndex(int32_t code)
{
    constexpr int32_t kLastPadCode = 165;
    constexpr int32_t kLastKeyCode = 235;
    if (code <= kLastPadCode)
        return code + 70;
    if (code <= kLastKeyCode)
        return code - 166;
    return code;
}

int32_t ResolveButtonIconImage(int32_t number)
{
    if (number == kButtonAliasOf40)
        number = 40;
    if (number < 0 || number > kLastButtonNumber)
        return -1;
    int32_t button = number == 5 ? 6 : number == 6 ? 5 : number;
    if (Menu::OptionManager::GetInstance()->GetButtonLayout() == 1)
        button = ApplySwapOption(button);
    const int32_t code = TranslateIconForKeyboard(MapButtonIcon(button), host::os::GetKeyboardLayout());
    return GetButtonIconImageIndex(code);
}

int16_t GetButtonIconRaise(int32_t height, int32_t lineHeight)
{
    if (height < lineHeight)
        return 0;
    return static_cast<int16_t>(std::lround((height - lineHeight) * 0.5));
}

}  // namespace Layout
