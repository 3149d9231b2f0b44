#pragma once
// What keeps a libjpeg decode of outside bytes bounded. A progressive (or
// multi-scan) JPEG is decoded through coefficient buffers of the picture's full
// size, whatever scale is asked for: a file of a few hundred bytes that claims
// 30000 by 30000 pixels would take gigabytes. And every scan of such a file
// passes over the whole picture, so a small file of thousands of empty scans
// keeps a decode running for minutes. The guard caps both: libjpeg's own memory
// (its max_memory_to_use; it has no backing store, so a buffer over the cap is an
// error) and the number of scans read.
//
//   jpeg_decompress_struct info{};
//   info.err = jpeg_std_error(&mgr);  // with an error_exit that does not return
//   jpeg_create_decompress(&info);
//   JpegGuard guard(info);             // before jpeg_read_header
//   ... if (setjmp(...)) { if (JpegGuard::refused(info)) "too large"; }
//
// Contract: the guard is plain data (it may live between setjmp and longjmp) and
// must outlive the decode; the error manager's format_message then also names
// the guard's refusals. One guard per decode; a decode stays on one thread.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace engine {

struct JpegGuard {
  // Room for the coefficients of a progressive photo of 44 million pixels (three
  // full-size channels) or of about 90 million (the usual half-size colour).
  static constexpr long kMaxMemory = 256L << 20;
  // Encoders write about ten scans; a hundred is more than any real file has.
  static constexpr int kMaxScans = 100;

  explicit JpegGuard(jpeg_decompress_struct& info);
  JpegGuard(const JpegGuard&) = delete;
  JpegGuard& operator=(const JpegGuard&) = delete;

  // Whether the decode's failure was one of the guard's caps (as against a
  // damaged file).
  static bool refused(const jpeg_decompress_struct& info);

  // First, so that libjpeg's progress pointer leads back to the guard.
  jpeg_progress_mgr progress{};
  void (*formatMessage)(j_common_ptr, char*) = nullptr;
};

}  // namespace engine
