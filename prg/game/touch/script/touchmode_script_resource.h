// Game::Touchmode::ScriptResource: the touch-mode script
// ("RES:/touchmode/touchmode.tmscript"), an XML file read by a resource
// loader and parsed on the update thread into operation lists: one per
// "Touchmode" element, stored by its "Name", and the global list of
// "GrobalOperate". Every "TouchmodeInfo" operation is also kept in an index;
// a flow finds its list through the first one whose Target names its touch
// mode. The resource can write itself back as XML under the three platform
// data roots.
//
// Reading: "Touchmode" and "GrobalOperate" are recognised under the root
// and under each other, operations only inside them; every other element
// is skipped with its content, names compared case-sensitively. A later
// "Touchmode" of a name already read, or a later "GrobalOperate", empties
// that list; the operations it drops are kept until the resource goes
// (TouchmodeInfo among them stay in the index). Text that does not parse,
// or has no root, is an empty script; a "Touchmode" without "Name" is
// stored under the empty name.
//
// The operations are nested here (touchmode_script_camera.h,
// touchmode_script_characters.h, touchmode_script_signals.h). Lists,
// strings and operations live in the game arena.
//
// Thread rules: Parse, lookups and destruction on the update thread;
// WriteXml on the caller's thread, reading only. The lists do not change
// after Parse until the resource is destroyed.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "game/touch/script/touchmode_script_operate.h"
#include "system/resource/file/file_backed_resource.h"

namespace qmx::xml {
class CElement;
}

namespace Game::Touchmode {

class ScriptResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using OperationList =
        std::deque<ScriptOperateBase*, System::arena_allocator<ScriptOperateBase*, System::get_game_allocator>>;
    // Ordered by the names' bytes, a shorter name before longer ones it begins.
    using TouchmodeLists =
        std::map<ScriptString, OperationList, std::less<>,
                 System::arena_allocator<std::pair<const ScriptString, OperationList>, System::get_game_allocator>>;
    using InfoIndex =
        std::vector<ScriptOperateBase*, System::arena_allocator<ScriptOperateBase*, System::get_game_allocator>>;

    // "Touchmode" and "GrobalOperate" nest at most this deep; deeper ones
    // are skipped.
    static constexpr int32_t kMaxNesting = 16;

    ScriptResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~ScriptResource() override;

    // The setup step (the resource's Load): parses the whole image, then
    // frees it.
    void Parse() override;
    // Builds the lists from zero-terminated XML text, replacing any.
    void ParseText(const char* text);
    // Reads `element` and its following siblings into the resource; their
    // operations go to `list` (null: only lists are taken).
    void ParseXmlElement(const qmx::xml::CElement& element, OperationList* list, int32_t depth = 0);

    // The first TouchmodeInfo read whose Target is `name`, or null.
    const ScriptOperateBase* FindInfo(const char* name) const;
    // The list of that TouchmodeInfo's Target; null when none names it or
    // no "Touchmode" has that Target.
    const OperationList* FindList(const char* name) const;

    // Writes the script as XML to each data root + the path after "RES:";
    // a root that cannot be opened is skipped. Answers how many were
    // written; 0 for a path outside "RES:".
    int32_t WriteXml() const;
    // The printed XML WriteXml writes.
    bool PrintXml(std::vector<char>* text) const;

    const TouchmodeLists& GetTouchmodes() const { return m_touchmodes; }
    // Null until a script with a "GrobalOperate" element is parsed.
    const OperationList* GetGlobalOperations() const { return m_global ? &*m_global : nullptr; }
    const InfoIndex& GetInfoIndex() const { return m_infoIndex; }
    // Operations dropped from their list by a later one, owned until the end.
    size_t GetDroppedCount() const { return m_dropped.size(); }
    float GetVersion() const { return m_version; }

    class ScriptCameraDefaultOperate;
    class ScriptCameraFixedOperate;
    class ScriptCameraMotionOperate;
    class ScriptCameraMoveEyeOperate;
    class ScriptCameraMoveAtOperate;
    class ScriptCameraMoveFovOperate;
    class ScriptCameraMoveZrotOperate;
    class ScriptDamageSetOperate;
    class ScriptFacialTypeOperate;
    class ScriptGhostPutOperate;
    class ScriptGhostDeleteOperate;
    class ScriptTransparencyOperate;
    class ScriptShapeMotionOperate;
    class ScriptSeRequest2DOperate;
    class ScriptSeRequest3DOperate;
    class ScriptPauseEndOperate;
    class ScriptInvalidateCancelOperate;
    class ScriptTouchmodeInfoOperate;

private:
    void Clear();
    // Moves the list's operations to the dropped ones and empties it.
    void DropList(OperationList* list);
    void AddOperation(const qmx::xml::CElement& element, OperationList* list);

    TouchmodeLists m_touchmodes;
    // Made on first use: an empty deque already takes arena memory.
    std::optional<OperationList> m_global;
    InfoIndex m_infoIndex;  // does not own its operations
    InfoIndex m_dropped;    // owns its operations
    float m_version = 0.0f;
};

}  // namespace Game::Touchmode
