/*
 * Implements the Canvas picture model: a background colour with an optional picture, an image
 * holding what was drawn, and two rectangles, drawn_ for what differs from the background and
 * dirty_ for what must be repainted. Each public method that touches state first takes the canvas
 * mutex and then calls *Locked helpers, which assume it is held. Background changes go through
 * rebuildLocked, which may let the image share the picture until ownImageLocked copies it on the
 * first drawing. Drawing methods write the image and then call markDrawnLocked, which widens both
 * rectangles; a backend drains dirty_ with takeDirty.
 */
#include "toolkit/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace qirvo {

namespace {
// A persistent image is never smaller than 1 x 1.
int imageSide(CanvasStore p, int side) {
  // A transient side may be 0, which gives an empty image.
  return p == CanvasStore::Persistent ? std::max(side, 1) : std::max(side, 0);
}
}  // namespace

Canvas::Canvas(int width, int height, CanvasStore store, CanvasPlacement placement)
    : store_(store), placement_(placement), width_(width), height_(height) {
  // No picture is set yet, so the image is plain background; marking all of it dirty makes the
  // first takeDirty repaint everything.
  image_ = Raster(imageSide(store_, width_), imageSide(store_, height_), background_);
  dirty_ = image_.bounds();
}

int Canvas::width() const {
  std::lock_guard lock(mutex_);
  return width_;
}

int Canvas::height() const {
  std::lock_guard lock(mutex_);
  return height_;
}

void Canvas::setWidth(int w) {
  std::lock_guard lock(mutex_);
  resizeLocked(w, height_);
}

void Canvas::setHeight(int h) {
  std::lock_guard lock(mutex_);
  resizeLocked(width_, h);
}

void Canvas::setSize(int w, int h) {
  std::lock_guard lock(mutex_);
  resizeLocked(w, h);
}

// Negative sizes are clamped to 0, and an unchanged size returns early without adding a dirty
// area.
void Canvas::resizeLocked(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  // Only a persistent canvas with something drawn keeps its pixels. For example, shrinking 100x80
  // to 50x40 builds a fresh background image and copies the old image in at the origin.
  if (store_ == CanvasStore::Persistent && !drawn_.isEmpty()) {
    // Keep the top-left part of what was drawn; new area shows the background.
    Raster next(imageSide(store_, w), imageSide(store_, h), background_);
    renderBackgroundLocked(next, next.bounds());
    next.blit(image_, 0, 0, image_.width(), image_.height(), 0, 0);
    image_ = std::move(next);
    imageIsPicture_ = false;
    // Clipped so that a later clear restores only pixels that still exist.
    drawn_ = drawn_.intersected(image_.bounds());
    dirty_ = image_.bounds();
  } else {
    // Nothing drawn: the image is all background, whatever its size.
    rebuildLocked();
  }
}

ColourValue Canvas::backgroundColour() const {
  std::lock_guard lock(mutex_);
  return background_;
}

void Canvas::setBackgroundColour(ColourValue c) {
  std::lock_guard lock(mutex_);
  // Any other colour rebuilds the canvas, which discards everything drawn on it.
  if (c == background_) return;
  background_ = c;
  rebuildLocked();
}

void Canvas::setBackgroundPicture(const PictureBytes& picture) {
  std::lock_guard lock(mutex_);
  // If the bytes do not decode, hasPicture_ becomes false and the background is the colour alone.
  auto decoded = decodePicture(picture);
  hasPicture_ = decoded.has_value();
  picture_ = decoded ? std::move(*decoded) : Raster{};
  rebuildLocked();
}

void Canvas::setBackgroundPicture(Raster picture) {
  std::lock_guard lock(mutex_);
  // An empty raster counts as no picture.
  hasPicture_ = !picture.empty();
  picture_ = hasPicture_ ? std::move(picture) : Raster{};
  rebuildLocked();
}

// Each rebuild forgets drawn_ and marks the whole image dirty.
void Canvas::rebuildLocked() {
  const int w = imageSide(store_, width_);
  const int h = imageSide(store_, height_);
  drawn_ = {};
  dirty_ = {0, 0, w, h};
  // Tiled or at the top-left, a picture of the image's own size is the whole image.
  if (store_ == CanvasStore::Persistent && hasPicture_ && picture_.width() == w &&
      picture_.height() == h) {
    image_ = Raster{};
    imageIsPicture_ = true;
    return;
  }
  imageIsPicture_ = false;
  // Storage is reallocated only when the size changed; otherwise the background is rendered over
  // the old pixels.
  if (image_.width() != w || image_.height() != h) image_ = Raster(w, h);
  renderBackgroundLocked(image_, image_.bounds());
}

void Canvas::prepareForDrawing() {
  std::lock_guard lock(mutex_);
  ownImageLocked();
}

Raster& Canvas::ownImageLocked() {
  // The first write to a shared image copies the picture into image_, after which the two diverge.
  if (imageIsPicture_) {
    image_ = picture_;
    imageIsPicture_ = false;
  }
  return image_;
}

void Canvas::renderBackgroundLocked(Raster& into, Rect area) const {
  if (hasPicture_ && placement_ == CanvasPlacement::Tiled) {
    into.tile(picture_, area);  // covers everything: no colour shows
    return;
  }
  // For example, a 100x100 area with a 60x40 picture is first filled with the colour throughout,
  // and then the picture's 60x40 overlap is copied in at the same coordinates.
  const Rect covered = hasPicture_ ? area.intersected(picture_.bounds()) : Rect{};
  if (covered != area) into.fillRect(area, background_);
  if (!covered.isEmpty())
    into.blit(picture_, covered.left, covered.top, covered.width(), covered.height(), covered.left,
              covered.top);
}

void Canvas::clear() {
  std::lock_guard lock(mutex_);
  // Only what was drawn since the last repaint differs from the background.
  if (!drawn_.isEmpty()) renderBackgroundLocked(ownImageLocked(), drawn_);
  dirty_ = dirty_.united(drawn_);
  drawn_ = {};
}

void Canvas::markDrawnLocked(Rect r) {
  // Clipping to the shown image keeps drawn_ and dirty_ inside it.
  r = r.intersected(shownLocked().bounds());
  drawn_ = drawn_.united(r);
  dirty_ = dirty_.united(r);
}

void Canvas::drawPoint(int x, int y, ColourValue c) {
  std::lock_guard lock(mutex_);
  // The logical size and the image bounds are both checked: a persistent 0x0 canvas has a 1x1
  // image, but (0,0) is still rejected by x >= width_.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !shownLocked().contains(x, y)) return;
  ownImageLocked().set(x, y, c);
  markDrawnLocked({x, y, x + 1, y + 1});
}

ColourValue Canvas::readLocked(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  // A persistent canvas answers from its image. A transient one ignores what was drawn and
  // computes the background, so a 32x32 tiled picture answers pixel (70,5) with its pixel (6,5).
  if (store_ == CanvasStore::Persistent) return shownLocked().atOrBlack(x, y);
  if (hasPicture_) {
    if (placement_ == CanvasPlacement::Tiled)
      return picture_.at(x % picture_.width(), y % picture_.height());
    if (picture_.contains(x, y)) return picture_.at(x, y);
  }
  return background_;
}

ColourValue Canvas::pixel(int x, int y) const {
  std::lock_guard lock(mutex_);
  return readLocked(x, y);
}

void Canvas::pixels(std::span<const Point> at, std::span<ColourValue> out) const {
  std::lock_guard lock(mutex_);
  // Stops at the shorter span; any extra entries of out are left untouched.
  for (std::size_t i = 0; i < at.size() && i < out.size(); ++i)
    out[i] = readLocked(at[i].x, at[i].y);
}

PictureBytes Canvas::getPicture() const {
  std::lock_guard lock(mutex_);
  // This may encode the shared picture itself; a transient canvas instead renders a fresh
  // background, leaving out whatever was drawn.
  if (store_ == CanvasStore::Persistent) return encodePicture(shownLocked());
  if (width_ <= 0 || height_ <= 0) return {};
  Raster shown(width_, height_);
  renderBackgroundLocked(shown, shown.bounds());
  return encodePicture(shown);
}

void Canvas::setPenColour(ColourValue c) {
  std::lock_guard lock(mutex_);
  pen_ = c;
}

void Canvas::setBrushStyle(BrushStyle s) {
  std::lock_guard lock(mutex_);
  brush_ = s;
}

void Canvas::setBrushColour(ColourValue c) {
  std::lock_guard lock(mutex_);
  brushColour_ = c;
}

void Canvas::drawRectangle(int x1, int y1, int x2, int y2) {
  std::lock_guard lock(mutex_);
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  // A rectangle with zero width or height draws nothing. For example, (10,10)-(13,12) gives
  // outline columns 10 and 12 and rows 10 and 11, and its solid fill {11,11,12,11} is empty.
  if (left == right || top == bottom) return;
  const Rect all{left, top, right, bottom};
  Raster& image = ownImageLocked();
  if (brush_ == BrushStyle::Solid)
    image.fillRect({left + 1, top + 1, right - 1, bottom - 1}, brushColour_);
  image.fillRect({left, top, right, top + 1}, pen_);
  image.fillRect({left, bottom - 1, right, bottom}, pen_);
  image.fillRect({left, top, left + 1, bottom}, pen_);
  image.fillRect({right - 1, top, right, bottom}, pen_);
  markDrawnLocked(all);
}

void Canvas::setDrawMode(CanvasDrawMode m) {
  std::lock_guard lock(mutex_);
  drawMode_ = m;
}

void Canvas::drawLine(int x1, int y1, int x2, int y2) {
  std::lock_guard lock(mutex_);
  const std::uint32_t pen = Raster::toWord(pen_);
  // Writes go straight into image_ through this pointer, and plot checks both the canvas size and
  // the image bounds.
  std::uint32_t* px = image_.data();
  const int w = image_.width();
  auto plot = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !image_.contains(x, y)) return;
    std::uint32_t& p = px[static_cast<std::size_t>(y) * w + x];
    // Bitwise, so the channel order of the word does not matter.
    p = drawMode_ == CanvasDrawMode::NotXor ? (~(pen ^ p) & 0x00FFFFFFu) | Raster::kOpaque : pen;
  };
  const int dx = std::abs(x2 - x1);
  // dy is kept negative so that err = dx + dy balances the two steps: e2 >= dy steps x, e2 <= dx
  // steps y, and both fire on a diagonal.
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  // The loop ends on reaching (x2, y2) without plotting it: (0,0) to (3,0) plots x = 0, 1 and 2,
  // and equal endpoints plot nothing.
  while (x != x2 || y != y2) {
    plot(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // The marked area still includes the endpoint, one pixel larger than what was plotted.
  markDrawnLocked({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1});
}

void Canvas::drawStretched(const Raster& source, int dx, int dy, int dw, int dh) {
  // Checked before locking, since these need no canvas state.
  if (source.empty() || dw <= 0 || dh <= 0) return;
  std::lock_guard lock(mutex_);
  // The target is clipped to both the canvas size and the image, while source offsets are still
  // measured from the unclipped dx and dy, so a clipped block keeps its scaling.
  const Rect target = Rect{dx, dy, dx + dw, dy + dh}.intersected(
      Rect{0, 0, width_, height_}.intersected(image_.bounds()));
  if (target.isEmpty()) return;
  const std::uint32_t* from = source.data();
  std::uint32_t* to = image_.data();
  const auto sw = static_cast<std::int64_t>(source.width());
  const auto sh = static_cast<std::int64_t>(source.height());
  for (int y = target.top; y < target.bottom; ++y) {
    // The products are 64-bit so large sizes cannot overflow. For example, a 4-pixel source on 8
    // target pixels maps target offsets 0 to 7 to source 0,0,1,1,2,2,3,3.
    const auto sy = static_cast<std::size_t>((y - dy) * sh / dh);
    const std::uint32_t* row = from + sy * static_cast<std::size_t>(sw);
    std::uint32_t* out = to + static_cast<std::size_t>(y) * image_.width();
    for (int x = target.left; x < target.right; ++x) out[x] = row[(x - dx) * sw / dw];
  }
  markDrawnLocked(target);
}

void Canvas::copyBlockFrom(const Canvas& source, int x, int y, int w, int h, int dx, int dy) {
  if (w <= 0 || h <= 0) return;
  // A copy within one canvas goes through a temporary block, so overlapping source and target read
  // the pixels as they were before the copy; this path also locks the one mutex only once.
  if (&source == this) {
    std::lock_guard lock(mutex_);
    Raster block(w, h);
    block.blit(shownLocked(), x, y, w, h, 0, 0);
    ownImageLocked().blit(block, 0, 0, w, h, dx, dy);
    markDrawnLocked({dx, dy, dx + w, dy + h});
    return;
  }
  // std::scoped_lock takes both mutexes with deadlock avoidance, whichever order other callers
  // use.
  std::scoped_lock lock(mutex_, source.mutex_);
  ownImageLocked().blit(source.shownLocked(), x, y, w, h, dx, dy);
  markDrawnLocked({dx, dy, dx + w, dy + h});
}

Rect Canvas::takeDirty() {
  std::lock_guard lock(mutex_);
  // Returns the area gathered since the last call and resets it, so each change is reported once.
  Rect d = dirty_;
  dirty_ = {};
  return d;
}

}  // namespace qirvo
