#pragma once

#include <chrono>

namespace test_support {

// How long a test waits for what must come (a window shown or activated, a worker's picture, an
// animation's frame, a reply) before it calls it a hang. Not a time limit: a loaded two-core
// machine running every test at once needs seconds for what takes milliseconds alone, and a wait
// that holds returns as soon as it does.
inline constexpr std::chrono::milliseconds kHangGuard{60'000};
inline constexpr int kHangGuardMs = int(kHangGuard.count());

} // namespace test_support
