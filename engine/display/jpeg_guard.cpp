#include "engine/display/jpeg_guard.hpp"

#include <jerror.h>

namespace engine {

namespace {

// A message code beyond libjpeg's own, for a file of too many scans.
constexpr int kTooManyScans = 1000;

JpegGuard* guardOf(j_common_ptr info) { return reinterpret_cast<JpegGuard*>(info->progress); }

// libjpeg reports progress at least once an MCU row of every scan it reads.
void watchScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > JpegGuard::kMaxScans) {
    info->err->msg_code = kTooManyScans;
    (*info->err->error_exit)(info);
  }
}

void formatGuarded(j_common_ptr info, char* buffer) {
  switch (info->err->msg_code) {
    case kTooManyScans: std::snprintf(buffer, JMSG_LENGTH_MAX, "more than %d scans", JpegGuard::kMaxScans); return;
    // Without a backing store, a buffer over max_memory_to_use fails as one of these.
    case JERR_NO_BACKING_STORE:
    case JERR_OUT_OF_MEMORY:
      std::snprintf(buffer, JMSG_LENGTH_MAX, "needs more than %ld MiB to decode", JpegGuard::kMaxMemory >> 20);
      return;
    default: guardOf(info)->formatMessage(info, buffer);
  }
}

}  // namespace

JpegGuard::JpegGuard(jpeg_decompress_struct& info) {
  info.mem->max_memory_to_use = kMaxMemory;
  progress.progress_monitor = watchScans;
  info.progress = &progress;
  formatMessage = info.err->format_message;
  info.err->format_message = formatGuarded;
}

bool JpegGuard::refused(const jpeg_decompress_struct& info) {
  const int code = info.err->msg_code;
  return code == kTooManyScans || code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY;
}

}  // namespace engine
