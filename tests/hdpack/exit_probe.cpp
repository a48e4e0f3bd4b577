// Starts the pack check on the folder named by its argument, waits until
// the manifest's transfer is under way, and ends the process at once: the
// worker is still running when main returns.
#include <chrono>
#include <filesystem>
#include <thread>

#include "frontend/hdpack.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    hdpack_start_check(argv[1]);
    const auto manifest = std::filesystem::path(argv[1]) / ".dl/manifest.json";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(manifest) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::filesystem::exists(manifest) ? 0 : 3;
}
