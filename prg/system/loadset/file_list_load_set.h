// System::FileListLoadSet<N>: the shape that the load-set kinds share: N
// files in the kind's order, each published into a fixed slot once every
// present file has been set up. A kind supplies its constructor (file
// indices), its non-virtual Load (which files become which resources) and,
// where it has them, registrations done after publishing and undone before
// releasing.
//
// Thread rules: update thread only, like every load set.
#pragma once
#include <cstdint>

#include "system/loadset/load_set.h"
#include "system/loadset/load_set_files.h"

namespace System {

// The file index of an absent file, as the kinds' constructors take it.
constexpr int32_t kAbsentFile = static_cast<int32_t>(kNoFileIndex);

template <int32_t N>
class FileListLoadSet : public LoadSet {
public:
    static constexpr int32_t kFileCount = N;

    // Publishes once every present file is set up, then marks the set ready;
    // nothing changes after that.
    void Update() override
    {
        if (IsReady() || !AreLoadSetFilesSetUp(m_files, N))
            return;
        for (int32_t i = 0; i < N; ++i)
            Publish(m_slots[i], m_files[i].resource);
        OnPublished();
        SetReady();
    }
    // Cancels the files' queued requests and pending jobs; references stay.
    void CancelLoading() override { CancelLoadSetFiles(m_files, N); }
    // Drops the references; the published slots keep their values.
    void ReleaseResources() override
    {
        OnRelease();
        ReleaseLoadSetFiles(m_files, N);
    }

    const LoadSetFile& GetFile(int32_t position) const { return m_files[position]; }

protected:
    // `fileIndices`: content-file indices in the kind's order (0xFFFF none);
    // `slots`: the published slot of each file (static storage).
    FileListLoadSet(int32_t index, int32_t instance, const int32_t (&fileIndices)[N],
                    const int32_t (&slots)[N])
        : LoadSet(index, instance), m_slots(slots)
    {
        for (int32_t i = 0; i < N; ++i)
            m_files[i].fileIndex = fileIndices[i];
    }
    ~FileListLoadSet() override { ReleaseLoadSetFilesBackward(m_files, N); }

    bool IsPresent(int32_t position) const
    {
        return m_files[position].fileIndex != static_cast<int32_t>(kNoFileIndex);
    }
    // For the kinds' Load: make(position, file, path) for every present
    // file, in the kind's order.
    template <class Make>
    void ForEachPresentFile(Make make)
    {
        for (int32_t position = 0; position < N; ++position) {
            if (IsPresent(position))
                make(position, &m_files[position], LoadSetFilePath(m_files[position].fileIndex));
        }
    }
    // After publishing and before releasing: the kinds' registrations.
    virtual void OnPublished() {}
    virtual void OnRelease() {}

    LoadSetFile m_files[N];

private:
    const int32_t* m_slots;
};

}  // namespace System
