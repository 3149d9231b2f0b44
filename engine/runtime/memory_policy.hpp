#pragma once
// How the process keeps memory it frees. A board build allocates some megabytes of
// pixels (the piece atlas, the picture, every piece twice); by default the C
// library hands large freed blocks back to the system at once, so the next board
// faults every page in afresh, which on some machines costs more than decoding.
// Kept instead, the next board reuses them.
//
//   int main() { engine::keepFreedMemoryForReuse(); ... }
//
// Call it once at start-up, before the first board (later calls change nothing).
// Where the C library has no such settings it does nothing.

namespace engine {

void keepFreedMemoryForReuse();

}  // namespace engine
