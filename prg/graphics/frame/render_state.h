// Graphics::RenderStateSnapshot and the state setters of the frame's passes.
// The device keeps the last recorded value of every fixed-function state and
// a state command is worth recording only when it changes one. A step of the
// frame that changes states takes a snapshot on entry and restores it on
// exit: Restore records exactly the commands that bring the recorded state
// back to the copy, so a step that changed nothing records nothing.
//
// The setters follow the same rule: compare with the recorded state, record
// one command when it differs, and the recorded state follows.
//
// Thread rules: render thread only (the device's recording belongs to it).
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CPixelProgram;
}  // namespace qmgl

namespace Graphics {

// Comparison functions (depth, stencil, alpha): 0 NEVER .. 7 ALWAYS.
enum CompareFunction : uint32_t {
    kCompareNever,
    kCompareLess,
    kCompareEqual,
    kCompareLessEqual,
    kCompareGreater,
    kCompareNotEqual,
    kCompareGreaterEqual,
    kCompareAlways,
};

// Stencil operations.
enum StencilOperation : uint32_t {
    kStencilKeep,
    kStencilZero,
    kStencilReplace,
    kStencilIncrementSaturate,
    kStencilDecrementSaturate,
    kStencilInvert,
};

struct StencilState {
    uint8_t enable = 0;
    uint32_t function = 0;
    uint32_t reference = 0;
    uint32_t readMask = 0;
    uint32_t onStencilFail = 0;
    uint32_t onDepthFail = 0;
    uint32_t onPass = 0;
    uint32_t writeMask = 0;
};

class RenderStateSnapshot {
public:
    // Copies the device's recorded states; a null device copies nothing and
    // restores nothing.
    explicit RenderStateSnapshot(qmgl::CGraphicsDevice* device);
    RenderStateSnapshot(const RenderStateSnapshot&) = delete;
    RenderStateSnapshot& operator=(const RenderStateSnapshot&) = delete;

    // Records what returns each state to the copy, in a fixed order: alpha
    // test, alpha function, blend enable of target 0, depth test, depth
    // write, cull mode, depth function; the colour writes of targets 0-7;
    // the blend word (target 0's compared, all eight set); the 2D program;
    // the stencil states.
    void Restore();

private:
    qmgl::CGraphicsDevice* m_device;
    uint32_t m_cullMode = 0;
    uint32_t m_2dProgram = 0;
    uint32_t m_alphaFunction = 0;
    uint32_t m_alphaReference = 0;
    uint32_t m_blendWord = 0;
    uint8_t m_alphaTest = 0;
    uint8_t m_blendEnable = 0;
    uint8_t m_depthTest = 0;
    uint8_t m_depthWrite = 0;
    uint32_t m_depthFunction = 0;
    uint8_t m_colourWrite[8][2] = {};  // RGB on, alpha on
    StencilState m_stencil;
};

// Each answers whether it recorded a command; a null device records nothing.
bool SetTargetBlendEnable(qmgl::CGraphicsDevice* device, uint32_t target, bool enable);
// Target 0-7's colour writes: red, green and blue together, and alpha.
bool SetColorWrite(qmgl::CGraphicsDevice* device, uint32_t target, bool rgb, bool alpha);
bool SetClipPlaneMode(qmgl::CGraphicsDevice* device, uint32_t mode);
bool SetBlendModeAll(qmgl::CGraphicsDevice* device, uint32_t blendWord);
// Recorded when any component differs as a float (a NaN always differs).
bool SetClipPlane(qmgl::CGraphicsDevice* device, uint32_t index, float a, float b, float c, float d);
bool SetStencilFunction(qmgl::CGraphicsDevice* device, uint32_t function, uint32_t reference, uint32_t readMask);
bool SetStencilOperation(qmgl::CGraphicsDevice* device, uint32_t onStencilFail, uint32_t onDepthFail, uint32_t onPass);
// Tests without writing: stencil on, write mask 0, operations all KEEP, then
// the function (note the argument order: function, read mask, reference).
void SetStencilTest(qmgl::CGraphicsDevice* device, uint32_t function, uint32_t readMask, uint32_t reference);
// Stamps the reference into the masked bits of every pixel drawn: stencil on,
// write mask = mask, KEEP, KEEP, REPLACE, ALWAYS with read mask = mask.
void SetStencilWrite(qmgl::CGraphicsDevice* device, uint32_t mask, uint32_t reference);

// The stencil test switch and write mask alone, each only when different.
bool SetStencilTestEnable(qmgl::CGraphicsDevice* device, bool enable);
bool SetStencilWriteBits(qmgl::CGraphicsDevice* device, uint32_t mask);
// The device's recorded stencil states (all zero without a device), and the
// commands that bring them back (enable, write mask, operations, function).
StencilState ReadStencilState(const qmgl::CGraphicsDevice* device);
void ApplyStencilState(qmgl::CGraphicsDevice* device, const StencilState& state);
// Single states, each only when different; used by the frame's steps.
bool SetAlphaTest(qmgl::CGraphicsDevice* device, bool enable);
bool SetDepthTest(qmgl::CGraphicsDevice* device, bool enable);
bool SetDepthWrite(qmgl::CGraphicsDevice* device, bool enable);
bool SetDepthFunction(qmgl::CGraphicsDevice* device, uint32_t function);
// The depth-bias switch, when different; the values go through the
// device's SetDepthBias, which compares them itself.
bool SetDepthBiasEnable(qmgl::CGraphicsDevice* device, bool enable);
// Cull modes: 1 culls nothing, 2 culls back faces.
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCullBack = 2;
bool SetCullMode(qmgl::CGraphicsDevice* device, uint32_t mode);
bool SetAlphaFunction(qmgl::CGraphicsDevice* device, uint32_t function, uint32_t reference);
// One of the device's built-in 2D programs (no program of the caller's):
// recorded when the index differs or a caller's program is recorded.
// 2D program 1 copies a texture (times the vertex colour); 3 blends by the
// vertex alpha and is the one 2D drawing expects to find bound afterwards.
constexpr uint32_t kCopyProgram = 1;
constexpr uint32_t kRestingProgram = 3;
bool Select2DProgram(qmgl::CGraphicsDevice* device, uint32_t index);

}  // namespace Graphics
