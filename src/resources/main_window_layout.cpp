/*
 * Lays out MainWindow, maps its control names to the typed record that features use, and turns the
 * speckle list's selected index into a SpeckleMode. The list's item texts are read from
 * kSpeckleItems, so one table fixes both what the list shows and what each index means.
 */
#include "resources/main_window_layout.h"

namespace qirvo {

namespace {

std::vector<std::string> speckleItemTexts() {
  std::vector<std::string> texts;
  // Items go in table order, so each list index equals its table index.
  for (const SpeckleItem& item : kSpeckleItems) texts.emplace_back(item.text);
  return texts;
}

}  // namespace

const WindowLayout& mainWindowLayout() {
  using K = ControlKind;
  // Entries are positional: name, kind, left, top, width, height and text, then optional list
  // items and further settings. The 相似度 list offers 1.0 down to 0.5 in steps of 0.05, eleven
  // items. 画板2, at 22 x 22, names 画板1 after it, the 100 x 100 holder that cuts the captured
  // picture to its top-left.
  static const WindowLayout layout{
      kMainWindowTitle,
      WindowStyle::FixedDialog,
      403,
      233,
      {
          {"组合框_去杂色", K::ComboList, 309, 80, 93, 20, "", speckleItemTexts()},
          {"按钮_转到处理区", K::Button, 205, 102, 88, 24, "<<转到处理区"},
          {"超文本浏览框_广告", K::HtmlView, 80, 144, 80, 56, "", {}, false},
          {"图片框_广告",
           K::PictureBox,
           312,
           152,
           68,
           56,
           "",
           {},
           true,
           "",
           CanvasStore::Transient,
           BorderStyle::ThinLine},
          {"选择框_去背景", K::CheckBox, 309, 60, 70, 16, "去背景"},
          {"标签1", K::Label, 309, 20, 40, 20, "背景色"},
          {"颜色选择器_背景", K::ColourPicker, 349, 20, 48, 20, ""},
          {"选择框_多色", K::CheckBox, 309, 41, 70, 16, "多色叠加"},
          {"标签_制作透明图片进度", K::Label, 157, 105, 34, 20, ""},
          {"标签4", K::Label, 126, 105, 30, 20, ".bmp"},
          {"标签3", K::Label, 1, 105, 41, 20, "图片名:"},
          {"编辑框_图片名称", K::EditBox, 44, 105, 80, 20, ""},
          {"按钮_保存图片1", K::Button, 309, 102, 88, 24, "保存透明图片"},
          {"按钮_放大镜", K::Button, 106, 26, 88, 24, "打开放大镜"},
          {"组合框_相识度",
           K::ComboEditable,
           349,
           0,
           48,
           20,
           "",
           {"1.0", "0.95", "0.9", "0.85", "0.8", "0.75", "0.7", "0.65", "0.6", "0.55", "0.5"}},
          {"标签2", K::Label, 309, 1, 40, 20, "相似度"},
          {"画板3", K::Canvas, 200, 1, 100, 100, "", {}, true, "", CanvasStore::Persistent},
          {"按钮_图片编辑", K::Button, 106, 51, 88, 24, "图片编辑"},
          {"按钮1", K::Button, 106, 1, 88, 24, "截图(Ctrl+1)"},
          {"按钮_保存图片", K::Button, 106, 77, 88, 24, "保存图片"},
          {"画板1", K::Canvas, 1, 1, 100, 100, ""},
          {"画板2", K::Canvas, 0, 0, 22, 22, "", {}, true, "画板1"},
      }};
  return layout;
}

MainWindowControls mainWindowControls(const Window& w) {
  // Each name must be spelled exactly as in the layout above.
  return {
      .captureButton = w.control("按钮1"),
      .magnifierButton = w.control("按钮_放大镜"),
      .paintButton = w.control("按钮_图片编辑"),
      .saveCapturedButton = w.control("按钮_保存图片"),
      .saveTransparentButton = w.control("按钮_保存图片1"),
      .toProcessingButton = w.control("按钮_转到处理区"),
      .source = w.canvasControl("画板2"),
      .sourceHolder = w.canvasControl("画板1"),
      .output = w.canvasControl("画板3"),
      .threshold = w.control("组合框_相识度"),
      .speckleMode = w.control("组合框_去杂色"),
      .removeBackground = w.control("选择框_去背景"),
      .multiColour = w.control("选择框_多色"),
      .background = w.control("颜色选择器_背景"),
      .progress = w.control("标签_制作透明图片进度"),
      .pictureName = w.control("编辑框_图片名称"),
      .promotionPicture = w.control("图片框_广告"),
      .promotionPage = w.control("超文本浏览框_广告"),
  };
}

SpeckleMode speckleModeOfItem(int index) {
  // A negative index, as for no selection, or any index past the table's three items gives Off:
  // index 3 gives Off, and index 2 gives ThreeNeighbours.
  if (index < 0 || index >= static_cast<int>(kSpeckleItems.size())) return SpeckleMode::Off;
  return kSpeckleItems[static_cast<std::size_t>(index)].mode;
}

}  // namespace qirvo
