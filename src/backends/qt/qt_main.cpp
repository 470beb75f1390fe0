#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/app.h"
#include "backends/qt/capture_channel.h"
#include "backends/qt/no_display.h"
#include "backends/qt/qt_command_line.h"
#include "backends/qt/qt_platform.h"
#include "backends/qt/qt_theme.h"

int main(int argc, char** argv) {
  // `qirvo --capture` asks the running program for a capture; with none running, this
  // process becomes the program and opens the capture itself.
  bool captureAtStart = false;
  int channelLock = -1;
  if (argc == 2 && std::string_view(argv[1]) == "--capture") {
    std::string problem;
    switch (qirvo::askRunningProgram(channelLock, problem)) {
      case qirvo::CaptureAsk::Delivered:
        return 0;
      case qirvo::CaptureAsk::Failed:
        std::fprintf(stderr, "qirvo: %s\n", problem.c_str());
        return 1;
      case qirvo::CaptureAsk::NoneRunning:
        captureAtStart = true;
        argc = 1;
        break;
    }
  }
  // With other arguments it is a command-line tool: no window, and no display needed unless
  // the command grabs the screen.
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
  qirvo::CaptureChannel::serve([app] { app->pressCaptureButton(); }, channelLock);
  if (captureAtStart) QTimer::singleShot(0, [app] { app->pressCaptureButton(); });
  return platform->run();
}
