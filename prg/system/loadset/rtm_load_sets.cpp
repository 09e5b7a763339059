#include "system/loadset/rtm_load_sets.h"

#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/model_package_resource.h"

namespace {

using namespace System;

const int32_t kBaseSlots[6] = {kSlotCutsceneData,  kSlotCutsceneScript,          kSlotCutsceneProgram,
                               kSlotLightAreaData, kSlotCutsceneCollisionScript, kSlotCutsceneLoadList};
const int32_t kEffpackSlots[1] = {kSlotEffectData};
const int32_t kMotpackSlots[1] = {kSlotCutsceneMotionPack};
const int32_t kObjectSlots[3] = {kSlotModelPackage, kSlotEffectData, kSlotAnimationPackData};

}  // namespace

RtmBaseLoadSet::RtmBaseLoadSet(int32_t index, int32_t instance, int32_t data, int32_t script, int32_t program,
                               int32_t lightArea, int32_t collisionScript, int32_t loadList)
    : FileListLoadSet(index, instance, {data, script, program, lightArea, collisionScript, loadList}, kBaseSlots)
{
}

RtmBaseLoadSet::RtmBaseLoadSet(int32_t index, int32_t instance)
    : RtmBaseLoadSet(index, instance, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile)
{
}

void RtmBaseLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    ForEachPresentFile([&](int32_t position, LoadSetFile* file, const char* path) {
        switch (position) {
        case kData:
            CreateLoadSetFile<FileDataResource<void>>(file, path, allocator, true);
            break;
        case kScript:
        case kCollisionScript:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kCutsceneScript, file, allocator);
            break;
        case kProgram:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kCutsceneProgram, file, allocator);
            break;
        case kLightArea:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kLightAreaData, file, allocator);
            break;
        default:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kCutsceneLoadList, file, allocator);
            break;
        }
    });
}

RtmEffpackLoadSet::RtmEffpackLoadSet(int32_t index, int32_t instance, int32_t effectPack)
    : FileListLoadSet(index, instance, {effectPack}, kEffpackSlots)
{
}

RtmEffpackLoadSet::RtmEffpackLoadSet(int32_t index, int32_t instance) : RtmEffpackLoadSet(index, instance, kAbsentFile) {}

void RtmEffpackLoadSet::Load(qmgl::IMemoryAllocator*)
{
    ForEachPresentFile([](int32_t, LoadSetFile* file, const char*) {
        CreateLoadSetFileOfKind(LoadSetResourceKind::kEffectData, file, get_graphics_allocator());
    });
}

RtmMotpackLoadSet::RtmMotpackLoadSet(int32_t index, int32_t instance, int32_t motionPack)
    : FileListLoadSet(index, instance, {motionPack}, kMotpackSlots)
{
}

RtmMotpackLoadSet::RtmMotpackLoadSet(int32_t index, int32_t instance) : RtmMotpackLoadSet(index, instance, kAbsentFile) {}

void RtmMotpackLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    ForEachPresentFile([allocator](int32_t, LoadSetFile* file, const char*) {
        CreateLoadSetFileOfKind(LoadSetResourceKind::kCutsceneMotionPack, file, allocator);
    });
}

RtmObjectLoadSet::RtmObjectLoadSet(int32_t index, int32_t instance, int32_t modelPackage, int32_t effectPack,
                                   int32_t animationPack)
    : FileListLoadSet(index, instance, {modelPackage, effectPack, animationPack}, kObjectSlots)
{
}

RtmObjectLoadSet::RtmObjectLoadSet(int32_t index, int32_t instance)
    : RtmObjectLoadSet(index, instance, kAbsentFile, kAbsentFile, kAbsentFile)
{
}

void RtmObjectLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    qmgl::IMemoryAllocator* graphics = get_graphics_allocator();
    ForEachPresentFile([&](int32_t position, LoadSetFile* file, const char* path) {
        switch (position) {
        case kModelPackage:
            CreateLoadSetFile<ModelPackageResource>(file, path, graphics, false);
            break;
        case kEffectPack:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kEffectData, file, graphics);
            break;
        default:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kAnimationPack, file, allocator);
            break;
        }
    });
}
