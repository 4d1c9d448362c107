// Threads that each hold a run-time loaded library's thread-local block,
// placed on purpose where the sanitizer runtime's guess at the C library's
// block header reads a chunk header instead: 16 bytes past the start of a
// page. The threads are still waiting when the program returns from main, so
// the leak check at exit scans them. Prints how many blocks landed there.
//
//   threads_with_module_tls <library>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int threadCount = 8;
// malloc(24) and the library's 24-byte block take chunks of the same size
// class; consecutive chunks of a thread lie this far apart.
constexpr std::uintptr_t chunkStep = 48;
constexpr std::uintptr_t pageSize = 4096;
constexpr std::uintptr_t unluckyOffset = 16;

char* (*threadValueOfThisThread)() = nullptr;
std::atomic<int> landed{0};
std::atomic<int> ready{0};

// Allocates until the next chunk would start at the unlucky offset, so that
// the library's block, allocated next, takes it. Consecutive chunks pass every
// offset a chunk can have within a page in pageSize / 16 steps; the vector
// holds them all without growing, which would allocate in between.
void holdABlockAtTheUnluckyOffset()
{
    std::vector<void*> spare;
    spare.reserve(2 * pageSize / 16);
    while (spare.size() < spare.capacity()) {
        spare.push_back(std::malloc(24));
        if ((reinterpret_cast<std::uintptr_t>(spare.back()) + chunkStep) % pageSize == unluckyOffset)
            break;
    }
    landed += reinterpret_cast<std::uintptr_t>(threadValueOfThisThread()) % pageSize == unluckyOffset ? 1 : 0;
    for (void* chunk : spare)
        std::free(chunk);
    ++ready;
    // Waits for no signal until the process ends.
    for (;;)
        pause();
}

}  // namespace

int main(int argc, char** argv)
{
    void* library = argc == 2 ? dlopen(argv[1], RTLD_NOW) : nullptr;
    if (library != nullptr)
        threadValueOfThisThread = reinterpret_cast<char* (*)()>(dlsym(library, "threadValueOfThisThread"));
    if (threadValueOfThisThread == nullptr) {
        std::fprintf(stderr, "usage: threads_with_module_tls <library with threadValueOfThisThread>\n");
        return 2;
    }
    for (int i = 0; i < threadCount; ++i)
        std::thread(holdABlockAtTheUnluckyOffset).detach();
    while (ready < threadCount)
        std::this_thread::yield();
    std::printf("blocks at the unlucky offset: %d of %d\n", landed.load(), threadCount);
    std::fflush(stdout);
    return 0;
}
