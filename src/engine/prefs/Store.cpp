#include "engine/prefs/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/json/JsonFile.h"

namespace holdout {

namespace fs = std::filesystem;

bool MemoryStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t MemoryStore::get(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void MemoryStore::set(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

namespace {

// Reads a save as a stream of events into the map, so that no value is ever built as a tree: a
// hostile file nested a hundred thousand levels deep stops at its first bracket, not in the stack.
struct SaveReader : nlohmann::json_sax<nlohmann::json> {
    std::map<std::string, int32_t, std::less<>>& out;
    std::string fault;    // what is wrong, when a handler stopped the reading
    std::string current;  // the key being read
    int depth = 0;
    size_t at = 0;  // where the text itself is not JSON
    std::string reason;
    explicit SaveReader(std::map<std::string, int32_t, std::less<>>& o) : out(o) {}

    bool stop(const std::string& what) {
        fault = what;
        return false;
    }
    bool notAnInteger(const std::string& got) {
        if (depth == 0) return stop("expected a JSON object of 32-bit integers, got " + got);
        return stop("key \"" + shortened(current) + "\": expected a 32-bit integer, got " + got);
    }
    bool integer(int64_t v) {
        if (depth != 1) return notAnInteger(std::to_string(v));
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return stop("key \"" + shortened(current) + "\": " + std::to_string(v) +
                        " is beyond the 32-bit integer range");
        out[current] = static_cast<int32_t>(v);
        return true;
    }

    bool null() override { return notAnInteger("null"); }
    bool boolean(bool b) override { return notAnInteger(b ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return integer(v); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > uint64_t(std::numeric_limits<int64_t>::max()))
            return stop("key \"" + shortened(current) + "\": " + std::to_string(v) +
                        " is beyond the 32-bit integer range");
        return integer(static_cast<int64_t>(v));
    }
    bool number_float(number_float_t, const string_t& text) override { return notAnInteger(shortened(text)); }
    bool string(string_t& s) override { return notAnInteger("the text \"" + shortened(s) + "\""); }
    bool binary(binary_t&) override { return notAnInteger("binary data"); }
    bool start_object(size_t) override { return depth++ == 0 || notAnInteger("an object"); }
    bool key(string_t& k) override {
        current = k;
        return true;
    }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(size_t) override { return notAnInteger("a list"); }
    bool end_array() override { return true; }
    bool parse_error(size_t position, const std::string& last, const nlohmann::json::exception& e) override {
        at = jsonFaultOffset(position, last, e);
        reason = plainJsonReason(e);
        return false;
    }
};

}  // namespace

bool FileStore::parse(std::string_view text, const std::string& name,
                      std::map<std::string, int32_t, std::less<>>& out, std::string* error) {
    auto refuse = [&](const std::string& where, const std::string& what) {
        if (error) *error = name + ": " + where + what + " (not a valid save file)";
        return false;
    };
    if (size_t at = nulByte(text); at != std::string::npos)
        return refuse(lineAndColumn(text, at) + ": ", "a NUL byte: this is not a text file");
    std::map<std::string, int32_t, std::less<>> values;
    SaveReader reader(values);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader)) {
        if (!reader.fault.empty()) return refuse("", reader.fault);
        return refuse(lineAndColumn(text, reader.at) + ": ", reader.reason);
    }
    out = std::move(values);
    return true;
}

std::unique_ptr<FileStore> FileStore::open(const std::filesystem::path& path, std::string* error) {
    std::unique_ptr<FileStore> store(new FileStore(path));
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return store;
    std::string text;
    if (!readTextFile(path, text, error) || !parse(text, path.string(), store->values_, error))
        return nullptr;
    return store;
}

void FileStore::set(std::string_view key, int32_t value) {
    MemoryStore::set(key, value);
    dirty_ = true;
}

void FileStore::flush() {
    if (!dirty_) return;
    if (write()) dirty_ = false;
}

namespace {

// The file a save path stands for: the end of a chain of symbolic links, so that a save kept
// elsewhere through a link gets the new state and the link stays a link. Empty, with `why`, when the
// chain cannot be followed.
fs::path linkTarget(const fs::path& path, std::string* why) {
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            *why = ec.message();
            return {};
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    *why = "too many levels of symbolic links";
    return {};
}

std::string lastSystemError() { return std::error_code(errno, std::system_category()).message(); }

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool FileStore::step(WriteStep s, const fs::path& on) const { return !step_ || step_(s, on); }

bool FileStore::write() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string why;
    if (!writeFileAtomically(path_, j.dump(1) + "\n", &why, step_)) {
        writeError_ = path_.string() + ": could not be written (" + why + ")";
        return false;
    }
    writeError_.clear();
    return true;
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string* failure,
                         const FileStore::StepFn& stepFn) {
    auto step = [&](FileStore::WriteStep s, const fs::path& on) { return !stepFn || stepFn(s, on); };
    using WriteStep = FileStore::WriteStep;
    std::string why;
    const fs::path target = linkTarget(path, &why);
    auto failed = [&](const std::string& reason) {
        *failure = reason;
        return false;
    };
    if (target.empty()) return failed(why);
    fs::path tmp = target;
    tmp += ".tmp";
    std::error_code ec;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    fs::create_directories(folder, ec);

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return failed(tmp.string() + ": " + lastSystemError());
    // The new state reaches the disk before its name does: a power cut after the rename must find the
    // whole file behind the name, not an empty one.
    bool ok = writeAll(fd, text);
    if (!ok) why = lastSystemError();
    if (ok && !(step(WriteStep::SyncFile, tmp) && ::fsync(fd) == 0)) {
        ok = false;
        why = "it could not be flushed to the disk";
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = lastSystemError();
    }
    if (ok && !step(WriteStep::Rename, tmp)) {
        ok = false;
        why = "it could not be renamed into place";
    } else if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        why = lastSystemError();
    }
    if (!ok) {
        fs::remove(tmp, ec);
        return failed(why);
    }
    // The rename itself lives in the folder; syncing it makes the new name survive a power cut. A
    // folder that cannot be synced (some file systems refuse) still holds a whole file.
    if (step(WriteStep::SyncFolder, folder)) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

}  // namespace holdout
