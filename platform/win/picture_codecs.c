#include "picture_codecs.h"

#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <png.h>
/* jpeglib.h needs FILE and size_t declared first. */
#include <jerror.h>
#include <jpeglib.h>

/* Each reader is split in two: the outer function owns everything that must be released, in a
   struct of its own; the inner one, which alone calls setjmp, changes that state only through
   a pointer, so nothing it leaves behind is indeterminate after the longjmp. */

/* ---- PNG ---- */

struct png_job {
  const struct vexlo_reader* reader;
  FILE* file;
  png_structp png;
  png_infop info;
  unsigned char* pixels; /* one row, or the whole interlaced picture */
  png_bytep* rows;       /* the interlaced picture's rows */
  int status;            /* what a longjmp out of the library means */
};

static void png_fail(png_structp png, png_const_charp message) {
  (void)message;
  png_longjmp(png, 1);
}

static void png_ignore(png_structp png, png_const_charp message) {
  (void)png;
  (void)message;
}

/* Rows as blue-green-red bytes: 16-bit samples cut to 8, palettes and gray expanded, alpha
   (or a transparent colour) laid over black. */
static void png_want_bgr(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_COLOR)) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if ((type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_color_16 black = {0, 0, 0, 0, 0};
    png_set_background_fixed(png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, PNG_FP_1);
  }
  png_set_bgr(png);
}

static int png_decode(struct png_job* job) {
  const struct vexlo_reader* reader = job->reader;
  png_uint_32 width, height, y;
  unsigned least_width, least_height;
  int status, passes;
  if (setjmp(png_jmpbuf(job->png))) return job->status;
  png_init_io(job->png, job->file);
  png_read_info(job->png, job->info);
  width = png_get_image_width(job->png, job->info);
  height = png_get_image_height(job->png, job->info);
  status = reader->check(reader->context, width, height, &least_width, &least_height);
  if (status != VEXLO_READ_OK) return status;
  png_want_bgr(job->png, job->info);
  passes = png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  if (png_get_rowbytes(job->png, job->info) != (size_t)width * 3) return VEXLO_READ_UNREADABLE;
  if (passes > 1) {
    /* Adam7 spreads every part of the picture over all seven passes: only the whole picture
       gives a row, so it is decoded whole where that stays within the budget. */
    if ((uint64_t)width * height * 3 > reader->whole_budget) return VEXLO_READ_TOO_LARGE;
    job->pixels = malloc((size_t)width * height * 3);
    job->rows = malloc(sizeof(png_bytep) * height);
    if (!job->pixels || !job->rows) return VEXLO_READ_TOO_LARGE;
    for (y = 0; y < height; ++y) job->rows[y] = job->pixels + (size_t)width * 3 * y;
    png_read_image(job->png, job->rows);
  } else {
    job->pixels = malloc((size_t)width * 3);
    if (!job->pixels) return VEXLO_READ_TOO_LARGE;
  }
  status = reader->begin(reader->context, width, height);
  if (status != VEXLO_READ_OK) return status;
  for (y = 0; y < height; ++y) {
    if (passes > 1) {
      reader->row(reader->context, job->rows[y]);
    } else {
      png_read_row(job->png, job->pixels, NULL);
      reader->row(reader->context, job->pixels);
    }
  }
  return VEXLO_READ_OK;
}

int vexlo_read_png(const wchar_t* path, const struct vexlo_reader* reader) {
  struct png_job job = {reader, NULL, NULL, NULL, NULL, NULL, VEXLO_READ_UNREADABLE};
  int status = VEXLO_READ_UNREADABLE;
  job.file = _wfopen(path, L"rb");
  if (!job.file) return VEXLO_READ_UNREADABLE;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, png_fail, png_ignore);
  if (job.png) job.info = png_create_info_struct(job.png);
  if (job.info) status = png_decode(&job);
  png_destroy_read_struct(&job.png, &job.info, NULL);
  free(job.rows);
  free(job.pixels);
  fclose(job.file);
  return status;
}

/* ---- JPEG ---- */

struct jpeg_job {
  struct jpeg_error_mgr error; /* first: the library hands back a pointer to it */
  jmp_buf escape;
  struct jpeg_progress_mgr progress;
  const struct vexlo_reader* reader;
  FILE* file;
  struct jpeg_decompress_struct info;
  JSAMPLE* row;       /* one decoded row */
  unsigned char* bgr; /* that row as blue-green-red, for four-component pictures */
  int status;
};

static struct jpeg_job* jpeg_job_of(j_common_ptr info) { return (struct jpeg_job*)info->err; }

static void jpeg_fail(j_common_ptr info) { longjmp(jpeg_job_of(info)->escape, 1); }

/* Warnings are let pass, but one: at a cut-short file the library makes up the missing rest
   of the picture, which is no picture the user gave. */
static void jpeg_message(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpeg_fail(info);
}

static void jpeg_watch_scans(j_common_ptr info) {
  struct jpeg_job* job = jpeg_job_of(info);
  if (((j_decompress_ptr)info)->input_scan_number > job->reader->max_scans) jpeg_fail(info);
}

/* The coefficients a multi-scan file keeps for the whole picture until its last scan. */
static uint64_t jpeg_whole_bytes(const struct jpeg_decompress_struct* info) {
  uint64_t bytes = 0;
  int i;
  for (i = 0; i < info->num_components; ++i) {
    const jpeg_component_info* c = &info->comp_info[i];
    const uint64_t across = ((uint64_t)c->width_in_blocks + c->h_samp_factor - 1) / c->h_samp_factor;
    const uint64_t down = ((uint64_t)c->height_in_blocks + c->v_samp_factor - 1) / c->v_samp_factor;
    bytes += across * c->h_samp_factor * down * c->v_samp_factor * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

/* The largest of 1/8, 1/4 and 1/2 that keeps both sides at or above the least size. */
static void jpeg_choose_scale(struct jpeg_decompress_struct* info, unsigned least_width,
                              unsigned least_height) {
  unsigned denominator;
  for (denominator = 8; denominator > 1; denominator /= 2) {
    if ((info->image_width + denominator - 1) / denominator >= least_width &&
        (info->image_height + denominator - 1) / denominator >= least_height)
      break;
  }
  info->scale_num = 1;
  info->scale_denom = denominator;
}

/* Adobe's CMYK files store the inks inverted; others store them plain. */
static void jpeg_cmyk_to_bgr(const JSAMPLE* cmyk, unsigned char* bgr, unsigned width,
                             int inverted) {
  unsigned x;
  for (x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    unsigned i;
    for (i = 0; i < 3; ++i) {
      const unsigned ink = inverted ? cmyk[2 - i] : 255u - cmyk[2 - i];
      bgr[i] = (unsigned char)((ink * k + 127) / 255);
    }
  }
}

static int jpeg_decode(struct jpeg_job* job) {
  const struct vexlo_reader* reader = job->reader;
  struct jpeg_decompress_struct* info = &job->info;
  unsigned least_width, least_height;
  int status, four;
  if (setjmp(job->escape)) return job->status;
  jpeg_create_decompress(info);
  info->progress = &job->progress;
  /* Beyond the budget the library has no backing store and fails instead. */
  info->mem->max_memory_to_use = (long)(reader->whole_budget + 16u * 1024 * 1024);
  jpeg_stdio_src(info, job->file);
  jpeg_read_header(info, TRUE);
  status = reader->check(reader->context, info->image_width, info->image_height, &least_width,
                         &least_height);
  if (status != VEXLO_READ_OK) return status;
  if (jpeg_has_multiple_scans(info) && jpeg_whole_bytes(info) > reader->whole_budget)
    return VEXLO_READ_TOO_LARGE;
  four = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  info->out_color_space = four ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_choose_scale(info, least_width, least_height);
  jpeg_start_decompress(info);
  job->row = malloc((size_t)info->output_width * info->output_components);
  if (four) job->bgr = malloc((size_t)info->output_width * 3);
  if (!job->row || (four && !job->bgr)) return VEXLO_READ_TOO_LARGE;
  status = reader->begin(reader->context, info->output_width, info->output_height);
  if (status != VEXLO_READ_OK) return status;
  while (info->output_scanline < info->output_height) {
    JSAMPROW rows[1];
    rows[0] = job->row;
    if (jpeg_read_scanlines(info, rows, 1) != 1) return VEXLO_READ_UNREADABLE;
    if (four) {
      jpeg_cmyk_to_bgr(job->row, job->bgr, info->output_width, info->saw_Adobe_marker);
      reader->row(reader->context, job->bgr);
    } else {
      reader->row(reader->context, job->row);
    }
  }
  return VEXLO_READ_OK;
}

int vexlo_read_jpeg(const wchar_t* path, const struct vexlo_reader* reader) {
  struct jpeg_job* job = calloc(1, sizeof *job); /* the decompressor's state is large */
  int status = VEXLO_READ_UNREADABLE;
  if (!job) return VEXLO_READ_UNREADABLE;
  job->reader = reader;
  job->status = VEXLO_READ_UNREADABLE;
  job->file = _wfopen(path, L"rb");
  if (job->file) {
    job->info.err = jpeg_std_error(&job->error);
    job->error.error_exit = jpeg_fail;
    job->error.emit_message = jpeg_message;
    job->progress.progress_monitor = jpeg_watch_scans;
    status = jpeg_decode(job);
    jpeg_destroy_decompress(&job->info); /* nothing to do where it was never created */
    fclose(job->file);
  }
  free(job->bgr);
  free(job->row);
  free(job);
  return status;
}
