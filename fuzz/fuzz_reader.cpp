// One libFuzzer entry point, built once per reader: HOLDOUT_FUZZ_READER names the function of
// fuzz/Readers.h that the target feeds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    holdout::fuzz::HOLDOUT_FUZZ_READER(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
