// Kind bodies (from '0052'; offsets from the first byte of the body, whose
// first 64 bytes are the pane record):
//
//   0   88  64 render state (the 68-byte body before '0052': its first 12 bytes at 56)
//   1  144  64 4 x u32 corner colours, 80 render state, 104 layer reference
//           (texture scale applied), 116 shader parameters
//   2  224  64 render state, 88 shader parameters, 116 text-box settings (108)
//   3  736  64 corner colours, 80 + 24m render state of material m (0-9),
//           320 + 12p layer reference of material p + 1 (scale applied),
//           428 + 28p shader parameters of material p + 1, 680 4 x f32
//           borders (top, bottom, left, right), 696 u8 slicing mode
//   4  104  nothing beyond the record
//   6  144  64 f32 blur amount; from '0057' 68 f32 blur scale, 72 u8 blur
//           mode; from '0056' 104 render state, before it a fixed one
//   7  192  64 render state, 88 layer reference, 100 u16 segments, 102 u16 rings
//   8  228  64 render state, 88 layer reference, 100 shader parameters,
//           128/130 vertex and index items, 132/136 their counts
//  10  244  as kind 1 without the texture scale; 144, 148, 152 f32 fourth,
//           fifth and sixth effect value, 156 f32 effect strength
//  11  208  192 4 x f32 filter constants
//  12   80  64 f32 sample count, 68 f32 amount
//  13   88  64 f32 level, 68 f32 lower spread, 72 f32 upper spread,
//           76 i32 pass count, 80 f32 pass strength
//  14  128  64 render state
//
// Render state (16): u32 flags (bits 0 and 1 become pane flags 0x1 and
// 0x2), u32 blend word, f32 alpha (the byte is trunc(alpha x 255)), u8
// compare, u8 second byte. Shader parameters (16): two colour words, two
// f32. Layer reference (12): f32 texture scale u, v; u16 item of the layer
// records (dictionary kind 4, 0xFFFF none); i8 layer count 0-3.
//
// Layer records: three of 28 bytes (from '0046'; three of 8 before, the
// rest 0): u16 extra resource list (kind 2, 0xFFFF none), u16 coordinates
// (kind 5: u, v of corners 0-3), u16 resource index, four option bytes,
// two u32 values.
//
// Text-box settings (at 116 of a kind-2 body): u32 flags (bit 0 shadow,
// 1 outline, 2 fixed line height, 3 scroller, 4 fit-or-scroll rule,
// 5 scroller length check, 6 spacing scales, 7 size scales); 4 4 x u32
// main colours; 20 f32 scale x, y; 28 i16 character spacing; 30 i16 base
// size; 32 i16 text item (kind 6: UTF-16, -1 none); 34 u8 alignment, font,
// palette, align to widest; 38 i8 text mode, wrap mode; 40 i16 shadow
// offset x, y; 44 4 x u32 shadow colours; 60 f32 outline width; 64 u32
// outline colour; 68 4 writer values; 72 f32 scroller speed; 76 u16
// threshold; 78 u16 delay; 80 i8 direction, loop; 82 u16 gap; 84 f32
// origin x; 88 f32 indent.
#include "qmgl/scl/package/qscl_pane_bodies.h"

#include <cmath>
#include <cstring>

#include "qmgl/scl/pane/blur_pane.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/pane/mesh_pane.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "qmgl/scl/package/qscl_bytes.h"
#include "qmgl/scl/package/qscl_format.h"
#include "qmgl/scl/package/qscl_section_reader.h"
#include "qmgl/scl/pane/render_target_pane.h"
#include "qmgl/scl/pane/screen_filter_pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/pane/window_pane.h"

namespace qmgl::scl::qscl {

namespace {

// The null pane's kind code (its class names none).
constexpr int32_t kBodyNullKind = 0;

// Block sizes and body offsets of the table above.
constexpr uint32_t kStateBlockSize = 16;
constexpr uint32_t kOldStateBlockSize = 12;  // no compare and second byte
constexpr uint32_t kNullState = 64;
constexpr uint32_t kOldNullState = 56;
constexpr uint32_t kPictureColours = 64;
constexpr uint32_t kPictureState = 80;
constexpr uint32_t kPictureLayers = 104;
constexpr uint32_t kPictureShader = 116;
constexpr uint32_t kEffectFourth = 144;
constexpr uint32_t kEffectFifth = 148;
constexpr uint32_t kEffectSixth = 152;
constexpr uint32_t kEffectStrength = 156;
constexpr uint32_t kTextBoxState = 64;
constexpr uint32_t kTextBoxShader = 88;
constexpr uint32_t kTextBoxSettings = 116;
constexpr uint32_t kWindowColours = 64;
constexpr uint32_t kWindowStates = 80;
constexpr uint32_t kWindowStateStride = 24;
constexpr uint32_t kWindowLayers = 320;
constexpr uint32_t kWindowLayerStride = 12;
constexpr uint32_t kWindowShaders = 428;
constexpr uint32_t kWindowShaderStride = 28;
constexpr uint32_t kWindowBorders = 680;
constexpr uint32_t kWindowSlicing = 696;
constexpr uint32_t kBlurAmount = 64;
constexpr uint32_t kBlurScale = 68;
constexpr uint32_t kBlurMode = 72;
constexpr uint32_t kBlurState = 104;
constexpr uint32_t kCylinderState = 64;
constexpr uint32_t kCylinderLayers = 88;
constexpr uint32_t kCylinderSegments = 100;
constexpr uint32_t kCylinderRings = 102;
constexpr uint32_t kMeshState = 64;
constexpr uint32_t kMeshLayers = 88;
constexpr uint32_t kMeshShader = 100;
constexpr uint32_t kMeshVertexCountField = 132;
constexpr uint32_t kFilterConstants = 192;
constexpr uint32_t kFilterSamples = 64;
constexpr uint32_t kFilterSpread = 64;
constexpr uint32_t kTargetState = 64;

// A blur pane before '0056' draws with this render state.
constexpr uint32_t kFixedBlurBlendWord = 0x1100;
constexpr uint8_t kFixedBlurCompare = 7;

// Layer references and records.
constexpr uint32_t kLayerItemField = 8;
constexpr uint32_t kLayerCountField = 10;
constexpr int32_t kMaxPackageLayers = 3;
constexpr uint32_t kLayerRecordSize = 28;
constexpr uint32_t kOldLayerRecordSize = 8;
constexpr uint32_t kTexCoordItemSize = 32;

constexpr int16_t kNoText = -1;  // the text item of a box without initial text

// The pane as its kind class, null when the kind table made another class.
template <class Kind>
Kind* PaneOfKind(CPane* pane)
{
    return pane->GetKindCode() == Kind::kKind ? static_cast<Kind*>(pane) : nullptr;
}

uint8_t BodyBit(uint32_t word, uint32_t bit)
{
    return (word & bit) != 0 ? 1 : 0;
}

// Reads the f32 at `at`; a value that is not finite clears *finite (such a
// value would reach integer conversions when drawn).
float BodyFloat(const uint8_t* at, bool* finite)
{
    const float value = LoadF32(at);
    if (!std::isfinite(value))
        *finite = false;
    return value;
}

// A render-state block of `size` bytes (16, or 12 without the two bytes)
// into the record of `material`.
void ApplyStateBlock(CPane* pane, int32_t material, const uint8_t* block, uint32_t size)
{
    SRenderState* state = pane->GetAlphaRecord(material);
    if (state == nullptr)
        return;
    const uint32_t flags = LoadU32(block);
    pane->SetFlags(kPaneInheritAlpha, (flags & 1) != 0);
    pane->SetFlags(kPaneBlendOff, (flags & 2) != 0);
    state->blendWord = LoadU32(block + 4);
    float alpha = LoadF32(block + 8);
    // Clamped first: converting NaN or a value past 255 to a byte is undefined.
    alpha = std::isnan(alpha) ? 0.0f : alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    state->alpha = static_cast<uint8_t>(alpha * 255.0f);
    if (size >= kStateBlockSize) {
        state->compare = block[12];
        state->byte5 = block[13];
    }
}

void ApplyShaderBlock(CPane* pane, int32_t material, const uint8_t* block, bool* finite)
{
    SShaderParameters* parameters = pane->GetColorPairRecord(material);
    const float value = BodyFloat(block + 8, finite);
    const float second = BodyFloat(block + 12, finite);
    if (parameters == nullptr)
        return;
    parameters->colours[0] = LoadU32(block);
    parameters->colours[1] = LoadU32(block + 4);
    parameters->value = value;
    parameters->secondValue = second;
}

void ApplyCornerColours(CPane* pane, const uint8_t* colours)
{
    for (int32_t corner = 0; corner < 4; ++corner)
        pane->SetVertexColor(corner, LoadU32(colours + 4 * corner));
}

// Reads the records of a layer reference and stages one layer per record.
// `setCount` tells the pane how many layers the material has (null: the
// kind's count is fixed).
class CLayerStager {
public:
    CLayerStager(CPane* pane, const S_PANE_BODY_CONTEXT& context, S_PANE_BODY_RESULT* out)
        : m_pane(pane), m_context(context), m_out(out)
    {
    }

    // False for a bad count or record; *count is the material's layer count.
    bool Stage(const uint8_t* reference, int32_t material, bool applyScale, int32_t* count, bool* finite)
    {
        const int32_t layers = static_cast<int8_t>(reference[kLayerCountField]);
        if (layers < 0 || layers > kMaxPackageLayers)
            return false;
        *count = layers;
        if (applyScale) {
            const float u = BodyFloat(reference, finite);
            const float v = BodyFloat(reference + 4, finite);
            if (float* scale = m_pane->GetFloatPairRecord(material)) {
                scale[0] = u;
                scale[1] = v;
            }
        }
        const uint16_t item = LoadU16(reference + kLayerItemField);
        if (item == kNoItem || layers == 0)
            return true;
        const bool wide = m_context.version >= kVersion0046;
        const uint32_t recordSize = wide ? kLayerRecordSize : kOldLayerRecordSize;
        uint32_t length = 0;
        const uint8_t* records = m_context.file->GetItem(kItemLayerRecords, static_cast<int16_t>(item), &length);
        if (records == nullptr || uint64_t{length} < uint64_t{recordSize} * static_cast<uint32_t>(layers))
            return false;
        for (int32_t i = 0; i < layers; ++i) {
            if (!StageRecord(records + recordSize * static_cast<uint32_t>(i), wide, material, i, finite))
                return false;
        }
        return true;
    }

private:
    bool StageRecord(const uint8_t* record, bool wide, int32_t material, int32_t index, bool* finite)
    {
        S_PACKAGE_LAYER layer{};
        layer.material = material;
        layer.layer = index;
        uint32_t length = 0;
        const uint8_t* coords =
            m_context.file->GetItem(kItemTexCoords, static_cast<int16_t>(LoadU16(record + 2)), &length);
        if (coords == nullptr || length < kTexCoordItemSize)
            return false;
        for (int32_t corner = 0; corner < 4; ++corner) {
            layer.texCoords[corner].u = BodyFloat(coords + 8 * corner, finite);
            layer.texCoords[corner].v = BodyFloat(coords + 8 * corner + 4, finite);
        }
        layer.resource = LoadU16(record + 4);
        layer.options[0] = record[6];
        layer.options[1] = record[7];
        if (wide) {
            layer.options[2] = record[8];
            layer.options[3] = record[9];
            layer.values[0] = LoadU32(record + 12);
            layer.values[1] = LoadU32(record + 16);
        }
        const uint16_t listItem = LoadU16(record);
        layer.firstPattern = static_cast<uint32_t>(m_context.patterns->size());
        if (listItem != kNoItem) {
            const uint8_t* list = m_context.file->GetItem(kItemResourceList, static_cast<int16_t>(listItem), &length);
            if (list == nullptr || length / 2 == 0)
                return false;
            layer.patternCount = length / 2;
            for (uint32_t p = 0; p < layer.patternCount; ++p)
                m_context.patterns->push_back(LoadU16(list + 2 * p));
            ++m_out->patternLists;
            m_out->patternEntries += layer.patternCount;
        }
        m_context.layers->push_back(layer);
        return true;
    }

    CPane* m_pane;
    const S_PANE_BODY_CONTEXT& m_context;
    S_PANE_BODY_RESULT* m_out;
};

// Material 0 of a picture-like kind: its render state, its layers (at
// least one map) and its shader parameters.
bool ApplyLayeredMaterial(CPane* pane, const uint8_t* state, const uint8_t* reference, const uint8_t* shader,
                          bool applyScale, CLayerStager* stager, S_PANE_BODY_RESULT* out, bool* finite)
{
    ApplyStateBlock(pane, 0, state, kStateBlockSize);
    int32_t layers = 0;
    if (!stager->Stage(reference, 0, applyScale, &layers, finite))
        return false;
    pane->SetTextureMapCount(layers);
    out->mapCount += layers > 1 ? static_cast<uint32_t>(layers) : 1u;
    ApplyShaderBlock(pane, 0, shader, finite);
    return true;
}

bool ApplyPicture(CPane* pane, const uint8_t* body, bool applyScale, CLayerStager* stager, S_PANE_BODY_RESULT* out,
                  bool* finite)
{
    ApplyCornerColours(pane, body + kPictureColours);
    return ApplyLayeredMaterial(pane, body + kPictureState, body + kPictureLayers, body + kPictureShader, applyScale,
                                stager, out, finite);
}

void ApplyEffectValues(CPane* pane, const uint8_t* body, bool* finite)
{
    const float fourth = BodyFloat(body + kEffectFourth, finite);
    const float fifth = BodyFloat(body + kEffectFifth, finite);
    const float sixth = BodyFloat(body + kEffectSixth, finite);
    const float strength = BodyFloat(body + kEffectStrength, finite);
    // The mode and the time keep their creation values.
    if (auto* values = static_cast<S_EFFECT_VALUES*>(pane->GetKindRecord(kEffectValuesSlot, 0))) {
        values->fourth = fourth;
        values->fifth = fifth;
        values->sixth = sixth;
        values->strength = strength;
    }
}

bool ApplyWindow(CPane* pane, const uint8_t* body, CLayerStager* stager, S_PANE_BODY_RESULT* out, bool* finite)
{
    auto* window = PaneOfKind<CWindowPane>(pane);
    ApplyCornerColours(pane, body + kWindowColours);
    for (int32_t material = 0; material < CWindowPane::kMaterialCount; ++material)
        ApplyStateBlock(pane, material, body + kWindowStates + kWindowStateStride * material, kStateBlockSize);
    for (int32_t part = 0; part < CWindowPane::kPartCount; ++part) {
        const int32_t material = part + 1;
        int32_t layers = 0;
        if (!stager->Stage(body + kWindowLayers + kWindowLayerStride * part, material, true, &layers, finite))
            return false;
        if (window != nullptr) {
            window->SetPartLayerCount(material, layers);
            out->mapCount += static_cast<uint32_t>(layers);
        }
        ApplyShaderBlock(pane, material, body + kWindowShaders + kWindowShaderStride * part, finite);
    }
    float borders[4];
    for (int32_t i = 0; i < 4; ++i)
        borders[i] = BodyFloat(body + kWindowBorders + 4 * i, finite);
    if (window != nullptr) {
        SBorderRecord* record = window->GetBorders();
        record->top = borders[0];
        record->bottom = borders[1];
        record->left = borders[2];
        record->right = borders[3];
        record->slicingMode = body[kWindowSlicing];
    }
    return true;
}

void ApplyBlur(CPane* pane, const uint8_t* body, uint32_t version, bool* finite)
{
    const bool full = version >= kVersion0057;
    const float amount = BodyFloat(body + kBlurAmount, finite);
    const float scale = full ? BodyFloat(body + kBlurScale, finite) : 0.0f;
    if (auto* blur = PaneOfKind<CBlurPane>(pane)) {
        S_BLUR_PARAMETERS* parameters = blur->GetBlurParameters();
        parameters->amount = amount;
        if (full) {
            parameters->scale = scale;
            parameters->mode = body[kBlurMode];
        }
    }
    if (version >= kVersion0056) {
        ApplyStateBlock(pane, 0, body + kBlurState, kStateBlockSize);
        return;
    }
    if (SRenderState* state = pane->GetAlphaRecord(0)) {
        state->blendWord = kFixedBlurBlendWord;
        state->compare = kFixedBlurCompare;
        state->byte5 = 0;
        state->alpha = 0xFF;
    }
    pane->SetFlags(kPaneInheritAlpha | kPaneBlendOff, false);
}

bool ApplyCylinder(CPane* pane, const uint8_t* body, CLayerStager* stager, S_PANE_BODY_RESULT* out, bool* finite)
{
    ApplyStateBlock(pane, 0, body + kCylinderState, kStateBlockSize);
    int32_t layers = 0;
    if (!stager->Stage(body + kCylinderLayers, 0, false, &layers, finite))
        return false;
    // The tube has its one layer whatever the package counts.
    out->mapCount += 1;
    if (auto* shape = static_cast<S_CYLINDER_SHAPE*>(pane->GetKindRecord(kCylinderShapeSlot, 0))) {
        shape->segments = LoadU16(body + kCylinderSegments);
        shape->rings = LoadU16(body + kCylinderRings);
    }
    return true;
}

bool ApplyMesh(CPane* pane, const uint8_t* body, CLayerStager* stager, S_PANE_BODY_RESULT* out, bool* finite)
{
    if (!ApplyLayeredMaterial(pane, body + kMeshState, body + kMeshLayers, body + kMeshShader, false, stager, out,
                              finite))
        return false;
    // The reader checked the count against the vertex item before creation.
    out->meshHandles = LoadU32(body + kMeshVertexCountField);
    return true;
}

void ApplyFilter(CPane* pane, int32_t kind, const uint8_t* body, bool* finite)
{
    CScreenFilterPane* filter = nullptr;
    if (pane->GetKindCode() == kind)
        filter = static_cast<CScreenFilterPane*>(pane);
    S_FILTER_PARAMETERS read{};
    if (kind == CScreenFilterPaneA::kKind) {
        for (int32_t i = 0; i < 4; ++i)
            read.constants[i] = BodyFloat(body + kFilterConstants + 4 * i, finite);
    } else if (kind == CScreenFilterPaneB::kKind) {
        read.samples[0] = BodyFloat(body + kFilterSamples, finite);
        read.samples[1] = BodyFloat(body + kFilterSamples + 4, finite);
    } else {
        read.spread.level = BodyFloat(body + kFilterSpread, finite);
        read.spread.lowerSpread = BodyFloat(body + kFilterSpread + 4, finite);
        read.spread.upperSpread = BodyFloat(body + kFilterSpread + 8, finite);
        read.spread.passCount = static_cast<int32_t>(LoadU32(body + kFilterSpread + 12));
        read.spread.passStrength = BodyFloat(body + kFilterSpread + 16, finite);
    }
    if (filter == nullptr)
        return;
    S_FILTER_PARAMETERS* parameters = filter->GetFilterParameters();
    if (kind == CScreenFilterPaneA::kKind) {
        for (int32_t i = 0; i < 4; ++i)
            parameters->constants[i] = read.constants[i];
    } else if (kind == CScreenFilterPaneB::kKind) {
        parameters->samples[0] = read.samples[0];
        parameters->samples[1] = read.samples[1];
    } else {
        // The four textures are the pane's own.
        parameters->spread.level = read.spread.level;
        parameters->spread.lowerSpread = read.spread.lowerSpread;
        parameters->spread.upperSpread = read.spread.upperSpread;
        parameters->spread.passCount = read.spread.passCount;
        parameters->spread.passStrength = read.spread.passStrength;
    }
}

void ReadStyle(const uint8_t* settings, STextStyle* style, bool* finite)
{
    const uint32_t flags = LoadU32(settings);
    STextStyle read = *style;
    read.shadowOn = BodyBit(flags, kTextBoxShadow);
    read.outlineOn = BodyBit(flags, kTextBoxOutline);
    read.fixedLineHeight = BodyBit(flags, kTextBoxFixedLineHeight);
    read.spacingScales = BodyBit(flags, kTextBoxSpacingScales);
    read.sizeScales = BodyBit(flags, kTextBoxSizeScales);
    for (int32_t i = 0; i < 4; ++i)
        read.mainColours[i] = LoadU32(settings + 4 + 4 * i);
    read.scaleX = BodyFloat(settings + 20, finite);
    read.scaleY = BodyFloat(settings + 24, finite);
    read.characterSpacing = static_cast<int16_t>(LoadU16(settings + 28));
    read.baseSize = static_cast<int16_t>(LoadU16(settings + 30));
    read.alignment = settings[34];
    read.fontIndex = settings[35];
    read.paletteIndex = settings[36];
    read.alignToWidest = settings[37];
    read.textMode = static_cast<int8_t>(settings[38]);
    read.wrapMode = static_cast<int8_t>(settings[39]);
    read.shadowOffsetX = static_cast<float>(static_cast<int16_t>(LoadU16(settings + 40)));
    read.shadowOffsetY = static_cast<float>(static_cast<int16_t>(LoadU16(settings + 42)));
    for (int32_t i = 0; i < 4; ++i)
        read.shadowColours[i] = LoadU32(settings + 44 + 4 * i);
    read.outlineWidth = BodyFloat(settings + 60, finite);
    read.outlineColour = LoadU32(settings + 64);
    std::memcpy(read.writerValues, settings + 68, sizeof(read.writerValues));
    read.originX = BodyFloat(settings + 84, finite);
    read.indent = BodyFloat(settings + 88, finite);
    read.controlCodes = 1;
    *style = read;
}

bool ApplyTextBox(CPane* pane, const uint8_t* body, const S_PANE_BODY_CONTEXT& context, S_PANE_BODY_RESULT* out,
                  bool* finite)
{
    ApplyStateBlock(pane, 0, body + kTextBoxState, kStateBlockSize);
    ApplyShaderBlock(pane, 0, body + kTextBoxShader, finite);
    const uint8_t* settings = body + kTextBoxSettings;
    const uint32_t flags = LoadU32(settings);
    auto* box = PaneOfKind<CTextBoxPane>(pane);
    STextStyle style{};
    STextStyle* target = box != nullptr ? box->GetTextStyle(0) : &style;
    ReadStyle(settings, target, finite);
    const int16_t textItem = static_cast<int16_t>(LoadU16(settings + 32));
    if (textItem != kNoText) {
        uint32_t length = 0;
        const uint8_t* text = context.file->GetItem(kItemTextBoxText, textItem, &length);
        if (text != nullptr && box != nullptr) {
            std::vector<char16_t> units(length / 2 + 1, u'\0');
            for (uint32_t i = 0; i < length / 2; ++i)
                units[i] = static_cast<char16_t>(LoadU16(text + 2 * i));
            box->SetText(units.data(), static_cast<int32_t>(length / 2));
        }
    }
    // The box shows its texture whole, in plain white.
    const S_TEXCOORD whole[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (int32_t corner = 0; corner < 4; ++corner) {
        pane->SetTexCoord(0, corner, &whole[corner], 0);
        pane->SetVertexColor(corner, 0xFFFFFFFFu);
    }
    out->hasTextSettings = (flags & (kTextBoxScroller | kTextBoxFitOrScroll)) != 0;
    if (!out->hasTextSettings)
        return true;
    S_PACKAGE_TEXT_SETTINGS& staged = out->textSettings;
    staged.flags = flags;
    staged.speed = BodyFloat(settings + 72, finite);
    staged.threshold = LoadU16(settings + 76);
    staged.delay = LoadU16(settings + 78);
    staged.direction = static_cast<int8_t>(settings[80]);
    staged.loop = static_cast<int8_t>(settings[81]);
    staged.gap = LoadU16(settings + 82);
    return true;
}

}  // namespace

void SetCreationValues(int32_t kind, const uint8_t* body, S_PANE_CREATE_PARAMS* params)
{
    if (kind != CTextBoxPane::kKind)
        return;
    const uint32_t flags = LoadU32(body + kTextBoxSettings);
    params->bytes[4] = BodyBit(flags, kTextBoxShadow);
    params->bytes[5] = BodyBit(flags, kTextBoxOutline);
}

bool ApplyPaneBody(CPane* pane, int32_t kind, const uint8_t* body, const S_PANE_BODY_CONTEXT& context,
                   S_PANE_BODY_RESULT* out)
{
    *out = S_PANE_BODY_RESULT{};
    CLayerStager stager(pane, context, out);
    const bool current = context.version >= kVersion0052;
    bool finite = true;
    bool applied = true;
    switch (kind) {
    case kBodyNullKind:
        if (current)
            ApplyStateBlock(pane, 0, body + kNullState, kStateBlockSize);
        else
            ApplyStateBlock(pane, 0, body + kOldNullState, kOldStateBlockSize);
        break;
    case CPicturePane::kKind:
        applied = ApplyPicture(pane, body, true, &stager, out, &finite);
        break;
    case CEffectPicturePane::kKind:
        applied = ApplyPicture(pane, body, false, &stager, out, &finite);
        ApplyEffectValues(pane, body, &finite);
        break;
    case CTextBoxPane::kKind:
        applied = ApplyTextBox(pane, body, context, out, &finite);
        break;
    case CWindowPane::kKind:
        applied = ApplyWindow(pane, body, &stager, out, &finite);
        break;
    case CBlurPane::kKind:
        ApplyBlur(pane, body, context.version, &finite);
        break;
    case CCylinderPane::kKind:
        applied = ApplyCylinder(pane, body, &stager, out, &finite);
        break;
    case CMeshPane::kKind:
        applied = ApplyMesh(pane, body, &stager, out, &finite);
        break;
    case CScreenFilterPaneA::kKind:
    case CScreenFilterPaneB::kKind:
    case CScreenFilterPaneC::kKind:
        ApplyFilter(pane, kind, body, &finite);
        break;
    case CRenderTargetPane::kKind:
        ApplyStateBlock(pane, 0, body + kTargetState, kStateBlockSize);
        break;
    default:  // kind 4 carries nothing beyond its record
        break;
    }
    return applied && finite;
}

}  // namespace qmgl::scl::qscl
