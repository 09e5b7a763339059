#include "rtm/rtm_load_set_resources.h"

#include "rtm/rtm_resources.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"

namespace Rtm {
namespace {

using System::LoadSetFile;
using System::LoadSetResourceKind;

template <int32_t kForm>
void CreateScript(LoadSetFile* file, qmgl::IMemoryAllocator* allocator, LoadSetFile*)
{
    System::CreateLoadSetFile<RtmAppScriptResource>(file, System::LoadSetFilePath(file->fileIndex), allocator, false,
                                                    kForm);
}

}  // namespace

void RegisterLoadSetResources()
{
    using System::CreateLoadSetFileFromPath;
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kCutsceneScript, &CreateScript<kRtmScriptText>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kCutsceneProgram, &CreateScript<kRtmScriptCompiled>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kCutsceneLoadList,
                                      &CreateLoadSetFileFromPath<RtmLoadListResource, false>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kCutsceneMotionPack,
                                      &CreateLoadSetFileFromPath<RtmMotionPackResource, false>);
}

}  // namespace Rtm
