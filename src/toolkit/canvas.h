#pragma once
#include <mutex>
#include <span>

#include "picture/picture_bytes.h"
#include "picture/raster.h"
#include "toolkit/canvas_style.h"

namespace qirvo {

enum class BrushStyle { Hollow, Solid };

// The picture model of a drawing-surface control. Every operation takes the canvas's own
// lock, so workers and the user-interface thread may call them at any time; each one takes
// effect whole. Nothing here waits for the user-interface thread.
//
// `shown()` is what the screen should show. With a persistent image it is that image; a
// transient canvas shows its background plus whatever was drawn since its last repaint.
class Canvas {
 public:
  Canvas(int width, int height, CanvasStore store,
         CanvasPlacement placement = CanvasPlacement::TopLeft);

  int width() const;
  int height() const;
  void setWidth(int w);
  void setHeight(int h);
  void setSize(int w, int h);

  ColourValue backgroundColour() const;
  void setBackgroundColour(ColourValue c);
  void setBackgroundPicture(const PictureBytes& picture);
  // The same for a picture already decoded: no second copy of its pixels is made.
  void setBackgroundPicture(Raster picture);

  void clear();
  // Gives the image storage of its own now rather than at the first drawing, which then
  // costs no full copy of the picture. Changes no pixel.
  void prepareForDrawing();
  void drawPoint(int x, int y, ColourValue c);

  // The whole client area as PictureBytes. A transient canvas renders its own content
  // (background picture over background colour); one with no area gives no bytes.
  PictureBytes getPicture() const;
  // What getPicture followed by a pixel read would answer, without making the picture.
  ColourValue pixel(int x, int y) const;
  // Several such reads from one moment of the canvas.
  void pixels(std::span<const Point> at, std::span<ColourValue> out) const;

  void setPenColour(ColourValue c);
  void setBrushStyle(BrushStyle s);
  void setBrushColour(ColourValue c);
  // Win32 Rectangle rules with a one-pixel pen: the corners are ordered, the outline runs
  // on columns left and right - 1 and rows top and bottom - 1, a solid brush fills inside.
  void drawRectangle(int x1, int y1, int x2, int y2);
  void setDrawMode(CanvasDrawMode m);
  // A one-pixel line with the pen in the drawing mode, from (x1, y1) up to but not
  // including (x2, y2). Horizontal and vertical lines cover exactly the pixels between;
  // slanted ones step as Bresenham's rule does.
  void drawLine(int x1, int y1, int x2, int y2);
  // Draws `source` stretched onto the block (dx, dy, dw, dh), each target pixel taking the
  // source pixel its position scales to (no blending), as a plain stretched copy does.
  void drawStretched(const Raster& source, int dx, int dy, int dw, int dh);

  // Replaces this canvas's block at (dx, dy) with source's block (x, y, w, h), read from
  // the source's image. The source may be this canvas.
  void copyBlockFrom(const Canvas& source, int x, int y, int w, int h, int dx, int dy);

  // For a backend: run `paint` on the shown image under the lock, and take the area that
  // changed since the last call.
  template <class F>
  void withShown(F&& paint) const {
    std::lock_guard lock(mutex_);
    paint(shownLocked());
  }
  Rect takeDirty();

 private:
  ColourValue readLocked(int x, int y) const;
  // A persistent image that nobody has drawn on yet, on a picture that covers it exactly,
  // is the picture itself: it shares the picture's pixels until the first drawing, which
  // saves a full-screen copy for the capture window's clean snapshot.
  const Raster& shownLocked() const { return imageIsPicture_ ? picture_ : image_; }
  Raster& ownImageLocked();
  void rebuildLocked();
  void resizeLocked(int w, int h);
  void renderBackgroundLocked(Raster& into, Rect area) const;
  void markDrawnLocked(Rect r);

  mutable std::mutex mutex_;
  const CanvasStore store_;
  const CanvasPlacement placement_;
  int width_;
  int height_;
  ColourValue background_ = kBlack;
  bool hasPicture_ = false;
  Raster picture_;
  Raster image_;
  bool imageIsPicture_ = false;
  // Where the image differs from the plain background; a clear restores only this.
  Rect drawn_;
  Rect dirty_;
  ColourValue pen_ = kBlack;
  ColourValue brushColour_ = kBlack;
  BrushStyle brush_ = BrushStyle::Hollow;
  CanvasDrawMode drawMode_ = CanvasDrawMode::Copy;
};

}  // namespace qirvo
