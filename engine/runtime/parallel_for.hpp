#pragma once
// Runs a loop's independent steps side by side: fn(0) ... fn(n - 1), shared out
// among the calling thread and up to maxThreads - 1 threads started for the call.
//
//   engine::parallelFor(pieces.size(), [&](std::size_t i) { looks[i] = compose(pieces[i]); });
//
// Contract: returns when every step has run; the threads have ended by then. The
// steps must not depend on one another's order and must touch nothing another
// step writes. A step that throws: the others still run, and the first exception
// is rethrown on the calling thread. Where no thread can be started (or the machine
// has one core) the steps run on the calling thread, in order.

#include <cstddef>
#include <functional>

namespace engine {

void parallelFor(std::size_t n, const std::function<void(std::size_t)>& fn, unsigned maxThreads = 4);

}  // namespace engine
