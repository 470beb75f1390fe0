/*
 * Gives the whole application one look: the Fusion style, the first installed font from a short
 * list of Chinese-capable families at 12 pixels, and a style sheet of thin frames and light fills
 * for buttons, edits, combo boxes and tool buttons.
 */
#include "backends/qt/qt_theme.h"

#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace qirvo {

void applyTheme(QApplication& app) {
  app.setStyle(QStyleFactory::create("Fusion"));
  QFont font = app.font();
  // Families are tried in order and the first one found wins; when none is installed, the
  // application's default family stays.
  for (const char* family : {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC"}) {
    if (QFontDatabase::hasFamily(family)) {
      font.setFamily(family);
      break;
    }
  }
  // Pixels rather than points, so the size does not follow the screen's DPI setting.
  font.setPixelSize(12);
  app.setFont(font);
  // Set on the application, so these rules reach every widget, dialogs included, on top of Fusion.
  app.setStyleSheet(R"(
    QWidget { color: #1f2330; }
    QPushButton {
      border: 1px solid rgb(198, 197, 215); border-radius: 3px; padding: 0 4px;
      background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #ecebf3);
    }
    QPushButton:hover { border-color: #7f9fd9; background: #eef3fd; }
    QPushButton:pressed { background: #d9e4f8; }
    QLineEdit, QComboBox {
      border: 1px solid rgb(198, 197, 215); border-radius: 2px; padding: 0 2px;
      background: #ffffff;
    }
    QComboBox:hover, QLineEdit:focus { border-color: #7f9fd9; }
    QComboBox::drop-down { width: 14px; border: none; }
    QToolButton { border: 1px solid rgb(198, 197, 215); border-radius: 2px; background: #ffffff; }
    QToolButton::menu-indicator { subcontrol-position: right center; width: 7px; }
  )");
}

}  // namespace qirvo
