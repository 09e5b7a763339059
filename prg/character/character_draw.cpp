// The default drawing of a character: its models' frame records get the
// character's light set, opacity and shader parameters, then go to the
// shadow, forward, main or ghost queues its flags and type ask for. The
// log says when a character's main model is first queued with the nodes
// its cloth-bound parts draw.
#include "character/character_draw.h"

#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_reference.h"
#include "character/environment/light_area_blend.h"
#include "graphics/frame/render_frame.h"
#include "graphics/model/frame_cloth_nodes.h"
#include "graphics/model/model_operation_table.h"
#include "graphics/shader/shader_parameter_setters.h"
#include "qmgl/model/light_set.h"
#include "system/milestone_report.h"

namespace Character {
namespace {

// Flag bits of the draw.
constexpr uint32_t kFlagDrawMain = 0x1;
constexpr uint32_t kFlagDrawForward = 0x1000000;
constexpr uint32_t kFlagCastsShadow = 0x2000000;
constexpr uint32_t kFlagContactShadow = 0x40000000;
// Two 32-byte, two 64-byte, one 96-byte and one 48-byte light, the ambient
// record.
constexpr uint32_t kCharacterLightSetDescriptor = 0x9122;
// The model joint the character's local lights turn with.
constexpr int32_t kLocalLightJoint = 2;

// One model of the character with its frame record for this draw.
struct DrawnModel {
    qmgl::CModelObject* model = nullptr;
    Graphics::ModelFrameRecord* record = nullptr;
};

Graphics::ModelFrameRecord* FrameRecordOf(qmgl::CModelObject* model, const void* operations,
                                          Graphics::RenderFrame* frame)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(operations);
    return ops != nullptr && ops->getDrawRecord != nullptr ? ops->getDrawRecord(model, frame) : nullptr;
}

// The main model first, then each attached model whose part shows, each
// attached record linked to the main one.
size_t CollectDrawnModels(const CharacterObject& c, Graphics::RenderFrame* frame, DrawnModel* out, size_t capacity)
{
    size_t n = 0;
    auto* main = static_cast<qmgl::CModelObject*>(c.model);
    out[n++] = DrawnModel{main, FrameRecordOf(main, c.modelOps, frame)};
    for (size_t i = 0; i < c.attachedModels.size() && n < capacity; ++i) {
        const AttachedModel& attached = c.attachedModels[i];
        if (attached.model == nullptr || i >= c.partVisible.size() || c.partVisible[i] == 0)
            continue;
        auto* model = static_cast<qmgl::CModelObject*>(attached.model);
        Graphics::ModelFrameRecord* record = FrameRecordOf(model, attached.operations, frame);
        if (record != nullptr)
            record->parentLink = out[0].record;
        out[n++] = DrawnModel{model, record};
    }
    return n;
}

// Where the local lights are placed: model joint 2, or the world matrix
// when the model has no such joint.
Math::Matrix44 LocalLightReference(const CharacterObject& c)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(c.modelOps);
    Math::Matrix44 joint;
    if (ops != nullptr && ops->getJointMatrix != nullptr &&
        ops->getJointMatrix(static_cast<qmgl::CModelObject*>(c.model), kLocalLightJoint, &joint))
        return joint;
    return c.GetWorldMatrix();
}

// Told once per character: the first frame whose record of her main model
// hands its cloth-bound parts the nodes they draw.
void ReportClothDraw(CharacterObject& c, const DrawnModel& main)
{
    if (c.clothDrawReported || main.record == nullptr || main.record->cloth == nullptr)
        return;
    if (const uint32_t vertices = Graphics::CountDrawnClothVertices(main.model, *main.record->cloth); vertices != 0) {
        c.clothDrawReported = true;
        System::ReportMilestone("cloth: character type %d draws its cloth, %u vertices", c.GetType(), vertices);
    }
}

void Prepare(const DrawnModel& drawn, const CharacterObject& c, qmgl::CLightSet* lights, float opacity, bool ghost)
{
    if (drawn.record == nullptr)
        return;
    drawn.record->lightSet = lights;
    drawn.record->opacity = opacity;
    Graphics::ShaderParameterSetterTable::ApplyKind(drawn.record, &c);
    if (ghost)
        Graphics::ShaderParameterSetterTable::ApplyGhost(drawn.record, &c);
}

}  // namespace

void DrawCharacter(CharacterObject* character, Graphics::RenderFrame* frame)
{
    if (character == nullptr)
        return;
    if (character->work != nullptr)
        character->work->Draw(frame, character);
    else
        DefaultDraw(character, frame);
}

void CharacterWork::Draw(Graphics::RenderFrame* frame, CharacterObject* character)
{
    DefaultDraw(character, frame);
}

void DefaultDraw(CharacterObject* character, Graphics::RenderFrame* frame)
{
    if (character == nullptr || frame == nullptr || character->model == nullptr)
        return;
    const CharacterObject& c = *character;
    const float w0 = CharacterObject::GetFadeOpacity(character);
    if (!(w0 > 0.0f))
        return;

    uint32_t descriptor = kCharacterLightSetDescriptor;
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, &frame->GetAllocator());
    if (lights != nullptr) {
        lights->SetMode(0);
        c.localLight.Apply(LocalLightReference(c), lights);
        // The ambient of the light areas the character stands in; a character
        // outside every area keeps the set's cleared ambient.
        c.lightAreaBlend.ApplyAmbient(lights);
    }

    constexpr size_t kMostDrawn = 64;
    DrawnModel drawn[kMostDrawn];
    const size_t count = CollectDrawnModels(c, frame, drawn, kMostDrawn);
    const bool figure = c.figureFlag != 0;

    if ((GetCharacterTraits(static_cast<uint32_t>(c.GetType())) & kTraitSpectral) != 0) {
        const float w = figure ? c.figureOpacity : c.GetOpacity();
        if (!(w > 0.0f) || (c.flags & kFlagDrawMain) == 0)
            return;
        for (size_t i = 0; i < count; ++i) {
            Prepare(drawn[i], c, lights, w, true);
            frame->QueueGhostModel(drawn[i].model, drawn[i].record);
        }
        return;
    }

    if ((c.flags & kFlagCastsShadow) != 0) {
        for (size_t i = 0; i < count; ++i) {
            frame->modelQueues[Graphics::kExtraShadowQueue].push_back(drawn[i].model);
            if ((c.flags & kFlagContactShadow) != 0)
                frame->modelQueues[Graphics::kContactShadowQueue].push_back(drawn[i].model);
        }
    }
    if ((c.flags & kFlagDrawForward) != 0) {
        for (size_t i = 0; i < count; ++i) {
            Prepare(drawn[i], c, lights, w0, false);
            frame->QueueForwardModel(drawn[i].model, drawn[i].record);
        }
    }
    const float w = figure ? c.figureOpacity : w0 * c.fade1.GetWeight();
    if (w > 0.0f && (c.flags & kFlagDrawMain) != 0) {
        for (size_t i = 0; i < count; ++i) {
            Prepare(drawn[i], c, lights, w, false);
            frame->QueueModel(drawn[i].model, drawn[i].record);
        }
        ReportClothDraw(*character, drawn[0]);
    }
}

}  // namespace Character
