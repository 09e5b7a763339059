// An update object that notes what the post-effect manager asks of it, in
// one log shared by every recorder of a test so that the order across
// categories shows.
#pragma once
#include <string>
#include <vector>

#include "graphics/postfx/post_effect_manager.h"

namespace testsupport {

class RecordingUpdateObject final : public Graphics::PostEffect::UpdateObject {
public:
    RecordingUpdateObject(int32_t category, std::vector<std::string>* log) : m_category(category), m_log(log) {}

    void Apply(const Graphics::PostEffect::RequestRecord& record) override
    {
        applied.push_back(record);
        Note("A" + std::to_string(record.priority) + ":" + std::to_string(record.id));
    }
    void Update(float step) override { steps.push_back(step); }
    void WriteParameters(Graphics::RenderFrame*, Graphics::HDRObject*) override { ++writes; }
    void SetOverride(const uint8_t* block) override
    {
        overrides.emplace_back(block, block + Graphics::PostEffect::kParamBlockBytes);
    }
    void Reset() override { Note("R"); }
    void Finish() override { Note("F"); }

    std::vector<Graphics::PostEffect::RequestRecord> applied;
    std::vector<float> steps;
    std::vector<std::vector<uint8_t>> overrides;
    int writes = 0;

private:
    void Note(const std::string& what) { m_log->push_back(std::to_string(m_category) + what); }

    int32_t m_category;
    std::vector<std::string>* m_log;
};

// Puts a recorder in every category for the scope's life.
struct RecordingUpdateObjects {
    RecordingUpdateObjects()
    {
        for (int32_t c = 0; c < Graphics::PostEffect::kCategoryCount; ++c) {
            objects.emplace_back(c, &log);
        }
        for (int32_t c = 0; c < Graphics::PostEffect::kCategoryCount; ++c)
            Graphics::PostEffect::ReplaceUpdateObject(c, &objects[size_t(c)]);
    }
    ~RecordingUpdateObjects()
    {
        for (int32_t c = 0; c < Graphics::PostEffect::kCategoryCount; ++c)
            Graphics::PostEffect::ReplaceUpdateObject(c, nullptr);
    }
    RecordingUpdateObject& operator[](int32_t category) { return objects[size_t(category)]; }

    std::vector<std::string> log;
    std::vector<RecordingUpdateObject> objects;
};

}  // namespace testsupport
