#include "backends/qt/x11_screen.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "capture/dim_picture.h"
#include "toolkit/desktop_layout.h"

namespace qirvo {

namespace {
// 32-bit Z-pixmap pixels are 0x00RRGGBB: the raster's own words once made opaque. The
// w x h pixels of `data` go to `out` with their top-left corner at `at`. With `dimAfter`
// each row of `data` is dimmed in place once copied, while it is still in the cache.
void copyRows(Raster& out, std::uint8_t* data, Point at, int w, int h, bool dimAfter) {
  auto* px = reinterpret_cast<std::uint32_t*>(data);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* to = out.data() + static_cast<std::size_t>(at.y + y) * out.width() + at.x;
    std::uint32_t* from = px + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) to[x] = from[x] | Raster::kOpaque;
    if (dimAfter) dimWords(from, from, static_cast<std::size_t>(w));
  }
}
// Gives the whole pages inside [p, p + bytes) their memory in one call instead of a
// page fault each; only a hint, which older kernels refuse.
void makePages(void* p, std::size_t bytes) {
  const std::uintptr_t page = 4096;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
  if (to <= from) return;
  const std::uintptr_t huge = 2 << 20;
  const std::uintptr_t hugeFrom = (from + huge - 1) & ~(huge - 1);
  const std::uintptr_t hugeTo = to & ~(huge - 1);
  if (hugeTo > hugeFrom)
    madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
  madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}
}  // namespace

X11Screen::X11Screen() {
  int screenNo = 0;
  conn_ = xcb_connect(nullptr, &screenNo);
  if (xcb_connection_has_error(conn_)) {
    xcb_disconnect(conn_);
    conn_ = nullptr;
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
  root_ = it.data->root;
  rootWidth_ = it.data->width_in_pixels;
  rootHeight_ = it.data->height_in_pixels;
  rootDepth_ = it.data->root_depth;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_shm_id);
  shmUsable_ = ext && ext->present;
  if (shmUsable_) {
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(conn_, xcb_shm_query_version(conn_), nullptr);
    shmPixmaps_ =
        version && version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    std::free(version);
  }
  if (const auto* randr = xcb_get_extension_data(conn_, &xcb_randr_id); randr && randr->present) {
    xcb_randr_query_version_reply_t* version =
        xcb_randr_query_version_reply(conn_, xcb_randr_query_version(conn_, 1, 5), nullptr);
    randrMonitors_ = version && (version->major_version > 1 ||
                                 (version->major_version == 1 && version->minor_version >= 5));
    std::free(version);
  }
  if (const auto* xinerama = xcb_get_extension_data(conn_, &xcb_xinerama_id);
      xinerama && xinerama->present) {
    xcb_xinerama_is_active_reply_t* active =
        xcb_xinerama_is_active_reply(conn_, xcb_xinerama_is_active(conn_), nullptr);
    xinerama_ = active && active->state;
    std::free(active);
  }
  readMonitorsLocked();
}

void X11Screen::prepareForCapture() {
  std::lock_guard lock(mutex_);
  if (conn_) prepareCaptureLocked();
}

void X11Screen::prepareCaptureLocked() {
  // The first capture finds what every later one does: the segment and the frame window
  // made, and a screenful of raster memory with its pages (the snapshot's, kept between
  // captures).
  if (rootDepth_ != 24 || !shmUsable_ || !shmPixmaps_) return;
  const std::size_t bytes = static_cast<std::size_t>(rootWidth_) * rootHeight_ * 4;
  if (!attachShm(bytes)) return;
  createFrameLocked(rootWidth_, rootHeight_);
  xcb_flush(conn_);
  Raster::keepOneFreed(bytes);
  Raster snapshot = Raster::unfilled(rootWidth_, rootHeight_);
  makePages(snapshot.data(), bytes);
}

void X11Screen::readRootSizeLocked() {
  xcb_get_geometry_reply_t* g =
      xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, root_), nullptr);
  if (!g) return;
  rootWidth_ = g->width;
  rootHeight_ = g->height;
  std::free(g);
}

Rect X11Screen::rootRect() {
  if (!conn_) return {};
  std::lock_guard lock(mutex_);
  readRootSizeLocked();
  return {0, 0, rootWidth_, rootHeight_};
}

std::vector<Rect> X11Screen::monitors() {
  if (!conn_) return {};
  std::lock_guard lock(mutex_);
  readMonitorsLocked();
  return monitors_;
}

void X11Screen::readMonitorsLocked() {
  std::vector<Rect> found;
  if (randrMonitors_) {
    xcb_randr_get_monitors_reply_t* reply =
        xcb_randr_get_monitors_reply(conn_, xcb_randr_get_monitors(conn_, root_, 1), nullptr);
    if (reply) {
      for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
           xcb_randr_monitor_info_next(&it))
        found.push_back(
            {it.data->x, it.data->y, it.data->x + it.data->width, it.data->y + it.data->height});
      std::free(reply);
    }
  }
  if (found.empty() && xinerama_) {
    xcb_xinerama_query_screens_reply_t* reply =
        xcb_xinerama_query_screens_reply(conn_, xcb_xinerama_query_screens(conn_), nullptr);
    if (reply) {
      const xcb_xinerama_screen_info_t* screens = xcb_xinerama_query_screens_screen_info(reply);
      const int count = xcb_xinerama_query_screens_screen_info_length(reply);
      for (int i = 0; i < count; ++i)
        found.push_back({screens[i].x_org, screens[i].y_org, screens[i].x_org + screens[i].width,
                         screens[i].y_org + screens[i].height});
      std::free(reply);
    }
  }
  // A monitor larger than the root (a stale answer while it changes) shows only the root.
  const Rect root{0, 0, rootWidth_, rootHeight_};
  std::erase_if(found, [&](Rect& m) { return (m = m.intersected(root)).isEmpty(); });
  if (found.empty()) found.push_back(root);
  monitors_ = std::move(found);
}

X11Screen::~X11Screen() {
  if (shmData_) shmdt(shmData_);
  if (conn_) xcb_disconnect(conn_);
}

void X11Screen::detachShmLocked() {
  if (!shmData_) return;
  xcb_shm_detach(conn_, shmSeg_);
  xcb_flush(conn_);
  shmdt(shmData_);
  shmData_ = nullptr;
  shmSize_ = 0;
}

bool X11Screen::attachShm(std::size_t bytes) {
  // Sized for the whole screen, so that every grab reuses it; made anew when the screen
  // grew, or shrank and left it holding memory that nothing reads.
  const std::size_t size = std::max(bytes, static_cast<std::size_t>(rootWidth_) * rootHeight_ * 4);
  if (shmData_ && shmSize_ >= bytes && shmSize_ <= size) return true;
  detachShmLocked();
  shmId_ = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (shmId_ < 0) return false;
  void* mem = shmat(shmId_, nullptr, 0);
  // Marked for removal at once: it goes away with the last detach, even after a crash.
  shmctl(shmId_, IPC_RMID, nullptr);
  if (mem == reinterpret_cast<void*>(-1)) return false;
  // A fresh segment would otherwise take one page fault per 4 KiB, in the server as it
  // writes and here as we read: one call makes all its pages at once. Only a hint; older
  // kernels refuse it and the pages then come one by one.
  madvise(mem, size, MADV_POPULATE_WRITE);
  shmData_ = static_cast<unsigned char*>(mem);
  shmSize_ = size;
  shmSeg_ = xcb_generate_id(conn_);
  xcb_generic_error_t* err =
      xcb_request_check(conn_, xcb_shm_attach_checked(conn_, shmSeg_, shmId_, 0));
  if (err) {
    std::free(err);
    shmdt(shmData_);
    shmData_ = nullptr;
    return false;
  }
  return true;
}

bool X11Screen::grabInto(Raster& out, Rect r, Point at, GrabLeaves leaves) {
  const std::size_t bytes = static_cast<std::size_t>(r.width()) * r.height() * 4;
  // A few pixels (the pointer's colour) cost more to set up in shared memory than to send.
  constexpr std::size_t kShmFrom = 256 * 1024;
  if (shmUsable_ && bytes >= kShmFrom && attachShm(bytes)) {
    auto cookie = xcb_shm_get_image(
        conn_, root_, static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
        static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height()), ~0u,
        XCB_IMAGE_FORMAT_Z_PIXMAP, shmSeg_, 0);
    // While the server copies the screen, the raster's fresh pages are made here, on the
    // other core: otherwise every 4 KiB of the copy below would stop for a page fault.
    xcb_flush(conn_);
    makePages(out.data() + static_cast<std::size_t>(at.y) * out.width(),
              static_cast<std::size_t>(r.height()) * out.width() * 4);
    xcb_generic_error_t* err = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(conn_, cookie, &err);
    if (reply && !err && reply->depth >= 24) {
      copyRows(out, shmData_, at, r.width(), r.height(), leaves == GrabLeaves::DimmedInSegment);
      std::free(reply);
      dimmedInShm_ = leaves == GrabLeaves::DimmedInSegment;
      return true;
    }
    std::free(reply);
    std::free(err);
    shmUsable_ = false;
  }
  auto cookie =
      xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(r.left),
                    static_cast<std::int16_t>(r.top), static_cast<std::uint16_t>(r.width()),
                    static_cast<std::uint16_t>(r.height()), ~0u);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(conn_, cookie, nullptr);
  if (!reply) return false;
  const bool ok =
      reply->depth >= 24 && static_cast<std::size_t>(xcb_get_image_data_length(reply)) >= bytes;
  if (ok) copyRows(out, xcb_get_image_data(reply), at, r.width(), r.height(), false);
  std::free(reply);
  return ok;
}

Raster X11Screen::grab(Rect r) {
  if (!conn_ || r.isEmpty()) return Raster(r.width(), r.height());
  std::lock_guard lock(mutex_);
  return grabLocked(r, GrabLeaves::Grab);
}

Raster X11Screen::grabShowingFrame(Rect r, bool& shown) {
  shown = false;
  if (!conn_ || r.isEmpty()) return Raster(r.width(), r.height());
  std::lock_guard lock(mutex_);
  dimmedInShm_ = false;
  // The snapshot's raster, once freed, gives the next capture's snapshot its memory.
  Raster::keepOneFreed(static_cast<std::size_t>(r.width()) * r.height() * 4);
  Raster pixels = grabLocked(r, GrabLeaves::DimmedInSegment);
  // A desktop of several parts is dimmed once it is whole.
  const bool whole = r == Rect{0, 0, rootWidth_, rootHeight_} && rootDepth_ == 24;
  if (whole && shmUsable_ && shmPixmaps_ && !dimmedInShm_ &&
      attachShm(pixels.width() * 4ull * pixels.height())) {
    dimWords(pixels.data(), reinterpret_cast<std::uint32_t*>(shmData_),
             static_cast<std::size_t>(pixels.width()) * pixels.height());
    dimmedInShm_ = true;
  }
  if (whole && shmPixmaps_ && dimmedInShm_) {
    mapFrameLocked(pixels.width(), pixels.height());
    shown = true;
  }
  return pixels;
}

Raster X11Screen::grabLocked(Rect r, GrabLeaves leaves) {
  const Rect onRoot = r.intersected({0, 0, rootWidth_, rootHeight_});
  // Monitor by monitor: Xinerama puts a read across its screens together pixel by pixel,
  // several times slower than one read of each screen; and what no monitor shows stays
  // black.
  std::vector<Rect> parts;
  for (const Rect m : monitors_) {
    const Rect part = m.intersected(onRoot);
    const bool read = std::any_of(parts.begin(), parts.end(),
                                  [&](Rect p) { return p.intersected(part) == part; });
    if (!part.isEmpty() && !read) parts.push_back(part);  // a mirrored monitor once
  }
  if (monitors_.empty() && !onRoot.isEmpty()) parts.push_back(onRoot);
  if (parts.size() == 1 && parts.front() == r) {
    // The usual case: the grab writes every pixel, so the raster needs no filling first.
    Raster out = Raster::unfilled(r.width(), r.height());
    if (!grabInto(out, r, {0, 0}, leaves)) out.fill(kBlack);
    return out;
  }
  if (parts.empty()) return Raster(r.width(), r.height());
  // Every pixel is written once: by a read, or black where none reaches.
  Raster out = Raster::unfilled(r.width(), r.height());
  for (const Rect part : parts) {
    const Point at{part.left - r.left, part.top - r.top};
    if (!grabInto(out, part, at, GrabLeaves::Grab))
      out.fillRect({at.x, at.y, at.x + part.width(), at.y + part.height()}, kBlack);
  }
  DesktopLayout{r, parts}.blackOutsideMonitors(out, {r.left, r.top});
  return out;
}

void X11Screen::createFrameLocked(int width, int height) {
  if (frameWindow_) return;
  frameWindow_ = xcb_generate_id(conn_);
  // Override-redirect: no window manager frames it or delays its map. Without an event
  // mask its presses go nowhere, and the toolkit's window covers it a moment later.
  const std::uint32_t overrideRedirect = 1;
  xcb_create_window(conn_, XCB_COPY_FROM_PARENT, frameWindow_, root_, 0, 0,
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                    &overrideRedirect);
}

void X11Screen::mapFrameLocked(int width, int height) {
  const auto w = static_cast<std::uint16_t>(width);
  const auto h = static_cast<std::uint16_t>(height);
  createFrameLocked(width, height);
  // The window shows the segment itself, through a shared pixmap: no copy anywhere.
  const xcb_pixmap_t pixmap = xcb_generate_id(conn_);
  xcb_shm_create_pixmap(conn_, pixmap, root_, w, h, 24, shmSeg_, 0);
  xcb_change_window_attributes(conn_, frameWindow_, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_free_pixmap(conn_, pixmap);
  const std::uint32_t place[] = {0, 0, w, h, XCB_STACK_MODE_ABOVE};
  xcb_configure_window(conn_, frameWindow_,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                       place);
  xcb_map_window(conn_, frameWindow_);
  xcb_flush(conn_);
}

void X11Screen::hideFrame() {
  if (!conn_) return;
  std::lock_guard lock(mutex_);
  if (!frameWindow_) return;
  xcb_unmap_window(conn_, frameWindow_);
  xcb_flush(conn_);
}

bool X11Screen::setWindowBackground(std::uint32_t window, const Raster& image) {
  if (!conn_ || image.empty() || rootDepth_ != 24) return false;
  std::lock_guard lock(mutex_);
  const std::size_t bytes = static_cast<std::size_t>(image.width()) * image.height() * 4;
  if (!shmUsable_ || !attachShm(bytes)) return false;
  // The raster's 0xFFRRGGBB words are a 32-bit Z-pixmap of depth 24 as they are.
  std::memcpy(shmData_, image.data(), bytes);
  const auto w = static_cast<std::uint16_t>(image.width());
  const auto h = static_cast<std::uint16_t>(image.height());
  const xcb_pixmap_t pixmap = xcb_generate_id(conn_);
  if (shmPixmaps_) {
    // The pixmap is the segment itself: no copy in the server. The next large grab writes
    // the segment again only once this capture has ended, when the window is unmapped.
    xcb_shm_create_pixmap(conn_, pixmap, root_, w, h, 24, shmSeg_, 0);
  } else {
    xcb_create_pixmap(conn_, 24, pixmap, root_, w, h);
    const xcb_gcontext_t gc = xcb_generate_id(conn_);
    xcb_create_gc(conn_, gc, pixmap, 0, nullptr);
    xcb_shm_put_image(conn_, pixmap, gc, w, h, 0, 0, w, h, 0, 0, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      shmSeg_, 0);
    xcb_free_gc(conn_, gc);
  }
  const std::uint32_t value = pixmap;
  xcb_void_cookie_t set =
      xcb_change_window_attributes_checked(conn_, window, XCB_CW_BACK_PIXMAP, &value);
  // The window holds the pixmap from here on; the server frees it with the window.
  xcb_free_pixmap(conn_, pixmap);
  // A round trip: the toolkit maps the window on a connection of its own, and the map must
  // find the background in place.
  xcb_generic_error_t* err = xcb_request_check(conn_, set);
  const bool ok = err == nullptr;
  std::free(err);
  return ok;
}

void X11Screen::keepOnTop(std::uint32_t window) {
  if (!conn_) return;
  std::lock_guard lock(mutex_);
  onTop_ = window;
  if (!window) return;
  // Event masks are per client: these events come to this connection, not to Qt's.
  const std::uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
  xcb_change_window_attributes(conn_, window, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(conn_);
}

void X11Screen::raiseIfCovered() {
  if (!conn_) return;
  std::lock_guard lock(mutex_);
  bool covered = false;
  while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
    if ((e->response_type & 0x7F) == XCB_VISIBILITY_NOTIFY) {
      const auto* v = reinterpret_cast<const xcb_visibility_notify_event_t*>(e);
      covered = v->window == onTop_ && onTop_ && v->state != XCB_VISIBILITY_UNOBSCURED;
    }
    std::free(e);
  }
  if (!covered) return;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(conn_, onTop_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(conn_);
}

Point X11Screen::pointer() {
  if (!conn_) return {};
  std::lock_guard lock(mutex_);
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr);
  if (!reply) return {};
  Point p{reply->root_x, reply->root_y};
  std::free(reply);
  return p;
}

std::optional<ColourValue> X11Screen::readPixelUnderPointer() {
  const Point p = pointer();
  if (!conn_ || p.x < 0 || p.y < 0 || p.x >= rootWidth_ || p.y >= rootHeight_) return std::nullopt;
  Raster one(1, 1);
  std::lock_guard lock(mutex_);
  if (!grabInto(one, {p.x, p.y, p.x + 1, p.y + 1}, {0, 0}, GrabLeaves::Grab)) return std::nullopt;
  return one.at(0, 0);
}

void X11Screen::warpPointer(Point p) {
  if (!conn_) return;
  std::lock_guard lock(mutex_);
  const auto x = static_cast<std::int16_t>(std::clamp(p.x, 0, rootWidth_ - 1));
  const auto y = static_cast<std::int16_t>(std::clamp(p.y, 0, rootHeight_ - 1));
  xcb_warp_pointer(conn_, XCB_NONE, root_, 0, 0, 0, 0, x, y);
  // A round trip, so the next pointer query (on any connection) sees the new place.
  std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

}  // namespace qirvo
