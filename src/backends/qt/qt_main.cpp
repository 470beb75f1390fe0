#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <filesystem>

#include "app/app.h"
#include "backends/qt/no_display.h"
#include "backends/qt/qt_command_line.h"
#include "backends/qt/qt_platform.h"
#include "backends/qt/qt_theme.h"

int main(int argc, char** argv) {
  // With arguments it is a command-line tool: no window, and no display needed unless the
  // command grabs the screen.
  if (argc > 1) return qirvo::runQtCommandLine(argc, argv);
  auto* guard = new qirvo::NoDisplayGuard;
  QApplication application(argc, argv);
  delete guard;
  qirvo::applyTheme(application);
  const std::filesystem::path runDirectory = QCoreApplication::applicationDirPath().toStdString();
  std::filesystem::current_path(runDirectory);
  // Both live until the process ends through endProgram; they are never destroyed while a
  // worker may still use them.
  auto* platform = new qirvo::QtPlatform();
  auto* app = new qirvo::App(*platform, runDirectory);
  app->start();
  return platform->run();
}
