// The C interface of the core for scripts (qirvo.h): a thin layer over the command line's
// own find and over runCommandLine, so the module, the command line and the window share
// one match rule. Nothing here may throw across the C boundary.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <sstream>
#include <type_traits>

#include "backends/c_api/qirvo.h"
#include "backends/qt/command_line_screen.h"
#include "cli/run_command_line.h"
#include "fileio/path_text.h"

// A picture as the interface hands it out: the pixels with the screen position of their top-left
// corner, and the name that error messages use for it. Each one comes from `new` in a constructor
// below and goes back through qirvo_picture_free.
struct qirvo_picture {
  qirvo::ScreenGrab grab;
  std::string name;  // how messages call it
};

namespace {

// Copies at most size - 1 bytes and always ends the buffer with a NUL byte, so a longer text is
// cut short: with size 8, a 20-character text leaves its first 7 characters. A null buffer or a
// size of 0 writes nothing, so callers may pass no buffer at all.
void tell(char* error, std::size_t size, const std::string& text) {
  if (!error || size == 0) return;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

// Allocated with malloc so that qirvo_free (std::free) can release it; gives null when memory runs
// out. The bytes are copied by length, and the extra NUL ends the text for C callers.
char* copyOut(const std::string& text) {
  auto* memory = static_cast<char*>(std::malloc(text.size() + 1));
  if (!memory) return nullptr;
  std::memcpy(memory, text.data(), text.size());
  memory[text.size()] = '\0';
  return memory;
}

// Runs `work` and answers what it answers; an exception instead becomes the error text
// (`memoryText` when memory ran out) and `failed` the answer.
template <class Work, class Result = std::invoke_result_t<Work&>>
Result guarded(char* error, std::size_t size, const char* memoryText,
               std::type_identity_t<Result> failed, Work&& work) {
  // bad_alloc is caught first because it also derives from std::exception and would otherwise get
  // the generic what() text instead of `memoryText`.
  try {
    return work();
  } catch (const std::bad_alloc&) {
    tell(error, size, memoryText);
  } catch (const std::exception& e) {
    tell(error, size, e.what());
  }
  // Reached only after one of the catches above has written the error text.
  return failed;
}

}  // namespace

// No exception leaves these functions: one crossing into C would end the program that
// called them, a Python interpreter with all its script's state.
extern "C" {

int qirvo_api_version(void) {
  return QIRVO_API_VERSION;
}

qirvo_picture* qirvo_picture_read(const char* path, char* error, size_t error_size) {
  return guarded(
      error, error_size, "not enough memory for this picture", nullptr, [&]() -> qirvo_picture* {
        if (!path || !*path) {
          tell(error, error_size, "a file name is empty");
          return nullptr;
        }
        std::string problem;
        auto picture = qirvo::readPictureFile(path, problem);
        if (!picture) {
          tell(error, error_size, problem);
          return nullptr;
        }
        // The origin is (0, 0), so matches in a picture read from a file are in the picture's own
        // coordinates.
        return new qirvo_picture{{{0, 0}, std::move(*picture)}, qirvo::pathForMessage(path)};
      });
}

qirvo_picture* qirvo_picture_from_rgb(const unsigned char* rgb, size_t size, int width, int height,
                                      char* error, size_t error_size) {
  return guarded(
      error, error_size, "not enough memory for this picture", nullptr, [&]() -> qirvo_picture* {
        constexpr long long kLargest = 64ll * 1024 * 1024;  // pixels, as for picture files
        // The product is taken in long long so that it cannot overflow int: 8192 x 8192 is exactly
        // 64 Mi pixels and passes, while 8193 x 8192 is refused.
        if (width < 1 || height < 1 || static_cast<long long>(width) * height > kLargest) {
          tell(error, error_size,
               "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels: expected 1 to 64 Mi pixels");
          return nullptr;
        }
        // Computed only after the pixel count is bounded, so it fits in size_t; for example, a 2 x
        // 2 picture needs 12 bytes.
        const std::size_t needed = static_cast<std::size_t>(width) * height * 3;
        if (!rgb || size != needed) {
          tell(error, error_size,
               "a " + std::to_string(width) + " x " + std::to_string(height) + " picture takes " +
                   std::to_string(needed) + " bytes of RGB, not " + std::to_string(size));
          return nullptr;
        }
        // Left unfilled because the loop below writes every pixel.
        qirvo::Raster r = qirvo::Raster::unfilled(width, height);
        std::uint32_t* to = r.data();
        for (std::size_t i = 0; i < needed / 3; ++i)
          to[i] = qirvo::Raster::kOpaque | (std::uint32_t{rgb[3 * i]} << 16) |
                  (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
        return new qirvo_picture{{{0, 0}, std::move(r)}, "(RGB buffer)"};
      });
}

qirvo_picture* qirvo_picture_grab_screen(char* error, size_t error_size) {
  return guarded(error, error_size, "not enough memory for the screen", nullptr,
                 [&]() -> qirvo_picture* {
                   std::string problem;
                   auto grab = qirvo::grabScreenForCommandLine(problem);
                   if (!grab) {
                     tell(error, error_size, "cannot grab the screen: " + problem);
                     return nullptr;
                   }
                   // The grab keeps its origin, so qirvo_picture_size and the matches use screen
                   // coordinates.
                   return new qirvo_picture{std::move(*grab), "the screen"};
                 });
}

void qirvo_picture_size(const qirvo_picture* p, int* width, int* height, int* origin_x,
                        int* origin_y) {
  // A null picture reports zeros, and each out-pointer may be null.
  if (width) *width = p ? p->grab.pixels.width() : 0;
  if (height) *height = p ? p->grab.pixels.height() : 0;
  if (origin_x) *origin_x = p ? p->grab.origin.x : 0;
  if (origin_y) *origin_y = p ? p->grab.origin.y : 0;
}

void qirvo_picture_free(qirvo_picture* picture) {
  delete picture;
}

int qirvo_find(const qirvo_picture* screen, const qirvo_picture* templ,
               const qirvo_find_options* options, qirvo_match** matches, size_t* count, char* error,
               size_t error_size) {
  // Cleared before any check, so every error return leaves no matches and a count of 0.
  if (matches) *matches = nullptr;
  if (count) *count = 0;
  if (!screen || !templ || !options || !matches || !count) {
    tell(error, error_size, "qirvo_find needs a screen, a template, options and results");
    return qirvo::kExitError;
  }
  const qirvo_find_options& o = *options;
  // The ranges are written negated so that a NaN, for which every comparison is false, is refused
  // as well.
  if (!(o.threshold >= 0 && o.threshold <= 1) || !(o.min_score >= 0 && o.min_score <= 1)) {
    tell(error, error_size, "the threshold and the lowest score go from 0 to 1");
    return qirvo::kExitError;
  }
  if (o.has_region && (o.region_width < 1 || o.region_height < 1)) {
    tell(error, error_size, "a region needs a width and a height of 1 or more");
    return qirvo::kExitError;
  }
  return guarded(
      error, error_size, "not enough memory for these pictures", qirvo::kExitError, [&]() -> int {
        const unsigned c = o.transparent;
        // The 0xRRGGBB colour is split into its channels, so 0x00FF00 becomes makeColour(0, 255,
        // 0). A max_results of 0 or less becomes SIZE_MAX, which means no limit.
        qirvo::ScoredQuery query{
            {o.threshold, qirvo::makeColour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)},
            o.min_score,
            std::nullopt,
            o.max_results > 0 ? static_cast<std::size_t>(o.max_results) : SIZE_MAX};
        if (o.has_region) {
          // The edges are summed in long long and capped at INT32_MAX, so a large x plus a width
          // cannot overflow int: 2,000,000,000 + 500,000,000 becomes 2,147,483,647.
          const long long right = static_cast<long long>(o.region_x) + o.region_width;
          const long long bottom = static_cast<long long>(o.region_y) + o.region_height;
          query.region = qirvo::Rect{o.region_x, o.region_y,
                                     static_cast<int>(std::min<long long>(right, INT32_MAX)),
                                     static_cast<int>(std::min<long long>(bottom, INT32_MAX))};
        }
        std::string problem;
        const auto found = qirvo::findPlaces(templ->grab.pixels, templ->name, screen->grab,
                                             screen->name, query, problem);
        if (!found) {
          tell(error, error_size, problem);
          return qirvo::kExitError;
        }
        if (!found->empty()) {
          auto* out = static_cast<qirvo_match*>(std::malloc(found->size() * sizeof(qirvo_match)));
          // Thrown so that guarded reports the memory text and answers kExitError; *matches then
          // stays null.
          if (!out) throw std::bad_alloc();
          for (std::size_t i = 0; i < found->size(); ++i)
            out[i] = {(*found)[i].at.x, (*found)[i].at.y, (*found)[i].score()};
          *matches = out;
          *count = found->size();
        }
        // An empty result is reported with exit code 1, as the header states, and no memory is
        // allocated for it.
        return found->empty() ? qirvo::kExitNotFound : qirvo::kExitDone;
      });
}

int qirvo_run(int argc, const char* const* argv, char** out, size_t* out_size, char** err) {
  if (out) *out = nullptr;
  if (out_size) *out_size = 0;
  if (err) *err = nullptr;
  try {
    std::vector<std::string> args;
    // A null entry in argv becomes an empty word.
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    std::ostringstream o;
    std::ostringstream e;
    qirvo::CommandLineServices services;
    // Lets commands that read the screen do so when they run in-process.
    services.grabScreen = qirvo::grabScreenForCommandLine;
    const int code = qirvo::runCommandLine(args, o, e, services);
    const std::string printed = o.str();
    if (out) *out = copyOut(printed);
    // The size counts the printed bytes, not the NUL byte that copyOut adds after them.
    if (out_size) *out_size = printed.size();
    if (err) *err = copyOut(e.str());
    return code;
  } catch (...) {
    // Any exception at all ends up here, and an output that was not yet set stays null.
    return qirvo::kExitError;
  }
}

void qirvo_free(void* memory) {
  std::free(memory);
}

}  // extern "C"
