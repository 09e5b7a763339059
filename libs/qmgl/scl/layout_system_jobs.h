// The job creator table of the layout system and the jobs it makes. A job
// is made from a create context (a small record on the caller's stack) by
// the create function of its kind, in the job allocator, and posted to the
// job queue. The kind is the table index:
//   0 text conversion with drawing, 1 drawing of converted text (their
//     contexts and jobs come with the text renderer: no job is made yet),
//   2 font reset of one renderer, 3 pane colour scale, 4 unused,
//   5 delayed destruction of a graphics resource.
//
// Thread rules: jobs are made on the layout system's thread and run on the
// render thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/container/container_interfaces.h"

namespace qmgl {
class CTexture;
class CResource;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CFontSystem;
class CLayoutJob;
class CN1GFont;
struct S_TEXT_COMMAND;
struct S_TEXT_STYLE;
class ILayoutDisplay;
class ILayoutFontContext;

enum LayoutJobKind : int32_t {
    kJobTextConvertWithDraw = 0,
    kJobTextDraw = 1,
    kJobResetFontSystem = 2,
    kJobSetPaneColorScale = 3,
    kJobDeleteGraphicsResource = 5,
};

struct S_JOB_CREATE_CTX {
    virtual const char* GetName() const { return "unknown"; }
    virtual ~S_JOB_CREATE_CTX() = default;
};

// Ring list slots of a font reset: the used slots first, the first null ends them.
constexpr uint32_t kResetRingSlots = 32;

struct S_RESET_FONTSYSTEM_JOB_CREATE_CTX final : S_JOB_CREATE_CTX {
    const char* GetName() const override { return "S_RESET_FONTSYSTEM_JOB_CREATE_CTX"; }
    int32_t rendererIndex = 0;
    CN1GFont* font = nullptr;
    ILayoutFontContext* fontContext = nullptr;
    ILayoutDisplay* rings[kResetRingSlots] = {};
};

struct S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX final : S_JOB_CREATE_CTX {
    const char* GetName() const override { return "S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX"; }
    float scale = 1.0f;
};

// A string laid out by the text service when the job is made. The box is
// the main target's size; the text mode of the style picks the service
// (0 draw, 1 fitted on one line, 2 the same keeping the height, 3 fitted
// keeping the lines).
struct S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX final : S_JOB_CREATE_CTX {
    const char* GetName() const override { return "S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX"; }
    int32_t target = -1;  // draw list id; -1 any
    uint8_t option = 1;
    CFontSystem* source = nullptr;
    CTexture* mainTarget = nullptr;
    CTexture* shadowTarget = nullptr;
    CTexture* outlineTarget = nullptr;
    const char16_t* text = nullptr;
    uint8_t secondScaleOn = 0;
    float secondScale = 1.0f;
    uint8_t retry = 0;
    int32_t extra = 0;
    const S_TEXT_STYLE* style = nullptr;
};

// Commands first .. first + count - 1 of a laid-out text and all its bytes.
struct S_TEXT_DRAW_JOB_CREATE_CTX final : S_JOB_CREATE_CTX {
    const char* GetName() const override { return "S_TEXT_DRAW_JOB_CREATE_CTX"; }
    int32_t target = -1;
    uint8_t option = 1;
    uint8_t retry = 0;
    CTexture* mainTarget = nullptr;
    CTexture* shadowTarget = nullptr;
    CTexture* outlineTarget = nullptr;
    const IContainerOnlyLook<S_TEXT_COMMAND>* commands = nullptr;
    const IContainerOnlyLook<uint8_t>* bytes = nullptr;
    int32_t first = 0;
    int32_t count = 0;
    const S_TEXT_STYLE* style = nullptr;
};

struct S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX final : S_JOB_CREATE_CTX {
    const char* GetName() const override { return "S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX"; }
    CResource* resource = nullptr;  // its holder's reference passes to the job
};

using JobCreateFunction = CLayoutJob* (*)(IMemoryAllocator* allocator, const S_JOB_CREATE_CTX* context);

struct S_JOB_CREATOR {
    JobCreateFunction create;
    const char* contextName;
};

constexpr int32_t kJobCreatorCount = 6;

// The process-wide table; written by every constructed layout system.
const S_JOB_CREATOR* GetJobCreatorTable();
void InstallJobCreatorTable();

struct S_JOB_CREATE_INFO {
    IMemoryAllocator* allocator = nullptr;
    const S_JOB_CREATOR* table = nullptr;
    int32_t count = 0;
    uint8_t enabled = 0;
};

// The job of the kind made from the context, or null (disabled record, a
// kind without a create function, a context of another kind, no memory).
CLayoutJob* CreateLayoutJob(const S_JOB_CREATE_INFO& info, int32_t kind, const S_JOB_CREATE_CTX* context);

}  // namespace qmgl::scl
