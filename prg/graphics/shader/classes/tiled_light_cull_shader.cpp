#include "graphics/shader/classes/tiled_light_cull_shader.h"

#include <cmath>
#include <initializer_list>

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/parameter_range.h"
#include "graphics/shader/shader_extension_state.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kCullPixel = 2;
constexpr uint16_t kCullRows = TiledLightCullShader::kMaxLights;
constexpr int32_t kCullFirstInput = 128;
constexpr int32_t kCullSecondInput = 129;
// The frame-buffer size before the step sets one.
constexpr float kDefaultFrameWidth = 1280.0f;
constexpr float kDefaultFrameHeight = 720.0f;

enum CullParameter : int32_t {
    kTlTexOffset, kTlSP2T, kTlSP2P, kTlV2P, kTlP2V, kTlPointLights, kTlSpotPositions, kTlSpotDirections,
    kTlFLPos, kTlFLDir, kTlPointNum, kTlSpotNum, kTlDepthRange, kTlFrameBufferSize, kTlCount
};

const qmgl::S_SHADER_PARAMETER_DESC kTiledLightCullParameters[kTlCount] = {
    {"vTexOffset", kCullPixel, qmgl::kParameterFloat4, 0},
    {"vSP2T", kCullPixel, qmgl::kParameterFloat4, 0},
    {"vSP2P", kCullPixel, qmgl::kParameterFloat4, 0},
    {"mV2P", kCullPixel, qmgl::kParameterMatrix, 0},
    {"mP2V", kCullPixel, qmgl::kParameterMatrix, 0},
    {"vPointLightArrays", kCullPixel, qmgl::kParameterFloat4, kCullRows},
    {"vSpotLightPosArrays", kCullPixel, qmgl::kParameterFloat4, kCullRows},
    {"vSpotLightDirArrays", kCullPixel, qmgl::kParameterFloat4, kCullRows},
    {"vFLPos", kCullPixel, qmgl::kParameterFloat4, 0},
    {"vFLDir", kCullPixel, qmgl::kParameterFloat4, 0},
    {"uPointLightNum", kCullPixel, qmgl::kParameterInt, 0},
    {"uSpotLightNum", kCullPixel, qmgl::kParameterInt, 0},
    {"vConvertDepthRange", kCullPixel, qmgl::kParameterFloat4, 0},
    {"vFrameBufferSizeWithTileSize", kCullPixel, qmgl::kParameterFloat4, 0},
};

const Math::Matrix44 kCullIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

int32_t ClampCullCount(int32_t count)
{
    return count < 0 ? 0 : count > TiledLightCullShader::kMaxLights ? TiledLightCullShader::kMaxLights : count;
}

// A spot light's position row ends with its reach across the cone at the
// far distance, its direction row with the far distance.
void SpotRows(const Math::Vector4& position, const Math::Vector4& direction, float coneAngle, float farDistance,
              Math::Vector4* positionRow, Math::Vector4* directionRow)
{
    *positionRow = {position.x, position.y, position.z, std::tan(coneAngle * 0.5f) * farDistance};
    *directionRow = {direction.x, direction.y, direction.z, farDistance};
}

}  // namespace

const qmgl::S_SHADER_PARAMETER_TABLE* TiledLightCullShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), kTlCount,
                              kTiledLightCullParameters);
}

int32_t TiledLightCullShader::Index(int32_t k) const
{
    return static_cast<int32_t>(GetParameterRange()->firstIndex) + k;
}

void TiledLightCullShader::Destroy()
{
    ResetParameters();
    CShader::Destroy();
}

bool TiledLightCullShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    ResetParameters();
    return true;
}

void TiledLightCullShader::ResetParameters()
{
    ResetScreenTransform();
    viewportWidth = 0;
    viewportHeight = 0;
    frameBufferSize = {kDefaultFrameWidth, kDefaultFrameHeight, 0.0f, 0.0f};
    pointLightCount = 0;
    spotLightCount = 0;
    viewToProjection = kCullIdentity;
    projectionToView = kCullIdentity;
    for (int32_t i = 0; i < kMaxLights; ++i) {
        pointLights[i] = {};
        spotLightPositions[i] = {};
        spotLightDirections[i] = {};
    }
    depthRange = {};
    flashLightPosition = {};
    flashLightDirection = {};
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        set->SetValuePointer(Index(kTlV2P), &viewToProjection, sizeof(Math::Matrix44));
        set->SetValuePointer(Index(kTlP2V), &projectionToView, sizeof(Math::Matrix44));
        set->SetArrayPointer(Index(kTlPointLights), pointLights, sizeof(pointLights));
        set->SetArrayPointer(Index(kTlSpotPositions), spotLightPositions, sizeof(spotLightPositions));
        set->SetArrayPointer(Index(kTlSpotDirections), spotLightDirections, sizeof(spotLightDirections));
    }
}

void TiledLightCullShader::SetInputTexture(const qmgl::S_TEXTURE* view)
{
    WriteBindingTexture(this, kCullFirstInput, view);
}

void TiledLightCullShader::SetSecondInputTexture(const qmgl::S_TEXTURE* view)
{
    WriteBindingTexture(this, kCullSecondInput, view);
}

void TiledLightCullShader::ResetScreenTransform()
{
    screenScale[0] = screenScale[1] = 1.0f;
    screenOffset[0] = screenOffset[1] = 0.0f;
}

void TiledLightCullShader::SetFrameBufferSize(int32_t width, int32_t height)
{
    frameBufferSize.x = static_cast<float>(width);
    frameBufferSize.y = static_cast<float>(height);
}

void TiledLightCullShader::SetTileSize(int32_t width, int32_t height)
{
    frameBufferSize.z = static_cast<float>(width);
    frameBufferSize.w = static_cast<float>(height);
}

bool TiledLightCullShader::SetPointLight(const Math::Vector4* pointRecord, int32_t index)
{
    if (pointRecord == nullptr || index < 0 || index >= kMaxLights)
        return false;
    const Math::Vector4& position = pointRecord[0];
    pointLights[index] = {position.x, position.y, position.z, pointRecord[3].y};
    return true;
}

bool TiledLightCullShader::SetSpotLight(const Math::Vector4* spotRecord, int32_t index)
{
    if (spotRecord == nullptr || index < 0 || index >= kMaxLights)
        return false;
    SpotRows(spotRecord[0], spotRecord[1], spotRecord[5].z, spotRecord[4].y, &spotLightPositions[index],
             &spotLightDirections[index]);
    return true;
}

void TiledLightCullShader::SetFlashLight(const FlashLightRecord& flashRecord)
{
    SpotRows(flashRecord.position, flashRecord.direction, flashRecord.coneCosines.z, flashRecord.attenuation.y,
             &flashLightPosition, &flashLightDirection);
}

void TiledLightCullShader::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    RefreshProgramOptions();
    qmgl::CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        // A zero size keeps the vectors it divides at their last values.
        if (IsParameterUsed(set, Index(kTlSP2T)) || IsParameterUsed(set, Index(kTlSP2P))) {
            if (viewportWidth != 0 && viewportHeight != 0) {
                const auto w = static_cast<float>(viewportWidth);
                const auto h = static_cast<float>(viewportHeight);
                if (IsParameterUsed(set, Index(kTlSP2T)))
                    set->SetVector4(Index(kTlSP2T), screenScale[0] / w, screenScale[1] / h, screenOffset[0],
                                    screenOffset[1]);
                if (IsParameterUsed(set, Index(kTlSP2P)))
                    set->SetVector4(Index(kTlSP2P), 2.0f / w, -2.0f / h, -1.0f, 1.0f);
            } else {
                ++m_skippedDivisions;
            }
        }
        if (IsParameterUsed(set, Index(kTlTexOffset))) {
            if (inputWidth != 0 && inputHeight != 0) {
                const auto w = static_cast<float>(inputWidth);
                const auto h = static_cast<float>(inputHeight);
                set->SetVector4(Index(kTlTexOffset), 1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h);
            } else {
                ++m_skippedDivisions;
            }
        }
        CurrentViewBlock view{};
        if (ReadCurrentViewBlock(GetRenderContext(), &view)) {
            if (IsParameterUsed(set, Index(kTlP2V)))
                SetMatrixParameterIfChanged(set, Index(kTlP2V), Math::MatrixInverse(nullptr, view.viewToProjection));
            if (IsParameterUsed(set, Index(kTlV2P)))
                SetMatrixParameterIfChanged(set, Index(kTlV2P), view.viewToProjection);
        }
        const int32_t points = ClampCullCount(pointLightCount);
        const int32_t spots = ClampCullCount(spotLightCount);
        if (IsParameterUsed(set, Index(kTlPointNum)))
            set->SetFloatVector(Index(kTlPointNum), qmgl::kParameterInt, &points);
        if (IsParameterUsed(set, Index(kTlSpotNum)))
            set->SetFloatVector(Index(kTlSpotNum), qmgl::kParameterInt, &spots);
        // Every row goes up whatever the counts: the programs rely on them.
        for (int32_t k : {kTlPointLights, kTlSpotPositions, kTlSpotDirections}) {
            if (IsParameterUsed(set, Index(k)))
                set->MarkDirtyRange(Index(k), 0, kMaxLights);
        }
        const struct {
            int32_t k;
            const Math::Vector4* value;
        } vectors[] = {{kTlFLPos, &flashLightPosition},
                       {kTlFLDir, &flashLightDirection},
                       {kTlDepthRange, &depthRange},
                       {kTlFrameBufferSize, &frameBufferSize}};
        for (const auto& entry : vectors) {
            if (IsParameterUsed(set, Index(entry.k)))
                set->SetFloatVector(Index(entry.k), qmgl::kParameterFloat4, entry.value);
        }
    }
    CShader::ApplyParameters();
}

}  // namespace Graphics
