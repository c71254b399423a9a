#include "engine/prefs/Store.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace holdout {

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

bool FileStore::parse(std::string_view text, const std::string& name,
                      std::map<std::string, int32_t, std::less<>>& out, std::string* error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = name + ": not a valid save file: " + e.what();
        return false;
    }
    if (!j.is_object()) {
        if (error) *error = name + ": not a valid save file: expected a JSON object of integers";
        return false;
    }
    for (auto& [key, v] : j.items()) {
        bool ok = false;
        if (v.is_number_integer()) {
            if (v.is_number_unsigned()) {
                ok = v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
            } else {
                auto n = v.get<int64_t>();
                ok = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
            }
        }
        if (!ok) {
            if (error)
                *error = name + ": not a valid save file: key \"" + key + "\" holds " + v.dump() +
                         ", not a 32-bit integer";
            return false;
        }
        out[key] = static_cast<int32_t>(v.get<int64_t>());
    }
    return true;
}

std::unique_ptr<FileStore> FileStore::open(const std::filesystem::path& path, std::string* error) {
    std::unique_ptr<FileStore> store(new FileStore(path));
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return store;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!parse(ss.str(), path.string(), store->values_, error)) return nullptr;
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

bool FileStore::write() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string text = j.dump(1) + "\n";

    std::filesystem::path tmp = path_;
    tmp += ".tmp";
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        writeError_ = tmp.string() + ": cannot be written";
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        if (rename_) {
            ok = rename_(tmp, path_);
        } else {
            std::filesystem::rename(tmp, path_, ec);
            ok = !ec;
        }
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        writeError_ = path_.string() + ": could not be written";
        return false;
    }
    writeError_.clear();
    return true;
}

}  // namespace holdout
