#include "qmgl/shader/classes/water_shader.h"

#include <cmath>
#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/parameter_records.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/classes/water_functions.h"

namespace qmgl {
namespace {

enum WaterParameter : int32_t {
    kWpCol0 = 0,
    kWpCol1 = 1,
    kWpCol2 = 2,
    kWpFade = 3,
    kWpFadeDirect = 4,
    kWpFadeAmbient = 5,
    kWpF0 = 6,
    kWpF1 = 7,
    kWpTextureMatrix = 8,
    kWpEnvironmentMatrix = 9,
    kWpAmplitude = 10,
    kWpRgbScale = 11,
    kWpRefractiveIndex = 12,
    kWpDepth = 13,
    kWpRefractionColour = 14,
    kWpClassFirst = 15,  // the class tables start here
};
constexpr uint8_t kVertexPixel = 0x03;
constexpr uint8_t kWaterPixelStage = 0x02;

const S_SHADER_PARAMETER_DESC kWaterBaseParameters[] = {
    {"wtCol0", kWaterPixelStage, kParameterFloat4, 0},   {"wtCol1", kWaterPixelStage, kParameterFloat4, 0},
    {"wtCol2", kWaterPixelStage, kParameterFloat4, 0},   {"wtFad", kWaterPixelStage, kParameterFloat4, 0},
    {"wtFDif", kWaterPixelStage, kParameterFloat3, 0},   {"wtFAmb", kWaterPixelStage, kParameterFloat3, 0},
    {"wtF0", kWaterPixelStage, kParameterFloat4, 0},     {"wtF1", kWaterPixelStage, kParameterFloat4, 0},
    {"wtW2T", kVertexPixel, kParameterFloat4, 3}, {"wtW2E", kVertexPixel, kParameterFloat4, 3},
    {"wtAmp", kWaterPixelStage, kParameterFloat, 0},     {"wtRGBS", kWaterPixelStage, kParameterFloat, 0},
    {"wtRfIdx", 0, kParameterFloat4, 0},       {"wtDep", 0, kParameterFloat, 0},
    {"wtRfCol", 0, kParameterFloat3, 0},
};
const S_SHADER_PARAMETER_TABLE kWaterBaseTable = {nullptr, 0, 15, kWaterBaseParameters};
const S_SHADER_PARAMETER_DESC kSharedWaterParameters[] = {{"wtDRange", kVertexPixel, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kSharedWaterTable = {nullptr, 0, 1, kSharedWaterParameters};

const S_SHADER_PARAMETER_DESC kCalmWaterParameters[] = {{"cwScl", kVertexPixel, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kCalmWaterTable = {&kWaterBaseTable, kWpClassFirst, 1, kCalmWaterParameters};
const S_SHADER_PARAMETER_DESC kCalmWater2Parameters[] = {{"cwTrs", kVertexPixel, kParameterFloat4, 0},
                                                         {"cwCyc", 0, kParameterFloat2, 0}};
const S_SHADER_PARAMETER_TABLE kCalmWater2Table = {&kWaterBaseTable, kWpClassFirst, 2, kCalmWater2Parameters};
const S_SHADER_PARAMETER_DESC kStreamWaterParameters[] = {{"swTrs", kVertexPixel, kParameterFloat4, 0},
                                                          {"swSpd", 0, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kStreamWaterTable = {&kWaterBaseTable, kWpClassFirst, 2, kStreamWaterParameters};
constexpr int32_t kClassTransform = kWpClassFirst;   // "cwScl", "cwTrs", "swTrs"
constexpr int32_t kClassCycle = kWpClassFirst + 1;   // "cwCyc", "swSpd"

// State-block words.
constexpr uint32_t kWaterTextureModeWord = 0;
constexpr uint32_t kWaterColourModeWord = 1;
constexpr uint32_t kWaterTextureKindWord = 2;
constexpr uint32_t kWaterScaleFlagWord = 3;

constexpr uint16_t kRgbScaleRecord = 0;
constexpr uint16_t kTextureKindRecord = 3;
constexpr float kWaterEpsilon = 1.1920929e-05f;
// Opacity is capped below 1 so that the absorption stays finite.
constexpr float kMaxWaterOpacity = 0.9999f;
// Absorption of clear water per channel, added to the opacity's.
constexpr float kWaterAbsorption[3] = {0.001842068f, 0.0011512926f, 0.000921034f};
// Share of the ambient light that enters the water.
constexpr float kAmbientEntry = 0.8267001f;
// A sun at or below the horizon counts as this cosine.
constexpr float kLowSunCosine = 0.0001f;
constexpr float kNegLog2E = -1.442695f;
constexpr float kLn2 = 0.69314718f;
constexpr uint32_t kWaterResourceSlots = 4;  // s+0 .. s+3
constexpr float kDefaultAmplitude = 0.1f;
constexpr float kDefaultCycle[2] = {100.0f, 0.0f};
constexpr float kDefaultCalmTransform[4] = {0.01f, 0.0f, 0.0f, 0.0f};

// x minus its integer part toward zero.
float WaterFraction(float x)
{
    return x - std::trunc(x);
}

// The phase of a cycle of `rate` per second on the timer (seconds in the
// period, completed periods, period length), without forming the total time.
float TimerPhase(float rate, const Math::Vector4& t)
{
    return WaterFraction(rate * t.x + WaterFraction(t.z * rate) * t.y);
}

int32_t FirstRecordWord(const S_TEXTURE* texture, uint16_t id, const uint8_t** payload)
{
    uint32_t bytes = 0;
    const uint8_t* record = FindShaderParameterRecord(texture, id, &bytes);
    int32_t flags = 0;
    *payload = nullptr;
    if (record != nullptr && bytes >= 8) {
        std::memcpy(&flags, record, sizeof(flags));
        *payload = record + 4;
    }
    return flags;
}

const S_TEXTURE* FileTexture(const CTextureSet* file, int32_t index)
{
    return file != nullptr && index >= 0 ? file->GetTexture(static_cast<uint32_t>(index)) : nullptr;
}

bool KindMatches(const CGraphicsDevice* device, const S_TEXTURE* texture, int32_t kind)
{
    return GetWaterTextureKind(device, texture) == kind;
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetWaterBaseParameterTable() { return &kWaterBaseTable; }
const S_SHADER_PARAMETER_TABLE* GetSharedWaterParameterTable() { return &kSharedWaterTable; }
const S_SHADER_PARAMETER_TABLE* GetCalmWaterParameterTable() { return &kCalmWaterTable; }
const S_SHADER_PARAMETER_TABLE* GetCalmWater2ParameterTable() { return &kCalmWater2Table; }
const S_SHADER_PARAMETER_TABLE* GetStreamWaterParameterTable() { return &kStreamWaterTable; }

float GetWaterTextureScale(const CGraphicsDevice*, const S_TEXTURE* texture)
{
    const uint8_t* payload = nullptr;
    float scale = 1.0f;
    if ((FirstRecordWord(texture, kRgbScaleRecord, &payload) & 1) != 0)
        std::memcpy(&scale, payload, sizeof(scale));
    return scale;
}

int32_t GetWaterTextureKind(const CGraphicsDevice*, const S_TEXTURE* texture)
{
    const uint8_t* payload = nullptr;
    int32_t kind = 0;
    if ((FirstRecordWord(texture, kTextureKindRecord, &payload) & 1) != 0)
        std::memcpy(&kind, payload, sizeof(kind));
    return kind;
}

// --- CWaterShaderBase ------------------------------------------------------------------------

CWaterShaderBase::CWaterShaderBase()
{
    m_environment.r[0].x = m_environment.r[1].y = m_environment.r[2].z = m_environment.r[3].w = 1.0f;
}

CWaterShaderBase::~CWaterShaderBase()
{
    if (m_sharedWaterSet != nullptr)
        m_sharedWaterSet->Release();
    m_sharedWaterSet = nullptr;
    if (m_userObject != nullptr)
        m_userObject->ReleaseReference();
    m_userObject = nullptr;
    if (m_secondSource != nullptr)
        m_secondSource->ReleaseReference();
    m_secondSource = nullptr;
    m_userTexture = nullptr;
}

bool CWaterShaderBase::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    // The water's four resource slots must stay inside the sampler table.
    if (GetSamplerCount() < 0 || static_cast<uint32_t>(GetSamplerCount()) + kWaterResourceSlots > kShaderTextureSlots)
        return false;
    if (m_sharedWaterSet == nullptr) {
        CShaderParameterSet* found = FindSharedSet(&kSharedWaterTable);
        if (found != nullptr) {
            found->AddReference();
            m_sharedWaterSet = found;
        } else {
            CShaderParameterSet* created = CShaderParameterSet::Create(m_allocator, &kSharedWaterTable, 0);
            if (created == nullptr)
                return false;
            created->SetVector4(0, 0.0f, 0.0f, 0.0f, 0.0f);
            if (!AttachSharedSet(created)) {
                created->Release();
                return false;
            }
            m_sharedWaterSet = created;  // the creation's reference
        }
    }
    m_rgbScale = 1.0f;
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    set->SetValuePointer(kWpTextureMatrix, &m_textureMatrix, 48);
    set->SetValuePointer(kWpEnvironmentMatrix, &m_environment, 48);
    const float amplitude = kDefaultAmplitude;
    set->SetFloatVector(kWpAmplitude, kParameterFloat, &amplitude);
    set->SetVector4(kWpRefractiveIndex, kWaterRefractiveIndex, kWaterRefractiveIndex, kWaterRefractiveIndex, 1.0f);
    const float depth = 1.0f;
    set->SetFloatVector(kWpDepth, kParameterFloat, &depth);
    set->SetFloatVector(kWpRgbScale, kParameterFloat, &m_rgbScale);
    set->SetVector3(kWpRefractionColour, 1.0f, 1.0f, 1.0f);
    return true;
}

void CWaterShaderBase::BindClassTexture(int32_t offset, const S_TEXTURE* texture)
{
    SetResourceSlot(GetSamplerCount() + offset, texture);
}

void CWaterShaderBase::SetSecondTextureSource(CTextureObject* source)
{
    if (source != nullptr)
        source->AddReference();
    if (m_secondSource != nullptr)
        m_secondSource->ReleaseReference();
    m_secondSource = source;
}

Math::Vector4 CWaterShaderBase::Timer() const
{
    CSelectableParameterSet* selectable = GetRenderContext() != nullptr ? GetRenderContext()->GetSelectable() : nullptr;
    return selectable != nullptr ? ReadParameterVector(selectable->Set(), "vTimer") : Math::Vector4{0, 0, 0, 0};
}

int32_t CWaterShaderBase::RequiredTextureKind() const
{
    return GetStateWord(*this, false, kWaterTextureKindWord);
}

bool CWaterShaderBase::UpdateFresnelTerms()
{
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    const Math::Vector4 n = ReadParameterVector(set, kWpRefractiveIndex);
    const Math::Vector4 c = ReadParameterVector(set, kWpRefractionColour);
    const float nc[3] = {n.x, n.y, n.z};
    const float cc[3] = {c.x, c.y, c.z};
    float f0[3];
    float f1[3];
    for (int i = 0; i < 3; ++i) {
        const float q = (nc[i] - 1.0f) / (nc[i] + 1.0f);
        f0[i] = q * q * cc[i];
        f1[i] = (1.0f - q * q) * cc[i];
    }
    float w0 = 1.0f;
    float w1 = 0.0f;
    if (GetStateWord(*this, false, kWaterColourModeWord) > 0) {
        w0 = 3.0f / (n.x + n.y + n.z);
        w1 = 1.0f - w0;
    }
    set->SetVector4(kWpF0, f0[0], f0[1], f0[2], w0);
    set->SetVector4(kWpF1, f1[0], f1[1], f1[2], w1);
    return true;
}

void CWaterShaderBase::UpdateColorParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    CRenderContext* context = GetRenderContext();
    if (set == nullptr || context == nullptr)
        return;
    const float depth = ReadParameterVector(set, kWpDepth).x;
    const Math::Vector4 diffuse = ReadParameterVector(context->GetSet(kSetMaterial), "cDiff");
    const float opacity = diffuse.w < kMaxWaterOpacity ? diffuse.w : kMaxWaterOpacity;
    const float k = std::fabs(depth) > kWaterEpsilon ? -0.5f * std::log(1.0f - opacity) / depth : 0.0f;
    const float colour[3] = {diffuse.x, diffuse.y, diffuse.z};
    float a[3];
    float beta[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = k + kWaterAbsorption[i];
        beta[i] = k / a[i] * colour[i];
    }

    const S_LIGHT_VIEW* view = context->GetLightView();
    float sum[4] = {};
    float cosine = 0.0f;
    bool sunFound = false;
    Math::Vector4 ambient{0, 0, 0, 0};
    if (view != nullptr) {
        ambient = view->ambient;
        const Math::Vector4* dir = view->records[0];
        for (int32_t n = 0; dir != nullptr && n < view->counts[0]; ++n) {
            const Math::Vector4& d = dir[2 * n];
            const Math::Vector4& col = dir[2 * n + 1];
            sum[0] += col.x, sum[1] += col.y, sum[2] += col.z, sum[3] += col.w;
            if (!sunFound && -d.y != 0.0f) {
                cosine = -d.y;
                sunFound = true;
            }
        }
        const Math::Vector4* hemi = view->records[3];
        for (int32_t n = 0; hemi != nullptr && n < view->counts[3]; ++n) {
            const Math::Vector4& up = hemi[3 * n + 1];
            const Math::Vector4& low = hemi[3 * n + 2];
            sum[0] += up.x + low.x, sum[1] += up.y + low.y, sum[2] += up.z + low.z, sum[3] += up.w + low.w;
        }
    }
    float transmit = 0.0f;
    if (cosine > 0.0f)
        transmit = 1.0f - WaterFresnelReflectance(cosine);
    else
        cosine = kLowSunCosine;
    const float amb[3] = {ambient.x, ambient.y, ambient.z};
    const float entered[3] = {kAmbientEntry * ambient.x, kAmbientEntry * ambient.y, kAmbientEntry * ambient.z};

    Math::Vector4 col0{beta[0] * sum[0] * transmit, beta[1] * sum[1] * transmit, beta[2] * sum[2] * transmit, 0.0f};
    Math::Vector4 col1;
    Math::Vector4 col2;
    Math::Vector4 fade;
    if (GetStateWord(*this, false, kWaterColourModeWord) <= 0) {
        const S_CAMERA& camera = view != nullptr && view->camera != nullptr ? *view->camera : context->GetDefaultCamera();
        const float vx = camera.eye.x - camera.target.x;
        const float vy = camera.eye.y - camera.target.y;
        const float vz = camera.eye.z - camera.target.z;
        const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
        const float y = length > 0.0f ? vy / length : 0.0f;
        const float sigma = y > 0.0f ? 1.0f / (1.0f + y) : 1.0f;
        const float m = depth * kNegLog2E;
        const float q = 1.0f + 1.0f / cosine;
        float e[3];
        for (int i = 0; i < 3; ++i)
            e[i] = std::exp2(a[i] * m * q);
        col1 = {beta[0] * sigma * entered[0], beta[1] * sigma * entered[1], beta[2] * sigma * entered[2], 1.0f};
        const float lit = amb[0] + sum[0];
        const float w = lit > 0.0f ? -(entered[0] * e[0] + sum[0] * transmit) / lit : -1.0f;
        col2 = {e[0] * col1.x, e[1] * col1.y, e[2] * col1.z, w};
        fade = {a[0] * m, a[1] * m, a[2] * m, 1.0f / cosine};
    } else {
        col1 = {beta[0] * entered[0], beta[1] * entered[1], beta[2] * entered[2], 0.0f};
        col2 = {beta[0] * (amb[0] + sum[0]), beta[1] * (amb[1] + sum[1]), beta[2] * (amb[2] + sum[2]), 0.0f};
        fade = {-a[0] / kLn2, -a[1] / kLn2, -a[2] / kLn2, 1.0f / cosine};
        float direct[3];
        float ambientShare[3];
        for (int i = 0; i < 3; ++i) {
            const float lit = amb[i] + sum[i];
            // Without any light both shares are 0 (a fade of minus infinity), never 0/0.
            direct[i] = std::log2(lit > 0.0f ? sum[i] * transmit / lit : 0.0f);
            ambientShare[i] = std::log2(lit > 0.0f ? entered[i] / lit : 0.0f);
        }
        set->SetVector3(kWpFadeDirect, direct[0], direct[1], direct[2]);
        set->SetVector3(kWpFadeAmbient, ambientShare[0], ambientShare[1], ambientShare[2]);
    }
    set->SetVector4(kWpCol0, col0.x, col0.y, col0.z, col0.w);
    set->SetVector4(kWpCol1, col1.x, col1.y, col1.z, col1.w);
    set->SetVector4(kWpCol2, col2.x, col2.y, col2.z, col2.w);
    set->SetVector4(kWpFade, fade.x, fade.y, fade.z, fade.w);
}

void CWaterShaderBase::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    BindClassTexture(0, m_userTexture);
    BindClassTexture(1, m_secondSource != nullptr ? &m_secondSource->Record() : nullptr);
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        if (IsParameterDirty(set, kWpF0) || IsParameterDirty(set, kWpF1) ||
            IsParameterDirty(set, kWpRefractiveIndex) || IsParameterDirty(set, kWpRefractionColour))
            UpdateFresnelTerms();
        bool colourInputs = false;
        for (int32_t index : {kWpCol0, kWpCol1, kWpCol2, kWpFade, kWpFadeDirect, kWpFadeAmbient,
                              kWpDepth})
            colourInputs = colourInputs || IsParameterDirty(set, index);
        CRenderContext* context = GetRenderContext();
        if (!colourInputs && context != nullptr) {
            const CShaderParameterSet* material = context->GetSet(kSetMaterial);
            const CShaderParameterSet* light = context->GetSet(kSetLight);
            const CShaderParameterSet* arrays = context->GetSet(kSetLightArray);
            const CShaderParameterSet* selectable =
                context->GetSelectable() != nullptr ? context->GetSelectable()->Set() : nullptr;
            colourInputs = IsParameterDirty(material, material != nullptr ? material->FindParameter("cDiff") : -1) ||
                           IsParameterDirty(light, kAmbLit) || IsParameterDirty(arrays, kDirLit) ||
                           IsParameterDirty(arrays, kHemiLit) || IsParameterDirty(selectable, kDirLitCount) ||
                           IsParameterDirty(selectable, kHemiLitCount);
        }
        if (colourInputs)
            UpdateColorParameters();
        if ((set->m_useMask & CShaderParameterSet::DirtyBit(kWpRgbScale)) != 0)
            set->SetFloatVector(kWpRgbScale, kParameterFloat, &m_rgbScale);
    }
    CShader::ApplyParameters();
}

void CWaterShaderBase::End()
{
    // The water's own pixel slots 0 and 1 must not stay bound to its textures.
    GetDevice()->SetPixelTexture(0, nullptr);
    GetDevice()->SetPixelTexture(1, nullptr);
    CShader::End();
}

bool CWaterShaderBase::IsStateBlockEqual(const void* a, const void* b) const
{
    auto word = [this](const void* block, uint32_t i) { return ReadStateBlockWord(*this, block, i); };
    return CShader::IsStateBlockEqual(a, b) && word(a, kWaterTextureModeWord) == word(b, kWaterTextureModeWord) &&
           word(a, kWaterColourModeWord) == word(b, kWaterColourModeWord) &&
           word(a, kWaterTextureKindWord) == word(b, kWaterTextureKindWord) &&
           (word(a, kWaterScaleFlagWord) != 0) == (word(b, kWaterScaleFlagWord) != 0);
}

void CWaterShaderBase::SetScaleFlag(bool on)
{
    SetPendingStateWord(*this, kWaterScaleFlagWord, on ? 1 : 0);
}

void CWaterShaderBase::TakeUserTexture(const S_TEXTURE* texture, CResource* object)
{
    m_userTexture = texture;
    if (object != nullptr)
        object->AddReference();
    if (m_userObject != nullptr)
        m_userObject->ReleaseReference();
    m_userObject = object;
    if (texture != nullptr) {
        m_rgbScale = GetWaterTextureScale(GetDevice(), texture);
        SetScaleFlag(m_rgbScale != 1.0f);
    }
}

void CWaterShaderBase::SetUserObject(int32_t kind, const void* data, void* object)
{
    if (kind != kWaterUserTextureKind && kind != kWaterFilteredTextureKind) {
        NotifyAccessories(kind, data, object);
        return;
    }
    const bool filtered = FilterUserObject(kind, data, object);
    if (kind == kWaterUserTextureKind ? filtered : !filtered)
        return;
    TakeUserTexture(static_cast<const S_TEXTURE*>(data), static_cast<CResource*>(object));
}

void CWaterShaderBase::SetReflectionSource(const S_TEXTURE* texture, CResource* owner)
{
    TakeUserTexture(texture, owner);
    if (texture == nullptr) {
        m_rgbScale = 1.0f;
        SetScaleFlag(false);
    }
}

void CWaterShaderBase::SelectWaterTexture(const S_WATER_TEXTURE_TABLE* table, int32_t index)
{
    if (table == nullptr) {
        TakeUserTexture(nullptr, nullptr);
        return;
    }
    // The entry is read only inside the table; an index outside it keeps the words.
    if (index >= 0 && table->entries != nullptr && static_cast<uint32_t>(index) < table->entryCount) {
        const S_WATER_TEXTURE_ENTRY& entry = table->entries[index];
        SetScaleFlag(entry.rgbScale > 0.0f);
        m_rgbScale = entry.rgbScale > 0.0f ? entry.rgbScale : 1.0f;
        SetPendingStateWord(*this, kWaterTextureModeWord, entry.textureMode);
    }
    if (table->file == nullptr) {
        TakeUserTexture(nullptr, nullptr);
        return;
    }
    const S_TEXTURE* texture = FileTexture(table->file, index);
    m_userTexture = texture;
    m_rgbScale = GetWaterTextureScale(GetDevice(), texture);
    SetScaleFlag(m_rgbScale != 1.0f);
    table->file->AddReference();
    if (m_userObject != nullptr)
        m_userObject->ReleaseReference();
    m_userObject = table->file;
}

// --- CCalmWaterShader ------------------------------------------------------------------------

CCalmWaterShader::~CCalmWaterShader()
{
    if (m_file != nullptr)
        m_file->ReleaseReference();
    m_file = nullptr;
}

void CCalmWaterShader::SetTextureFile(CTextureSet* file)
{
    if (file != nullptr)
        file->AddReference();
    if (m_file != nullptr)
        m_file->ReleaseReference();
    m_file = file;
}

bool CCalmWaterShader::InitParameters()
{
    if (!CWaterShaderBase::InitParameters())
        return false;
    if (GetOwnSet() != nullptr)
        GetOwnSet()->SetVector4(kClassTransform, 0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

void CCalmWaterShader::ApplyParameters()
{
    m_frame = nullptr;
    if (m_file != nullptr) {
        const float phase = TimerPhase(m_speed, Timer());
        const float frame = std::trunc(static_cast<float>(m_file->GetCount()) * phase);
        // A negative phase gives no frame.
        if (frame >= 0.0f && frame < static_cast<float>(m_file->GetCount()))
            m_frame = m_file->GetTexture(static_cast<uint32_t>(frame));
    }
    BindClassTexture(GetClassTextureSlot(), m_frame);
    CWaterShaderBase::ApplyParameters();
}

// --- the scrolling classes -------------------------------------------------------------------

CScrollingWaterShader::~CScrollingWaterShader()
{
    m_textureA = nullptr;
    m_textureB = nullptr;
    ReleaseTextureFiles();
}

void CScrollingWaterShader::ReleaseTextureFiles()
{
    if (m_fileA != nullptr)
        m_fileA->ReleaseReference();
    if (m_fileB != nullptr)
        m_fileB->ReleaseReference();
    m_fileA = m_fileB = nullptr;
}

void CScrollingWaterShader::SetTextureFiles(CTextureSet* a, CTextureSet* b)
{
    if (a != nullptr)
        a->AddReference();
    if (b != nullptr)
        b->AddReference();
    ReleaseTextureFiles();
    m_fileA = a;
    m_fileB = b;
}

bool CScrollingWaterShader::MatchTexturePair(const CTextureSet* file, int32_t a, int32_t b) const
{
    if (file == nullptr)
        return false;
    const int32_t kind = RequiredTextureKind();
    return kind == kWaterAnyTextureKind ||
           (KindMatches(GetDevice(), FileTexture(file, a), kind) && KindMatches(GetDevice(), FileTexture(file, b), kind));
}

void CScrollingWaterShader::BindTexturePair()
{
    if ((GetFlags() & (kShaderAssignTextures | kShaderBindingsRebuilt)) == 0)
        return;
    BindClassTexture(GetClassTextureSlot(), m_textureA);
    BindClassTexture(GetClassTextureSlot() + 1, m_textureB);
}

bool CCalmWaterShader2::InitParameters()
{
    if (!CWaterShaderBase::InitParameters())
        return false;
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr) {
        set->SetVector4(kClassTransform, kDefaultCalmTransform[0], kDefaultCalmTransform[1], kDefaultCalmTransform[2],
                        kDefaultCalmTransform[3]);
        set->SetFloatVector(kClassCycle, kParameterFloat2, kDefaultCycle);
    }
    return true;
}

void CCalmWaterShader2::ApplyParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    if (IsParameterDirty(set, kClassCycle)) {
        const Math::Vector4 cycle = ReadParameterVector(set, kClassCycle);
        const float u = std::fabs(cycle.y) > kWaterEpsilon ? 1.0f / cycle.y : 0.0f;
        const float r = std::fabs(cycle.x) > kWaterEpsilon ? 1.0f / cycle.x : 0.001f;
        const float phase = TimerPhase(u, Timer());
        set->SetVector4(kClassTransform, r, phase, -phase, 0.0f);
    }
    BindTexturePair();
    CWaterShaderBase::ApplyParameters();
}

bool CCalmWaterShader2::MatchTargetPair(const CTextureObject* a, const CTextureObject* b) const
{
    const int32_t kind = RequiredTextureKind();
    return a != nullptr && b != nullptr && KindMatches(GetDevice(), &a->Record(), kind) &&
           KindMatches(GetDevice(), &b->Record(), kind);
}

bool CCalmWaterShader2::MatchTextureFile(const CTextureSet* file) const
{
    if (file == nullptr)
        return false;
    const int32_t kind = RequiredTextureKind();
    if (kind == kWaterAnyTextureKind)
        return true;
    for (uint32_t n = 0; n < file->GetCount(); ++n) {
        if (!KindMatches(GetDevice(), file->GetTexture(n), kind))
            return false;
    }
    return true;
}

// --- CStreamWaterShader ----------------------------------------------------------------------

CStreamWaterShader::~CStreamWaterShader()
{
    ReplaceResource(nullptr, m_textureA);
    ReplaceResource(nullptr, m_textureB);
}

void CStreamWaterShader::ReplaceResource(const S_TEXTURE* replacement, const S_TEXTURE* old)
{
    for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot) {
        if (m_resourceSlots[slot] == old)
            m_resourceSlots[slot] = replacement;
    }
}

bool CStreamWaterShader::InitParameters()
{
    if (!CWaterShaderBase::InitParameters())
        return false;
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr) {
        set->SetVector4(kClassTransform, 0.0f, 0.0f, 0.0f, 0.0f);
        set->SetVector4(kClassCycle, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    return true;
}

void CStreamWaterShader::ApplyParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    if (IsParameterDirty(set, kClassCycle)) {
        const Math::Vector4 speed = ReadParameterVector(set, kClassCycle);
        const Math::Vector4 t = Timer();
        set->SetVector4(kClassTransform, speed.x, speed.y, TimerPhase(speed.z, t), TimerPhase(speed.w, t));
    }
    BindTexturePair();
    CWaterShaderBase::ApplyParameters();
}

bool CStreamWaterShader::MatchTargetPair(const CTextureObject* a, const CTextureObject* b) const
{
    if (a == nullptr || b == nullptr)
        return false;
    const int32_t kind = RequiredTextureKind();
    return kind == kWaterAnyTextureKind ||
           (KindMatches(GetDevice(), &a->Record(), kind) && KindMatches(GetDevice(), &b->Record(), kind));
}

}  // namespace qmgl
