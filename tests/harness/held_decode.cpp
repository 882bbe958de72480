/*
 * Wraps strtod, the double overload of std::from_chars and pthread_join in the test program, and
 * each wrapper forwards to the next definition that RTLD_NEXT finds. While a HeldDecode is armed,
 * the first number reading whose text begins with its marker stops its own thread in a sleep loop.
 * The loop ends when pthread_join is called on that thread, when the HeldDecode is destroyed, or
 * after 60 s. After the release, further readings on that thread are counted, so a test can see
 * whether decoding went on and whether the join did the releasing.
 */
#include "harness/held_decode.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A longer marker is cut to its first 64 bytes.
constexpr std::size_t markerCapacity = 64;
constexpr std::chrono::seconds holdBound{60};

char marker[markerCapacity] = {}; // written before armed is raised
std::size_t markerLength = 0;
std::atomic<bool> armed{false};
std::atomic<bool> holdTaken{false};
// Stored before holding is raised, so a join that sees holding also sees the right thread.
std::atomic<pthread_t> heldThread{};
std::atomic<bool> holding{false};
std::atomic<bool> released{false};
// True only when a pthread_join, and not the destructor or the time bound, ended the hold.
std::atomic<bool> releasedByJoin{false};
std::atomic<std::uint64_t> readingsAfter{0};

template <typename Function> Function librariesOwn(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "the libraries' %s is not found\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

bool beginsWithMarker(const char* first, const char* last) {
    return static_cast<std::size_t>(last - first) >= markerLength &&
           std::memcmp(first, marker, markerLength) == 0;
}

void holdUntilJoined() {
    heldThread.store(pthread_self());
    holding.store(true);
    // The bound keeps a test that never joins from hanging for good.
    const Clock::time_point bound = Clock::now() + holdBound;
    while (!released.load() && Clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Set here too, so readings after a timed-out hold are still counted.
    released.store(true);
}

// Every number reading passes here before the libraries' own.
void noteReading(const char* first, const char* last) {
    if (!armed.load()) {
        return;
    }
    // The held thread never holds a second time; its readings count only once it is released.
    if (holding.load() && pthread_equal(heldThread.load(), pthread_self())) {
        if (released.load()) {
            readingsAfter.fetch_add(1);
        }
        return;
    }
    // The exchange lets only one matching reading hold per arming, even when several threads race.
    // With an empty marker every reading matches.
    if (beginsWithMarker(first, last) && !holdTaken.exchange(true)) {
        holdUntilJoined();
    }
}

} // namespace

HeldDecode::HeldDecode(const std::string& text) {
    markerLength = std::min(text.size(), markerCapacity);
    std::memcpy(marker, text.data(), markerLength);
    // Reset before armed is raised, so no reading sees the state of an earlier arming.
    holdTaken.store(false);
    holding.store(false);
    released.store(false);
    releasedByJoin.store(false);
    readingsAfter.store(0);
    armed.store(true);
}

HeldDecode::~HeldDecode() {
    // Lowering armed stops new holds and counts; raising released frees a thread still held.
    armed.store(false);
    released.store(true);
}

bool HeldDecode::held() const {
    return holding.load();
}

bool HeldDecode::releasedByTheJoin() const {
    return releasedByJoin.load();
}

std::uint64_t HeldDecode::readingsAfterTheHold() const {
    return readingsAfter.load();
}

extern "C" double strtod(const char* text, char** end) {
    using Strtod = double (*)(const char*, char**);
    static const Strtod libraries = librariesOwn<Strtod>("strtod");
    noteReading(text, text + std::strlen(text));
    return libraries(text, end);
}

// The C++ library's own, which the plug-in calls by this name.
std::from_chars_result std::from_chars(const char* first, const char* last, double& value,
                                       std::chars_format format) noexcept {
    using FromChars =
        std::from_chars_result (*)(const char*, const char*, double&, std::chars_format);
    static const FromChars libraries =
        librariesOwn<FromChars>("_ZSt10from_charsPKcS0_RdSt12chars_format");
    noteReading(first, last);
    return libraries(first, last, value, format);
}

extern "C" int pthread_join(pthread_t thread, void** result) {
    using Join = int (*)(pthread_t, void**);
    static const Join libraries = librariesOwn<Join>("pthread_join");
    // Released before the real join, which would otherwise wait on a thread that is itself waiting
    // for the release. The join counts as the releaser only if released was still false.
    if (holding.load() && pthread_equal(thread, heldThread.load())) {
        releasedByJoin.store(!released.exchange(true));
    }
    return libraries(thread, result);
}
