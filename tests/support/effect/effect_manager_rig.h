// A rig over the real Effect::Manager for the tests of its callers: it puts
// a logging control object in place of every kind's creator, fills the data
// slots with empty packages (one of them with a name index of the names the
// test gives), and records the slot operations. The destructor clears the
// manager and puts back the creators and slots it found.
//
// A logging object records its creation, stops, destruction and visibility;
// a stop ends it (it then reads finished), and tests can mark it finished
// or make the next creations refuse.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "effect/control_object.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "support/name_table_writer.h"
#include "support/package_writer.h"
#include "system/singleton_ptr.h"

namespace testsupport {

struct EffectCall {
    enum Kind { kCreate, kStop, kDestroy, kVisible };
    Kind kind = kCreate;
    int32_t handle = -1;
    const void* attach = nullptr;
    int32_t number = -1;  // the kind of a creation
    int32_t effectIndex = -1;
    const Effect::EffectDataResource* data = nullptr;
    float stopTime = 0.0f;
    bool visible = false;
};

class EffectManagerRig {
public:
    // Names go into the name index of the package in slot 0 (effect i is
    // names[i]); without filled slots only the slot operations are logged.
    explicit EffectManagerRig(bool fillSlots = true, std::vector<std::string> names = {})
        : m_madeManager(System::SingletonPtr<Effect::Manager>::Holder().Peek() == nullptr),
          m_manager(*Effect::Manager::GetInstance()),
          m_names(std::move(names))
    {
        Rig() = this;
        for (int32_t kind = 0; kind < Effect::Manager::kCreatorCount; ++kind)
            m_creators[kind] = m_manager.SetCreator(kind, &CreateLogging);
        m_manager.SetSlotObserver(&ObserveSlot, this);
        // The characters a test makes bring no effects of their own unless
        // it asks (CharacterEffects).
        m_characterEffects = m_manager.GetCharacterManager().IsEnabled();
        m_manager.GetCharacterManager().SetEnabled(false);
        if (fillSlots)
            FillSlots();
    }
    ~EffectManagerRig()
    {
        m_manager.Clear();
        m_manager.SetSlotObserver(nullptr, nullptr);
        for (const Registered& slot : m_registered)
            m_manager.ReleaseEffectData(slot.slot, slot.set);
        for (int32_t kind = 0; kind < Effect::Manager::kCreatorCount; ++kind)
            m_manager.SetCreator(kind, m_creators[kind]);
        m_manager.GetCharacterManager().SetEnabled(m_characterEffects);
        // A manager the rig made goes with it: left behind, its character
        // manager would stay on the event lists and take the characters of
        // later tests for its own, with their load sets.
        if (m_madeManager)
            System::SingletonPtr<Effect::Manager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Rig() = nullptr;
    }
    EffectManagerRig(const EffectManagerRig&) = delete;
    EffectManagerRig& operator=(const EffectManagerRig&) = delete;

    Effect::Manager& Manager() { return m_manager; }
    // Lets created and released characters reach the effect character
    // manager (slots, model and standing effects).
    void CharacterEffects(bool on) { m_manager.GetCharacterManager().SetEnabled(on); }
    const std::vector<EffectCall>& Calls() const { return m_calls; }
    const std::vector<std::string>& SlotCalls() const { return m_slotCalls; }
    void ClearCalls() { m_calls.clear(); }
    // The rig's package of a slot (set 0 for shared slots).
    const Effect::EffectDataResource* Data(int32_t slot, int32_t set = 0) const
    {
        return m_manager.GetEffectData(slot, set);
    }
    // The name of the effect a creation chose from the named package.
    std::string NameOf(const EffectCall& call) const
    {
        if (call.data != m_named || call.effectIndex < 0 || call.effectIndex >= static_cast<int32_t>(m_names.size()))
            return {};
        return m_names[call.effectIndex];
    }

    bool IsLive(int32_t handle) const
    {
        auto found = m_live.find(handle);
        return found != m_live.end() && !found->second->finished;
    }
    bool IsVisible(int32_t handle) const
    {
        auto found = m_live.find(handle);
        return found != m_live.end() && found->second->visible;
    }
    int32_t LiveCount() const
    {
        int32_t count = 0;
        for (const auto& entry : m_live)
            count += entry.second->finished ? 0 : 1;
        return count;
    }
    void MarkFinished(int32_t handle)
    {
        auto found = m_live.find(handle);
        if (found != m_live.end())
            found->second->finished = true;
    }
    void SetRefuse(bool refuse) { m_refuse = refuse; }

private:
    class LoggingObject final : public Effect::ControlObject {
    public:
        using ControlObject::ControlObject;
        ~LoggingObject() override
        {
            if (initialised && Rig() != nullptr)
                Rig()->m_live.erase(handle);
        }
        bool IsFinished() override { return finished; }
        void Stop(float time) override
        {
            EffectCall call;
            call.kind = EffectCall::kStop;
            call.handle = handle;
            call.stopTime = time;
            Log(call);
            finished = true;
        }
        bool Initialize(Effect::EffectDataResource* data, const void* attach) override
        {
            if (Rig() == nullptr || Rig()->m_refuse)
                return false;
            EffectCall call;
            call.kind = EffectCall::kCreate;
            call.handle = handle;
            call.attach = attach;
            call.number = kind;
            call.effectIndex = effectIndex;
            call.data = data;
            Log(call);
            initialised = true;
            Rig()->m_live[handle] = this;
            return true;
        }
        bool Kill() override
        {
            if (initialised) {
                EffectCall call;
                call.kind = EffectCall::kDestroy;
                call.handle = handle;
                Log(call);
            }
            return true;
        }
        void SetVisible(bool shown) override
        {
            EffectCall call;
            call.kind = EffectCall::kVisible;
            call.handle = handle;
            call.visible = shown;
            Log(call);
            visible = shown;
        }

        bool initialised = false;
        bool finished = false;
        bool visible = true;

    private:
        static void Log(const EffectCall& call)
        {
            if (Rig() != nullptr)
                Rig()->m_calls.push_back(call);
        }
    };

    struct Registered {
        int32_t slot;
        int32_t set;
    };

    static EffectManagerRig*& Rig()
    {
        static EffectManagerRig* rig = nullptr;
        return rig;
    }
    static Effect::ControlObject* CreateLogging(int32_t effectIndex, int32_t handle, const void*, int32_t kind)
    {
        return Effect::MakeControlObject<LoggingObject>(kind, effectIndex, handle);
    }
    static void ObserveSlot(void* context, const char* what, int32_t slot)
    {
        auto* rig = static_cast<EffectManagerRig*>(context);
        if (!rig->m_filling)
            rig->m_slotCalls.push_back(std::string(what) + " " + std::to_string(slot));
    }

    void FillSlots()
    {
        m_filling = true;
        for (int32_t set = 0; set < Effect::Manager::kSetCount; ++set)
            for (int32_t slot = set == 0 ? 0 : Effect::Manager::kFirstSetSlot; slot < Effect::Manager::kSlotCount;
                 ++slot) {
                // Paths without a slash: the file-name search skips them.
                m_packages.emplace_back("fx", nullptr);
                if (slot == 0 && set == 0)
                    Name(m_packages.back());
                if (m_manager.GetEffectData(slot, set) == nullptr &&
                    m_manager.RegisterEffectData(slot, &m_packages.back(), set))
                    m_registered.push_back({slot, set});
            }
        m_filling = false;
    }
    void Name(Effect::EffectDataResource& package)
    {
        m_named = &package;
        if (m_names.empty())
            return;
        NameIndexWriter writer("effects", static_cast<uint32_t>(m_names.size() * 2 + 1), false);
        for (const std::string& name : m_names)
            writer.Add(name, "");
        ItemPackageSpec spec;
        spec.items.resize(2 + m_names.size(), std::vector<uint8_t>(4, 0));
        spec.nameIndex = writer.Build();
        const ItemPackageFile file = BuildItemPackage(spec);
        package.ParseImage(file.bytes.data(), file.bytes.size());
    }

    bool m_madeManager;  // before m_manager: read before it is made
    Effect::Manager& m_manager;
    std::vector<std::string> m_names;
    Effect::Creator m_creators[Effect::Manager::kCreatorCount] = {};
    // Resources are never deleted, only destroyed in place.
    std::deque<Effect::EffectDataResource> m_packages;
    const Effect::EffectDataResource* m_named = nullptr;
    std::vector<Registered> m_registered;
    std::vector<EffectCall> m_calls;
    std::vector<std::string> m_slotCalls;
    std::map<int32_t, LoggingObject*> m_live;
    bool m_refuse = false;
    bool m_filling = false;
    bool m_characterEffects = true;
};

}  // namespace testsupport
