// The reader of a desktop's screen-cast stream, in a library of its own: PipeWire costs an
// idle program memory and start-up time, so the program loads this only when the magnifier
// first needs the live screen in a Wayland session (screencast_api.h).
//
// A PipeWire thread loop receives the stream. Each buffer that carries a frame is kept as
// it is (no copy of the screen) until the next frame replaces it, when the older one goes
// back to the desktop; a buffer that only says where the pointer went (the desktop sends
// those while the screen stands still) goes back at once. The magnifier's reads copy their
// few pixels out of the kept buffer under a lock, so the stream's cost is a few
// microseconds per buffer, whatever the screen's size.
//
// Frames come in shared memory (MemFd or MemPtr), never as GPU buffers: the pixels are
// wanted in this process. Formats: the 32-bit BGRx, BGRA, RGBx and RGBA and the 24-bit RGB
// and BGR. The pointer comes as the stream's cursor metadata.
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "backends/qt/screencast_plugin/screencast_api.h"

namespace {

// Room for the pointer's picture that the metadata may carry (unused here, but a desktop
// sends it, and a room it finds too small drops the position too): desktops ask for a fixed
// 64 x 64 or 384 x 384.
constexpr int kCursorBitmapSide = 64;
constexpr int kCursorBitmapMaxSide = 1024;
constexpr std::size_t cursorMetaSize(int side) {
  return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) +
         static_cast<std::size_t>(side) * side * 4;
}

enum class Layout { Bgrx, Rgbx, Rgb, Bgr };

}  // namespace

struct QirvoCast {
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  spa_hook coreListener{};
  pw_stream* stream = nullptr;
  spa_hook streamListener{};
  std::atomic<int> state{kQirvoCastStarting};

  // Under `mutex`: the kept frame and what the readers need to read it.
  std::mutex mutex;
  pw_buffer* frame = nullptr;
  Layout layout = Layout::Bgrx;
  int width = 0;  // the negotiated frame size
  int height = 0;
  int cropX = 0;  // the part of the buffer that holds the picture
  int cropY = 0;
  int cropWidth = 0;
  int cropHeight = 0;
  bool pointerKnown = false;
  int pointerX = 0;
  int pointerY = 0;
};

namespace {

void setEnded(QirvoCast* cast) {
  cast->state.store(kQirvoCastEnded);
}

void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
  auto* cast = static_cast<QirvoCast*>(data);
  // The desktop ended the cast (the user stopped sharing), or the stream broke.
  if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) setEnded(cast);
}

void onParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto* cast = static_cast<QirvoCast*>(data);
  if (id != SPA_PARAM_Format || !param) return;
  spa_video_info_raw info{};
  if (spa_format_video_raw_parse(param, &info) < 0) return;
  {
    std::lock_guard lock(cast->mutex);
    switch (info.format) {
      case SPA_VIDEO_FORMAT_RGBx:
      case SPA_VIDEO_FORMAT_RGBA:
        cast->layout = Layout::Rgbx;
        break;
      case SPA_VIDEO_FORMAT_RGB:
        cast->layout = Layout::Rgb;
        break;
      case SPA_VIDEO_FORMAT_BGR:
        cast->layout = Layout::Bgr;
        break;
      default:
        cast->layout = Layout::Bgrx;
        break;
    }
    cast->width = static_cast<int>(info.size.width);
    cast->height = static_cast<int>(info.size.height);
  }

  std::uint8_t room[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof(room));
  const spa_pod* params[4];
  // Three buffers: one kept for reading, two for the desktop to fill. Each holds a whole
  // screen (8 MB at 1920 x 1080) in this process's memory, so more would cost much and give
  // nothing at ten reads a second.
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(3, 2, 16), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
      SPA_POD_CHOICE_RANGE_Int(static_cast<int>(cursorMetaSize(kCursorBitmapSide)),
                               static_cast<int>(cursorMetaSize(1)),
                               static_cast<int>(cursorMetaSize(kCursorBitmapMaxSide)))));
  params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_VideoCrop), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
  pw_stream_update_params(cast->stream, params, 4);
}

void onRemoveBuffer(void* data, pw_buffer* buffer) {
  auto* cast = static_cast<QirvoCast*>(data);
  std::lock_guard lock(cast->mutex);
  if (cast->frame == buffer) cast->frame = nullptr;
}

bool holdsFrame(const spa_buffer* b) {
  if (b->n_datas < 1 || !b->datas[0].data || !b->datas[0].chunk) return false;
  const spa_chunk* chunk = b->datas[0].chunk;
  return chunk->size > 0 && !(chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
}

void onProcess(void* data) {
  auto* cast = static_cast<QirvoCast*>(data);
  // Only the newest buffer matters: older ones queued meanwhile go straight back, but
  // each one's pointer counts, in order.
  while (pw_buffer* buffer = pw_stream_dequeue_buffer(cast->stream)) {
    spa_buffer* b = buffer->buffer;
    pw_buffer* giveBack = buffer;
    {
      std::lock_guard lock(cast->mutex);
      auto* cursor = static_cast<spa_meta_cursor*>(
          spa_buffer_find_meta_data(b, SPA_META_Cursor, sizeof(spa_meta_cursor)));
      if (cursor && spa_meta_cursor_is_valid(cursor)) {
        cast->pointerKnown = true;
        cast->pointerX = cursor->position.x;
        cast->pointerY = cursor->position.y;
      }
      if (holdsFrame(b)) {
        auto* crop = static_cast<spa_meta_region*>(
            spa_buffer_find_meta_data(b, SPA_META_VideoCrop, sizeof(spa_meta_region)));
        if (crop && spa_meta_region_is_valid(crop)) {
          cast->cropX = crop->region.position.x;
          cast->cropY = crop->region.position.y;
          cast->cropWidth = static_cast<int>(crop->region.size.width);
          cast->cropHeight = static_cast<int>(crop->region.size.height);
        } else {
          cast->cropX = cast->cropY = 0;
          cast->cropWidth = cast->width;
          cast->cropHeight = cast->height;
        }
        giveBack = cast->frame;
        cast->frame = buffer;
        cast->state.store(kQirvoCastStreaming);
      }
    }
    if (giveBack) pw_stream_queue_buffer(cast->stream, giveBack);
  }
}

void onCoreError(void* data, uint32_t id, int, int, const char*) {
  // An error of the connection itself (the remote went away): the stream is over.
  if (id == PW_ID_CORE) setEnded(static_cast<QirvoCast*>(data));
}

const pw_stream_events kStreamEvents = [] {
  pw_stream_events e{};
  e.version = PW_VERSION_STREAM_EVENTS;
  e.state_changed = onStateChanged;
  e.param_changed = onParamChanged;
  e.remove_buffer = onRemoveBuffer;
  e.process = onProcess;
  return e;
}();

const pw_core_events kCoreEvents = [] {
  pw_core_events e{};
  e.version = PW_VERSION_CORE_EVENTS;
  e.error = onCoreError;
  return e;
}();

// One pixel of the kept frame as a 0xFFRRGGBB word.
std::uint32_t wordAt(const std::uint8_t* p, Layout layout) {
  switch (layout) {
    case Layout::Bgrx: {
      std::uint32_t w;
      std::memcpy(&w, p, 4);
      return w | 0xFF000000u;
    }
    case Layout::Rgbx:
    case Layout::Rgb:
      return 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    case Layout::Bgr:
      return 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }
  return 0xFF000000u;
}

void destroy(QirvoCast* cast) {
  if (cast->loop) {
    pw_thread_loop_lock(cast->loop);
    if (cast->stream) {
      {
        std::lock_guard lock(cast->mutex);
        if (cast->frame) pw_stream_queue_buffer(cast->stream, cast->frame);
        cast->frame = nullptr;
      }
      pw_stream_disconnect(cast->stream);
      pw_stream_destroy(cast->stream);
    }
    if (cast->core) pw_core_disconnect(cast->core);
    pw_thread_loop_unlock(cast->loop);
    pw_thread_loop_stop(cast->loop);
  }
  if (cast->context) pw_context_destroy(cast->context);
  if (cast->loop) pw_thread_loop_destroy(cast->loop);
  delete cast;
}

QirvoCast* openCast(int fd, std::uint32_t node) {
  pw_init(nullptr, nullptr);
  auto* cast = new QirvoCast;
  cast->loop = pw_thread_loop_new("qirvo-cast", nullptr);
  if (!cast->loop) {
    close(fd);
    destroy(cast);
    return nullptr;
  }
  cast->context = pw_context_new(pw_thread_loop_get_loop(cast->loop), nullptr, 0);
  if (!cast->context || pw_thread_loop_start(cast->loop) < 0) {
    close(fd);
    destroy(cast);
    return nullptr;
  }
  pw_thread_loop_lock(cast->loop);
  cast->core = pw_context_connect_fd(cast->context, fd, nullptr, 0);  // owns fd, also on failure
  bool ok = cast->core != nullptr;
  if (ok) {
    pw_core_add_listener(cast->core, &cast->coreListener, &kCoreEvents, cast);
    cast->stream =
        pw_stream_new(cast->core, "qirvo-magnifier",
                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    ok = cast->stream != nullptr;
  }
  if (ok) {
    pw_stream_add_listener(cast->stream, &cast->streamListener, &kStreamEvents, cast);
    std::uint8_t room[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof(room));
    const spa_rectangle size{1920, 1080}, minSize{1, 1}, maxSize{16384, 16384};
    // About 30 frames a second is plenty for ten ticks a second, and keeps the desktop's
    // own work for the cast small.
    const spa_fraction rate{30, 1}, minRate{0, 1}, maxRate{60, 1};
    const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(7, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA,
                               SPA_VIDEO_FORMAT_RGB, SPA_VIDEO_FORMAT_BGR),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate)));
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
    ok = pw_stream_connect(cast->stream, PW_DIRECTION_INPUT, node, flags, &format, 1) >= 0;
  }
  pw_thread_loop_unlock(cast->loop);
  if (!ok) {
    destroy(cast);
    return nullptr;
  }
  return cast;
}

QirvoCastState castState(QirvoCast* cast) {
  return static_cast<QirvoCastState>(cast->state.load());
}

int readPixels(QirvoCast* cast, int x, int y, int w, int h, std::uint32_t* out) {
  std::lock_guard lock(cast->mutex);
  if (!cast->frame) return 0;
  const spa_data& d = cast->frame->buffer->datas[0];
  const auto* base = static_cast<const std::uint8_t*>(d.data);
  const std::size_t bytes = std::min<std::size_t>(d.maxsize, d.chunk->offset + d.chunk->size);
  const int stride = d.chunk->stride;
  const int pixelBytes = cast->layout == Layout::Rgb || cast->layout == Layout::Bgr ? 3 : 4;
  const int frameWidth = std::min(cast->cropWidth, cast->width - cast->cropX);
  const int frameHeight = std::min(cast->cropHeight, cast->height - cast->cropY);
  for (int row = 0; row < h; ++row) {
    const int fy = y + row;
    for (int col = 0; col < w; ++col) {
      const int fx = x + col;
      std::uint32_t word = 0xFF000000u;  // black beyond the frame
      if (stride > 0 && fx >= 0 && fy >= 0 && fx < frameWidth && fy < frameHeight) {
        const std::size_t at = d.chunk->offset +
                               static_cast<std::size_t>(fy + cast->cropY) * stride +
                               static_cast<std::size_t>(fx + cast->cropX) * pixelBytes;
        if (at + pixelBytes <= bytes) word = wordAt(base + at, cast->layout);
      }
      out[static_cast<std::size_t>(row) * w + col] = word;
    }
  }
  return 1;
}

int pointerOf(QirvoCast* cast, int* x, int* y) {
  std::lock_guard lock(cast->mutex);
  if (!cast->pointerKnown) return 0;
  *x = cast->pointerX;
  *y = cast->pointerY;
  return 1;
}

const QirvoCastApi kApi = {kQirvoCastApiVersion, openCast,  castState,
                           readPixels,           pointerOf, destroy};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QirvoCastApi* qirvoCastApi() {
  return &kApi;
}
