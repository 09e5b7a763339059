// Character::CharacterModelInfo: the boot model table, the parts of a
// character type's model that are hidden whenever a character of that type
// sets up its model (parts that only a cutscene or a costume shows).
//
// The XML: a root element whose "version" (read as a float) must be at
// least 0.1; its "Character" children name a type ("name", upper case as
// the type table spells it) and hold "Invisible" elements naming parts to
// hide. A type named twice keeps the later list; "Invisible" elements
// outside a known type's "Character" are ignored. Element and attribute
// names match in full and case-sensitively; anything else is ignored.
//
// Thread rules: parsed on the update thread once at boot; read on the
// update thread afterwards.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Character {

class CharacterObject;

class CharacterModelInfo {
public:
    static constexpr int32_t kTypeCount = 80;
    // Below this version the file is not used.
    static constexpr float kMinimumVersion = 0.1f;

    // Builds the table from NUL-terminated XML (replacing any before).
    // Text that does not parse, or an old version, leaves it empty.
    void Parse(const char* text);
    // The parts the type hides, in file order; null when the type has no
    // list (or is outside 0-79).
    const std::vector<std::string>* GetHiddenParts(int32_t type) const;

private:
    std::vector<std::string> m_lists[kTypeCount];
    bool m_listed[kTypeCount] = {};
};

// Loads "RES:/boot/character_model_info.xml" through the first resource
// loader into a data resource that a global holder keeps (one reference)
// in place of the one it held; nothing while no loader exists, so the
// holder keeps what it has. The table exists once the resource setup
// queue has run the resource's parse step.
void LoadCharacterModelInfo();
// Lets the held resource go, as the singleton invalidation does.
void ReleaseCharacterModelInfo();

// The table characters consult: one installed with SetCharacterModelInfo
// (tools and tests), else the loaded one once parsed; null otherwise.
const CharacterModelInfo* GetCharacterModelInfo();
void SetCharacterModelInfo(const CharacterModelInfo* info);

}  // namespace Character
