// The preferences file as a player's disk may hold it: any bytes at all. Loading never fails and
// never hangs. A file of nothing but whole-number values that fit an int loads every one of them,
// and after one more save the file reloads to the same values plus the new one.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "fuzz/TempFolder.h"

namespace {

constexpr const char* NEW_KEY = "fuzz.new";  // a key no input spells: a '.' ends no JSON key we seed

// The values of a file whose every value is an int, or nothing (and false) for any other file.
bool IntValues(const uint8_t* data, size_t size, std::map<std::string, int>& values) {
    const nlohmann::json root = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!root.is_object()) return false;
    for (const auto& [key, value] : root.items()) {
        if (!value.is_number_integer()) return false;
        if (value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                       : value.get<int64_t>() < std::numeric_limits<int>::min() ||
                                             value.get<int64_t>() > std::numeric_limits<int>::max())
            return false;
        values[key] = value.get<int>();
    }
    return !values.count(NEW_KEY);
}

void ExpectValues(const engine::Prefs& prefs, const std::map<std::string, int>& values) {
    for (const auto& [key, value] : values)
        if (!prefs.HasKey(key) || prefs.GetInt(key, 0) != value || prefs.GetInt(key, 1) != value)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleOutput(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ClearTempFolder();
    const std::filesystem::path file = fuzz::WriteTempFile(engine::Prefs::FILE_NAME, data, size);

    std::map<std::string, int> values;
    const bool clean = IntValues(data, size, values);
    {
        engine::Prefs prefs(file);
        prefs.GetInt("COINS");
        if (!clean) return 0;
        ExpectValues(prefs, values);
        prefs.SetInt(NEW_KEY, 7);
        if (!prefs.Flush()) std::abort();
    }
    values[NEW_KEY] = 7;
    const engine::Prefs reloaded(file);
    ExpectValues(reloaded, values);
    return 0;
}
