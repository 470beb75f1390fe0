/*
 * Grabs screen pixels through wlroots' screencopy protocol, on a Wayland connection of its own.
 * connect() binds the screencopy manager, shared memory and every output, and waits for the
 * outputs' names. capture() then asks for a frame of one output, waits until the compositor has
 * described its buffer, and has copy() back a memfd buffer for the compositor to fill. toRaster
 * turns the filled memory into an opaque 0xFFRRGGBB raster. Every wait goes through dispatchUntil
 * with a single deadline, so a silent compositor ends in an empty result, not a hang.
 */
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "backends/qt/screencopy_source.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace qirvo {

namespace {

// Formats whose 32-bit words are 0x??RRGGBB (the raster's own order) or 0x??BBGGRR.
enum class Order { Rgb, Bgr };

// Only the four 32-bit layouts are readable; any other format gives none, and capture() then gives
// up. XBGR8888, for instance, gives Bgr.
std::optional<Order> orderOf(std::uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_ARGB8888:
    case WL_SHM_FORMAT_XRGB8888:
      return Order::Rgb;
    case WL_SHM_FORMAT_ABGR8888:
    case WL_SHM_FORMAT_XBGR8888:
      return Order::Bgr;
    default:
      return std::nullopt;
  }
}

// `name` stays empty unless the output was bound at version 4, since only then does onOutputName
// arrive.
struct Output {
  wl_output* output = nullptr;
  std::string name;
};

// One copy of one output, from the frame's first event to ready or failed.
struct Frame {
  std::uint32_t format = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool shmOffered = false;
  bool buffersDone = false;  // all buffer kinds listed (version 3), or the one shm buffer
  bool yInvert = false;
  bool ready = false;
  bool failed = false;
};

void onBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride) {
  auto& f = *static_cast<Frame*>(data);
  // Several shm formats may be offered (one event each): the first we read is taken.
  if (f.shmOffered && orderOf(f.format)) return;
  f.format = format;
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  f.stride = static_cast<int>(stride);
  f.shmOffered = true;
}
void onFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  // Read by toRaster, which then takes the rows bottom-up.
  static_cast<Frame*>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void onReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<Frame*>(data)->ready = true;
}
void onFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<Frame*>(data)->failed = true;
}
// Damage and dmabuf offers are ignored because only shared memory is used. Each slot still gets a
// function, since libwayland calls whatever the listener table holds for each event.
void onDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t) {}
void onDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<Frame*>(data)->buffersDone = true;
}
// The slots follow the protocol's event order, so the entries must stay in this order.
const zwlr_screencopy_frame_v1_listener kFrameListener = {onBuffer, onFlags,  onReady,     onFailed,
                                                          onDamage, onDmabuf, onBufferDone};

void onOutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, const char*, const char*, std::int32_t) {}
void onOutputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void onOutputDone(void*, wl_output*) {}
void onOutputScale(void*, wl_output*, std::int32_t) {}
void onOutputName(void* data, wl_output*, const char* name) {
  static_cast<Output*>(data)->name = name;
}
void onOutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {onOutputGeometry, onOutputMode, onOutputDone,
                                            onOutputScale,    onOutputName, onOutputDescription};

class WlrScreencopy : public ScreencopySource {
 public:
  // The output, manager, shm and registry proxies are all destroyed before the display they belong
  // to is disconnected.
  ~WlrScreencopy() override {
    for (Output* o : outputs_) {
      if (o->output) wl_output_destroy(o->output);
      delete o;
    }
    if (manager_) zwlr_screencopy_manager_v1_destroy(manager_);
    if (shm_) wl_shm_destroy(shm_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
  }

  bool connect() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {onGlobal, onGlobalRemove};
    wl_registry_add_listener(registry_, &listener, this);
    // The globals, then the outputs' names.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The first round trip delivers the globals that onGlobal binds. The second delivers the name
    // events that those binds set off. Both share the same 2-second deadline.
    return roundTrip(deadline) && manager_ && shm_ && !outputs_.empty() && roundTrip(deadline);
  }

  std::optional<Raster> capture(const std::string& name, int timeoutMs) override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Safe because connect() succeeded only with at least one output. If several outputs share the
    // name, the last one wins; if none matches, the first output is used.
    wl_output* output = outputs_.front()->output;
    for (const Output* o : outputs_)
      if (o->name == name) output = o->output;
    Frame f;
    zwlr_screencopy_frame_v1* frame =
        zwlr_screencopy_manager_v1_capture_output(manager_, 0, output);  // without the pointer
    zwlr_screencopy_frame_v1_add_listener(frame, &kFrameListener, &f);
    // Version 3 lists every kind of buffer and ends with buffer_done; older ones send one
    // shm buffer event.
    const bool listed = zwlr_screencopy_frame_v1_get_version(frame) >= 3;
    std::optional<Raster> picture;
    // Waits until the compositor has finished describing the buffer, then requires a shm offer in
    // a readable format before copying.
    if (dispatchUntil([&] { return f.failed || (listed ? f.buffersDone : f.shmOffered); },
                      deadline) &&
        !f.failed && f.shmOffered && orderOf(f.format))
      picture = copy(frame, f, deadline);
    // Flushing makes sure the destroy request is sent, because nothing else may be dispatched
    // until the next capture.
    zwlr_screencopy_frame_v1_destroy(frame);
    wl_display_flush(display_);
    return picture;
  }

 private:
  static void onGlobal(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
                       std::uint32_t version) {
    auto& self = *static_cast<WlrScreencopy*>(data);
    const std::string_view name = interface;
    if (name == zwlr_screencopy_manager_v1_interface.name) {
      // Bound at most at version 3, the highest one whose events, up to buffer_done, this listener
      // handles.
      self.manager_ = static_cast<zwlr_screencopy_manager_v1*>(wl_registry_bind(
          registry, id, &zwlr_screencopy_manager_v1_interface, std::min(version, 3u)));
    } else if (name == wl_shm_interface.name) {
      self.shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, id, &wl_shm_interface, 1));
    } else if (name == wl_output_interface.name) {
      // Each Output is kept on the heap because its address is the listener's data, and it must
      // stay put while `outputs_` grows.
      auto* o = new Output;
      // Version 4 tells the output's name, which is how Qt names its screens.
      o->output = static_cast<wl_output*>(
          wl_registry_bind(registry, id, &wl_output_interface, std::min(version, 4u)));
      wl_output_add_listener(o->output, &kOutputListener, o);
      self.outputs_.push_back(o);
    }
  }
  static void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

  std::optional<Raster> copy(zwlr_screencopy_frame_v1* frame, Frame& f,
                             std::chrono::steady_clock::time_point deadline) {
    // Every readable format takes 4 bytes a pixel, so a 1920-wide frame needs a stride of at least
    // 7680. At 1080 rows that makes 7680 * 1080 = 8,294,400 bytes.
    if (f.width <= 0 || f.height <= 0 || f.stride < f.width * 4) return std::nullopt;
    const std::size_t size = static_cast<std::size_t>(f.stride) * f.height;
    const int fd = memfd_create("qirvo-screencopy", MFD_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<Raster> picture;
    void* mem = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
      mem = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mem != MAP_FAILED) {
      wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(size));
      wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, f.width, f.height, f.stride, f.format);
      // Destroying the pool is allowed at this point: the memory stays alive as long as a buffer
      // made from it exists.
      wl_shm_pool_destroy(pool);
      zwlr_screencopy_frame_v1_copy(frame, buffer);
      // The pixels are read while `mem` is still mapped; on timeout or failure, the raster stays
      // empty.
      if (dispatchUntil([&] { return f.ready || f.failed; }, deadline) && f.ready)
        picture = toRaster(static_cast<const std::uint8_t*>(mem), f);
      wl_buffer_destroy(buffer);
      munmap(mem, size);
    }
    close(fd);
    return picture;
  }

  static Raster toRaster(const std::uint8_t* data, const Frame& f) {
    Raster out = Raster::unfilled(f.width, f.height);
    const Order order = *orderOf(f.format);
    for (int y = 0; y < f.height; ++y) {
      // With yInvert set and a height of 1080, output row 0 comes from source row 1079.
      const int from = f.yInvert ? f.height - 1 - y : y;
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + from * f.stride);
      std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * f.width;
      if (order == Order::Rgb) {
        // These words are already in the raster's order, so only the opaque bits are added.
        for (int x = 0; x < f.width; ++x) to[x] = row[x] | Raster::kOpaque;
      } else {
        for (int x = 0; x < f.width; ++x) {
          const std::uint32_t v = row[x];
          // Swaps the low and high bytes: 0x00112233 becomes 0x332211, with the opaque bits set.
          to[x] = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF) | Raster::kOpaque;
        }
      }
    }
    return out;
  }

  bool roundTrip(std::chrono::steady_clock::time_point deadline) {
    bool done = false;
    // The sync callback fires only after the compositor has handled every earlier request, so the
    // events for those requests have already arrived by then.
    wl_callback* callback = wl_display_sync(display_);
    static const wl_callback_listener listener = {
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(callback, &listener, &done);
    const bool ok = dispatchUntil([&] { return done; }, deadline);
    wl_callback_destroy(callback);
    return ok;
  }

  // Dispatches the connection's events until `done` holds; false on a broken connection or
  // at the deadline. A compositor that stops answering never blocks the program longer.
  template <class Done>
  bool dispatchUntil(Done done, std::chrono::steady_clock::time_point deadline) {
    while (!done()) {
      // libwayland allows a read only once the queue is empty, so queued events are dispatched
      // first. `done` is checked after each dispatch, in case those events finish the wait.
      while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) return false;
        if (done()) return true;
      }
      // EAGAIN means the socket is full. The rest is sent later, so the wait goes on.
      if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        return false;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // After a successful prepare_read, every way out has to call either cancel_read or
      // read_events.
      if (left.count() <= 0) {
        wl_display_cancel_read(display_);
        return false;
      }
      pollfd p{wl_display_get_fd(display_), POLLIN, 0};
      // The timeout is the time left, in milliseconds. A return of 0 or EINTR goes back to the
      // loop top, where the deadline check then ends the wait.
      const int n = poll(&p, 1, static_cast<int>(left.count()));
      if (n <= 0) {
        wl_display_cancel_read(display_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        continue;  // the deadline is checked above
      }
      if (wl_display_read_events(display_) < 0) return false;
      if (wl_display_dispatch_pending(display_) < 0) return false;
    }
    return true;
  }

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_screencopy_manager_v1* manager_ = nullptr;
  std::vector<Output*> outputs_;
};

}  // namespace

std::unique_ptr<ScreencopySource> connectScreencopy() {
  auto source = std::make_unique<WlrScreencopy>();
  // A failed connect returns null; the destructor frees whatever part of the connection was
  // already made.
  if (!source->connect()) return nullptr;
  return source;
}

}  // namespace qirvo
