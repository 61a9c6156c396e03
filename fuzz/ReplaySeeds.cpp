// Runs a fuzz target's entry point once on every seed of its seed folders, in name order, the way
// libFuzzer hands an input over (a buffer of exactly its size): the regular build's test of the
// target. A seed that crashes it, or a sanitizer report, fails the run.
// Usage: <program> <seed folder>...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only some targets set themselves up before their first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> seeds;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(argv[i], error), end; !error && it != end; it.increment(error)) {
            if (it->is_regular_file())
                seeds.push_back(it->path());
        }
        if (error) {
            std::fprintf(stderr, "cannot read the seed folder %s: %s\n", argv[i], error.message().c_str());
            return 2;
        }
    }
    // A wrong folder must not pass as a target without findings.
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in the folders given\n");
        return 2;
    }
    std::sort(seeds.begin(), seeds.end());
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const std::filesystem::path& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            std::fprintf(stderr, "cannot read the seed %s\n", seed.c_str());
            return 2;
        }
        // Named before it runs, so that a crash says which seed.
        std::printf("%s\n", seed.filename().c_str());
        std::fflush(stdout);
        const auto input = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), input.get());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::printf("%zu seeds replayed\n", seeds.size());
    return 0;
}
