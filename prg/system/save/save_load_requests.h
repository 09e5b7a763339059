// The four file requests that a save worker runs: write, read, delete and
// measure one save item. A request is stepped by its worker until it is done
// (state 6) or has failed (state 7); every step does its work in one call,
// so a request takes at most three steps.
//
// Thread rules: a request lives on its worker's stack and is touched only
// by that worker.
#pragma once
#include <cstdint>
#include <string>

namespace System::SaveLoadDX11 {

// Step states.
constexpr int32_t kStepBegin = 5;
constexpr int32_t kStepCheckExists = 1;
constexpr int32_t kStepWrite = 2;
constexpr int32_t kStepAct = 3;  // read, remove or measure
constexpr int32_t kStepDone = 6;
constexpr int32_t kStepFailed = 7;

// Error words.
constexpr int32_t kErrorNone = 0;
constexpr int32_t kErrorMissing = 4;
constexpr int32_t kErrorFailed = 5;

// The free-space message, shown from the worker when a write would not fit.
constexpr const char* kNoSpaceText = "Error: Insufficient disc space.";
constexpr const char* kNoSpaceCaption = "Error";

class SaveLoadBase {
public:
    SaveLoadBase(uint8_t* buffer, uint64_t size, const char* itemName);
    virtual ~SaveLoadBase() = default;
    SaveLoadBase(const SaveLoadBase&) = delete;
    SaveLoadBase& operator=(const SaveLoadBase&) = delete;

    virtual void Step() = 0;

    int32_t GetState() const { return m_state; }
    int32_t GetError() const { return m_error; }
    bool IsOk() const { return m_ok; }
    bool IsFinished() const { return m_state == kStepDone || m_state == kStepFailed; }

protected:
    // State 1 of the read, delete and measure: a missing file ends the
    // request (done, not ok).
    void CheckExists();
    void Fail()
    {
        m_error = kErrorFailed;
        m_state = kStepFailed;
    }
    void Succeed()
    {
        m_ok = true;
        m_error = kErrorNone;
        m_state = kStepDone;
    }

    uint64_t m_size;
    int32_t m_state = kStepBegin;
    int32_t m_error = kErrorNone;
    std::string m_path;  // empty when the item's path does not fit
    uint8_t* m_buffer;
    bool m_ok = false;
};

class SaveLoadSaveData final : public SaveLoadBase {
public:
    SaveLoadSaveData(const uint8_t* buffer, uint64_t size, const char* itemName)
        : SaveLoadBase(const_cast<uint8_t*>(buffer), size, itemName)
    {
    }
    void Step() override;

private:
    bool HasRoom();
    bool WriteReplacing();
};

class SaveLoadLoadData final : public SaveLoadBase {
public:
    using SaveLoadBase::SaveLoadBase;
    void Step() override;
    uint64_t GetBytesRead() const { return m_bytesRead; }

private:
    uint64_t m_bytesRead = 0;
};

class SaveLoadDeleteData final : public SaveLoadBase {
public:
    explicit SaveLoadDeleteData(const char* itemName) : SaveLoadBase(nullptr, 0, itemName) {}
    void Step() override;
};

class SaveLoadGetDataSize final : public SaveLoadBase {
public:
    explicit SaveLoadGetDataSize(const char* itemName) : SaveLoadBase(nullptr, 0, itemName) {}
    void Step() override;
    uint64_t GetSizeFound() const { return m_sizeFound; }

private:
    uint64_t m_sizeFound = 0;
};

}  // namespace System::SaveLoadDX11
