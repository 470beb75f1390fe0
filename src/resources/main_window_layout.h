#pragma once
// resources/: data. Each window's layout names its controls; beside it, a typed record
// (MainWindowControls here) is the one place that maps those names, and tables give the
// meaning of a list's items. Features reach controls only through the records.
#include <array>

#include "picture/speckle_rule.h"
#include "toolkit/layout.h"
#include "toolkit/window.h"

namespace qirvo {

inline constexpr const char* kMainWindowTitle = "Lumetra-Qirvo出品";
inline constexpr const char* kMessageTitle = "Qirvo提示";

// MainWindow: 22 controls in creation order. The client area is 403 x 233, which a
// Windows-like frame brings to an outer 409 x 262.
const WindowLayout& mainWindowLayout();

// MainWindow's controls by what they are for. The layout names them; this record, made
// once per window by mainWindowControls, is how every feature reaches them.
struct MainWindowControls {
  Control& captureButton;          // 截图(Ctrl+1)
  Control& magnifierButton;        // 打开放大镜 / 关闭放大镜
  Control& paintButton;            // 图片编辑
  Control& saveCapturedButton;     // 保存图片
  Control& saveTransparentButton;  // 保存透明图片
  Control& toProcessingButton;     // <<转到处理区
  // The captured picture, shown through a 100 x 100 holder that cuts it to its top-left.
  CanvasControl source;
  CanvasControl sourceHolder;
  CanvasControl output;       // the keyed picture
  Control& threshold;         // 相似度: an editable list of numbers
  Control& speckleMode;       // the speckle removal list (kSpeckleItems)
  Control& removeBackground;  // 去背景
  Control& multiColour;       // 多色叠加
  Control& background;        // 背景色: the colour picker
  Control& progress;          // the colour-key pass's percentage
  Control& pictureName;       // 图片名, without ".bmp"
  Control& promotionPicture;  // the built-in picture of the promotion panel
  Control& promotionPage;     // the HTML view that may replace it
};
MainWindowControls mainWindowControls(const Window& w);

// The items of the speckle removal list, in the list's order, with what each one asks for.
struct SpeckleItem {
  const char* text;
  SpeckleMode mode;
};
inline constexpr std::array<SpeckleItem, 3> kSpeckleItems = {{
    {"去杂_不适合文字透明图片", SpeckleMode::Off},
    {"去杂点1", SpeckleMode::AllFourNeighbours},
    {"去杂点2", SpeckleMode::ThreeNeighbours},
}};
// The mode of the list's current item; no item (or one the table does not hold) is Off.
SpeckleMode speckleModeOfItem(int index);

}  // namespace qirvo
