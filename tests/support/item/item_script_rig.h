// An item script over a hand-assembled program for tests: the program's
// bytes held by a counted resource (which frees them when its last
// reference goes, so a read after that is a use after free), a recording
// allocator, and a target item. Globals of the program are read back
// through the script's context.
//
// Header-only.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "item/item_object.h"
#include "item/script/item_script.h"
#include "qmgl/core/resource.h"
#include "qmgl/script/script_context.h"
#include "support/item/item_script_program.h"
#include "support/recording_allocator.h"

namespace testsupport {

// A script file's image on the C heap, freed by Destroy.
class ScriptImageResource final : public qmgl::CSafeResource {
public:
    explicit ScriptImageResource(const std::vector<uint8_t>& bytes) : m_size(bytes.size())
    {
        m_bytes = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
        std::memcpy(m_bytes, bytes.data(), bytes.size());
        SetReferenceCount(1);
    }
    ~ScriptImageResource() override { std::free(m_bytes); }
    void Destroy() override
    {
        std::free(m_bytes);
        m_bytes = nullptr;
        destroyed = true;
    }
    const uint8_t* Data() const { return m_bytes; }
    uint64_t Size() const { return m_size; }

    bool destroyed = false;

private:
    uint8_t* m_bytes = nullptr;
    uint64_t m_size = 0;
};

class ItemScriptRig {
public:
    explicit ItemScriptRig(const ItemScriptProgram& program) : ItemScriptRig(program.Build()) {}
    // Over a script file's bytes (a content's).
    explicit ItemScriptRig(const std::vector<uint8_t>& image) : resource(image), target(0)
    {
        script = Item::CreateItemScript(&allocator, &resource, resource.Data(), resource.Size());
        // The rig's own reference goes: the script holds the image alive.
        qmgl::CSafeResource::Release(&resource);
        if (script != nullptr)
            script->target = &target;
    }
    ~ItemScriptRig() { Item::DestroyItemScript(script, &allocator); }
    ItemScriptRig(const ItemScriptRig&) = delete;
    ItemScriptRig& operator=(const ItemScriptRig&) = delete;

    void Start(const char* entry, int32_t argument = 0)
    {
        script->Start(entry, std::strlen(entry), argument);
    }
    float Float(const char* name)
    {
        float value = -12345.0f;
        EXPECT_TRUE(script->GetContext()->GetFloat(&value, name)) << name;
        return value;
    }
    int32_t Int(const char* name)
    {
        int32_t value = -12345;
        EXPECT_TRUE(script->GetContext()->GetInt(&value, name)) << name;
        return value;
    }
    bool Bool(const char* name)
    {
        uint8_t value = 0;
        EXPECT_TRUE(script->GetContext()->GetBool(&value, name)) << name;
        return value != 0;
    }

    RecordingAllocator allocator;
    ScriptImageResource resource;
    Item::ItemObject target;
    Item::ItemScript* script = nullptr;
};

}  // namespace testsupport
