// Animation::ScriptResource: a character's animation script (".anmscr"), an
// XML file read by a resource loader and parsed on the update thread into
// operation lists: one per "Animation" element, stored by name, and the
// global list of "GrobalOperate". Every "AnimationInfo" operation is also
// kept in an index: a motion binds to the named list that the first
// "AnimationInfo" naming the motion names. The resource can write itself
// back as XML under the three platform data roots.
//
// The operations are nested here (script_operations.h,
// camera_script_operations.h). Lists, strings and operations live in the
// character arena.
//
// Thread rules: Parse, binding and the operations run on the update thread;
// Save on the caller's thread, reading only. The lists do not change after
// Parse until the resource is destroyed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "character/script/script_operate_base.h"
#include "system/resource/file/file_backed_resource.h"

namespace qmx::xml {
class CElement;
}

namespace Animation {

class ScriptResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using OperationList =
        std::deque<ScriptOperateBase*,
                   System::arena_allocator<ScriptOperateBase*, System::get_character_allocator>>;
    // Ordered by the names' bytes.
    using NamedLists =
        std::map<ScriptString, OperationList, std::less<>,
                 System::arena_allocator<std::pair<const ScriptString, OperationList>,
                                         System::get_character_allocator>>;
    using InfoIndex =
        std::vector<ScriptOperateBase*,
                    System::arena_allocator<ScriptOperateBase*, System::get_character_allocator>>;

    // "Animation" lists nest at most this deep; deeper ones are skipped.
    static constexpr int32_t kMaxNesting = 16;
    // The data roots Save writes under, in order.
    static constexpr int32_t kSaveRootCount = 3;

    ScriptResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~ScriptResource() override;

    // The setup step: parses the whole image, then frees it.
    void Parse() override;
    // Builds the lists from zero-terminated XML text (replacing any). A text
    // without a root element gives an empty script.
    void ParseText(const char* text);
    // Builds operations from `element` and its following siblings into
    // `list` (null: only nested lists are taken).
    void ParseScript(const qmx::xml::CElement& element, OperationList* list, int32_t depth = 0);

    // The list stored under the operation's "Target", null when none.
    const OperationList* FindOperationList(const ScriptOperateBase* operation) const;
    // The list the first "AnimationInfo" naming the motion selects.
    const OperationList* BindMotion(const char* name, size_t length) const;

    // Writes the script as XML to each data root + the path after "RES:".
    // Answers how many roots were written; 0 for a path without "RES:" or
    // with a ".." part.
    int32_t Save() const;
    // The printed XML Save writes.
    bool PrintXml(std::vector<char>* text) const;

    const NamedLists& GetNamedLists() const { return m_lists; }
    // Null until a script with a "GrobalOperate" element is parsed.
    const OperationList* GetGlobalList() const { return m_global ? &*m_global : nullptr; }
    const InfoIndex& GetInfoIndex() const { return m_infoIndex; }
    float GetVersion() const { return m_version; }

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

private:
    void Clear();
    void DestroyList(OperationList* list);

    NamedLists m_lists;
    // Made on first use: an empty deque already takes arena memory, and a
    // resource may be created before the arenas are.
    std::optional<OperationList> m_global;
    InfoIndex m_infoIndex;  // does not own its operations
    float m_version = 0.0f;
};

// Writes printed script text to each of the three data roots followed by
// the part of `path` after "RES:". Answers how many roots were written; 0
// for a path without "RES:" or with a ".." part. Roots that cannot be
// opened are skipped.
int32_t SaveScriptText(const char* path, const std::vector<char>& text);

}  // namespace Animation
