#pragma once
// The persistent integer store: 32-bit signed integers under string keys.
// MemoryStore keeps them in memory; FileStore also writes them to a JSON file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace holdout {

class Store {
public:
    virtual ~Store() = default;
    virtual bool has(std::string_view key) const = 0;
    // The stored value, or `fallback` when the key is missing.
    virtual int32_t get(std::string_view key, int32_t fallback = 0) const = 0;
    virtual void set(std::string_view key, int32_t value) = 0;
    // Called by the frame loop at the end of every frame; a store that persists writes out here.
    virtual void endFrame() {}
    // Writes out now if anything changed (at exit).
    virtual void flush() {}
    virtual const std::map<std::string, int32_t, std::less<>>& values() const = 0;
};

class MemoryStore : public Store {
public:
    bool has(std::string_view key) const override;
    int32_t get(std::string_view key, int32_t fallback = 0) const override;
    void set(std::string_view key, int32_t value) override;
    const std::map<std::string, int32_t, std::less<>>& values() const override { return values_; }

protected:
    std::map<std::string, int32_t, std::less<>> values_;
};

// A store backed by a JSON object file ({"day": 3, "wood": 12}). Writes are atomic and durable: a
// temporary file beside the target is written, synced to the disk and renamed over it, then the folder
// is synced, so the file on disk is always either the old or the new one, even after a power cut. A
// save that is a symbolic link is written through it, beside the file it points at. It is written at
// the end of a frame in which something changed, and by flush(); a failed write is tried again at the
// next one.
class FileStore : public MemoryStore {
public:
    // Opens the store. A missing file is an empty store (created at the first write). A file that
    // cannot be read or holds anything but an object of 32-bit integers is refused: returns null and
    // sets `error` to a message naming the file (and the key); the file is left untouched.
    static std::unique_ptr<FileStore> open(const std::filesystem::path& path, std::string* error);

    void set(std::string_view key, int32_t value) override;
    void endFrame() override { flush(); }
    void flush() override;

    const std::filesystem::path& path() const { return path_; }
    // The last write error, empty when the last write succeeded.
    const std::string& writeError() const { return writeError_; }

    // The steps of a write after the temporary file is written: its flush to the disk, its rename over
    // the save, the flush of the folder that holds the new name.
    enum class WriteStep { SyncFile, Rename, SyncFolder };
    // Test seam: called before each step with the file or folder it acts on; false fails the step.
    using StepFn = std::function<bool(WriteStep, const std::filesystem::path&)>;
    void setStepForTest(StepFn fn) { step_ = std::move(fn); }

    // Parses the text of a save file into `out`; on failure returns false with a message naming `name`.
    static bool parse(std::string_view text, const std::string& name,
                      std::map<std::string, int32_t, std::less<>>& out, std::string* error);

private:
    explicit FileStore(std::filesystem::path path) : path_(std::move(path)) {}
    bool write();
    bool step(WriteStep s, const std::filesystem::path& on) const;

    std::filesystem::path path_;
    bool dirty_ = false;
    std::string writeError_;
    StepFn step_;
};

// Writes `text` to `path` as the store writes its file: a temporary file beside it, synced, renamed
// over it, the folder synced; through a symbolic link to the file it names. False with the reason in
// `why` (the file is then the old one, or missing as before). `step` is the store's test seam.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* why,
                         const FileStore::StepFn& step = {});

}  // namespace holdout
