#pragma once
/* The PNG and JPEG readers of picture_decoder, in C: libpng and libjpeg report errors with
   longjmp, which must skip no C++ object that has a destructor. Each reader hands the picture
   over row by row, top-down, as blue-green-red bytes on opaque black, and holds no more than a
   few rows itself (with the two exceptions under vexlo_reader's whole_budget). */

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

enum vexlo_read_status {
  VEXLO_READ_OK = 0,
  VEXLO_READ_UNREADABLE = 1, /* not this format, damaged or cut short */
  VEXLO_READ_TOO_LARGE = 2,
};

struct vexlo_reader {
  /* Bytes a reader may hold for the whole picture where the format leaves no other way:
     an interlaced PNG's pixels, a progressive (or otherwise multi-scan) JPEG's coefficients.
     Pictures that need more are TOO_LARGE. */
  size_t whole_budget;
  /* Scans a JPEG may have: a file with more is damaged or made to waste time. */
  int max_scans;
  void* context;
  /* The picture's WIDTH x HEIGHT from its header: returns a vexlo_read_status, and on OK the
     smallest size the rows handed over may have (JPEG decodes scaled down to it or above). */
  int (*check)(void* context, unsigned width, unsigned height, unsigned* least_width,
               unsigned* least_height);
  /* The size of the rows that follow; returns a vexlo_read_status. */
  int (*begin)(void* context, unsigned width, unsigned height);
  /* The next row, WIDTH x 3 bytes. */
  void (*row)(void* context, const unsigned char* bgr);
};

/* Read PATH through READER's callbacks; a vexlo_read_status. */
int vexlo_read_png(const wchar_t* path, const struct vexlo_reader* reader);
int vexlo_read_jpeg(const wchar_t* path, const struct vexlo_reader* reader);

#ifdef __cplusplus
}
#endif
