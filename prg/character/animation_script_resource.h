// Animation::ScriptResource: a character's animation script (".anmscr")
// read by a resource loader and set up on the update thread. This build
// carries the file-load part that load sets need; the image stays with the
// resource for the script layer. The operations a script is made of are
// nested here (script_operations.h, camera_script_operations.h).
#pragma once
#include "system/file_backed_resource.h"

namespace Animation {

class ScriptResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using System::FileBackedResource<System::NonGraphicsResource>::FileBackedResource;

    void Parse() override { TakeImage(); }

    class ScriptAnimationInfoOperate;
    class ScriptCameraDefaultOperate;
    class ScriptCameraFixedOperate;
    class ScriptCameraMotionOperate;
    class ScriptCameraMoveAtOperate;
    class ScriptCameraMoveEyeOperate;
    class ScriptCameraMoveFovOperate;
    class ScriptCameraMoveZrotOperate;
    class ScriptClothResetOperate;
    class ScriptDamageSetOperate;
    class ScriptEnemyAlertFlagOperate;
    class ScriptFacialMotionOperate;
    class ScriptFacialTypeOperate;
    class ScriptHeadControlOperate;
    class ScriptPermitChangingAnimeOperate;
    class ScriptPlayerAvoidFlagOperate;
    class ScriptPlayerCameraFlagOperate;
    class ScriptSeRequest2DOperate;
    class ScriptSeRequest3DOperate;
    class ScriptShapeMotionOperate;
    class ScriptTouchSeRequestFlagOperate;
    class ScriptTransparencyOperate;
};

}  // namespace Animation
