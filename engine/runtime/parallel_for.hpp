#pragma once
// Runs a loop's independent steps side by side: fn(0) ... fn(n - 1), shared out
// among the calling thread and up to maxThreads - 1 helper threads of a pool
// kept for the process.
//
//   engine::parallelFor(pieces.size(), [&](std::size_t i) { looks[i] = compose(pieces[i]); });
//
// Contract: returns when every step has run; no step runs any more by then. The
// steps must not depend on one another's order and must touch nothing another
// step writes. A step that throws: the others still run, and the first exception
// is rethrown on the calling thread. Where no helper can be had (the machine has
// one core, no thread could be started, or every helper is busy) the calling
// thread runs the steps itself, in order; so calls from several threads at once,
// and calls from within a step, always finish.
//
// The pool's helpers are started on the first call that wants them and then wait
// for the next call, so a call costs no thread start (a board build makes
// several). They end with the process.

#include <cstddef>
#include <functional>

namespace engine {

void parallelFor(std::size_t n, const std::function<void(std::size_t)>& fn, unsigned maxThreads = 4);

}  // namespace engine
