// What the effect tests share: a scripted control object that logs the
// calls it gets, a creator for it, and a real effect prototype (one empty
// instance) to put into packages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "effect/control_object.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_handle.h"
#include "support/effect/effect_data_writer.h"
#include "support/name_table_writer.h"
#include "support/package_writer.h"

namespace effecttest {

// Every call any fake object got, in order: "update 3", "draw 3", ...
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

struct FakeScript {
    bool refuse = false;         // Initialize answers false
    int32_t finishAfter = 1000;  // IsFinished answers true after this many updates
};
inline FakeScript& Script()
{
    static FakeScript script;
    return script;
}

class FakeControlObject final : public Effect::ControlObject {
public:
    using ControlObject::ControlObject;
    ~FakeControlObject() override { Note("free"); }
    bool IsFinished() override { return finished || updates >= Script().finishAfter; }
    void Stop(float time) override
    {
        Note("stop " + std::to_string(time));
        finished = true;
    }
    bool Initialize(Effect::EffectDataResource*, const void* attach) override
    {
        this->attach = attach;
        return !Script().refuse;
    }
    bool Kill() override
    {
        Note("kill");
        return true;
    }
    void Update(float) override
    {
        ++updates;
        Note("update");
    }
    void QueueDraw(Graphics::RenderFrame*) override { Note("draw"); }
    void SetParam(const void*) override { Note("param"); }
    void SetVisible(bool visible) override { Note(visible ? "show" : "hide"); }

    const void* attach = nullptr;
    bool finished = false;
    int32_t updates = 0;

private:
    void Note(const std::string& what) { Log().push_back(what + " " + std::to_string(handle)); }
};

inline Effect::ControlObject* CreateFake(int32_t effectIndex, int32_t handle, const void*, int32_t kind)
{
    return Effect::MakeControlObject<FakeControlObject>(kind, effectIndex, handle);
}

// A prototype of one instance (one reference), with one fake emitter
// object of the tag when `withObject` (that needs a
// testsupport::FakeEmitterSetScope). An instance with a duration of 0 or
// more runs for that long, else while its objects are alive.
inline qmgl::CEffectHandle* MakePrototype(bool withObject = false, uint32_t tag = 0, float duration = -1.0f)
{
    testsupport::EffectFileSpec spec;
    spec.instances.resize(1);
    spec.instances[0].timing.duration = duration;
    if (withObject) {
        spec.instances[0].objects.resize(1);
        spec.instances[0].objects[0].tag = tag;
    }
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CEffectFile* file = qmgl::LoadEffectFile(&stream, nullptr);
    if (file == nullptr)
        return nullptr;
    qmgl::CEffectHandle* handle = qmgl::CEffectHandle::Build(file, nullptr, nullptr);
    file->ReleaseReference();
    return handle;
}

// A package holding one real prototype as effect 0 for the object's life.
struct PrototypePackage {
    PrototypePackage() : prototype(MakePrototype())
    {
        if (prototype != nullptr)
            data.SetEffect(0, prototype);
    }
    ~PrototypePackage()
    {
        data.SetEffect(0, nullptr);
        if (prototype != nullptr)
            prototype->ReleaseReference();
    }
    PrototypePackage(const PrototypePackage&) = delete;
    PrototypePackage& operator=(const PrototypePackage&) = delete;

    Effect::EffectDataResource data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* prototype;
};

// A package of empty entries whose name index holds `names` (effect i is
// names[i]).
inline void NamePackage(Effect::EffectDataResource& data, const std::vector<std::string>& names)
{
    testsupport::NameIndexWriter writer("fx", static_cast<uint32_t>(names.size() * 2 + 1), false);
    for (const std::string& name : names)
        writer.Add(name, "");
    testsupport::ItemPackageSpec spec;
    spec.items.resize(2 + names.size(), std::vector<uint8_t>(4, 1));
    spec.nameIndex = writer.Build();
    const testsupport::ItemPackageFile file = testsupport::BuildItemPackage(spec);
    data.ParseImage(file.bytes.data(), file.bytes.size());
}

}  // namespace effecttest
