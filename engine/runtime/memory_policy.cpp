#include "engine/runtime/memory_policy.hpp"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks up to 8 MB (a picture, an atlas, any piece) come from the heap, not a
  // mapping of their own; up to 32 MB of free heap stays with the process, and the
  // heap grows 8 MB at a time.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, 8 << 20);
#endif
}

}  // namespace engine
