/* The C interface of Qirvo's core, for the Python module (ctypes) and other scripts:
 * pictures from BMP files, RGB buffers or the screen, the template search of `qirvo find`,
 * and any command of the command line run in-process. Strings are UTF-8; errors come back
 * as one line in a buffer the caller gives. Linux only (the screen is read from X11). */
#ifndef QIRVO_H
#define QIRVO_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QIRVO_API_VERSION 1

typedef struct qirvo_picture qirvo_picture;

typedef struct {
  int x;
  int y;
  double score; /* the share of the template's non-transparent pixels that match, 0..1 */
} qirvo_match;

typedef struct {
  double threshold;         /* similarity of two colours, 0..1; 1: the same colour */
  unsigned int transparent; /* 0xRRGGBB: template pixels of this colour are ignored */
  double min_score;         /* 1: exact matches only; below: near matches, merged */
  int has_region;           /* search only in the region below (screen coordinates) */
  int region_x, region_y, region_width, region_height;
  long long max_results; /* 0 or less: all */
} qirvo_find_options;

int qirvo_api_version(void);

/* A picture; NULL with the reason in `error` on failure. */
qirvo_picture* qirvo_picture_read(const char* path, char* error, size_t error_size);
/* width * height pixels of 3 bytes (red, green, blue), the top line first, no padding. */
qirvo_picture* qirvo_picture_from_rgb(const unsigned char* rgb, size_t size, int width, int height,
                                      char* error, size_t error_size);
/* The whole screen now; its top-left pixel lies at (origin_x, origin_y). */
qirvo_picture* qirvo_picture_grab_screen(char* error, size_t error_size);
void qirvo_picture_size(const qirvo_picture* picture, int* width, int* height, int* origin_x,
                        int* origin_y);
void qirvo_picture_free(qirvo_picture* picture);

/* The places where `templ` matches `screen`, as `qirvo find` finds them: 0 when found, 1
 * when not, 2 on an error (reason in `error`). *matches (free with qirvo_free) holds
 * *count places in the screen's coordinates. */
int qirvo_find(const qirvo_picture* screen, const qirvo_picture* templ,
               const qirvo_find_options* options, qirvo_match** matches, size_t* count, char* error,
               size_t error_size);

/* `qirvo ARGV...` (the words after the program's name) in this process: its exit code;
 * what it printed on standard output and standard error in *out and *err (free both with
 * qirvo_free; each ends with a NUL byte after *out_size bytes). */
int qirvo_run(int argc, const char* const* argv, char** out, size_t* out_size, char** err);

void qirvo_free(void* memory);

#ifdef __cplusplus
}
#endif

#endif
