/*
 * Loads the screen-cast library from the program's own folder on first use and hands back its
 * entry table. The result is null when the library does not load, has no entry point, or reports
 * another API version.
 */
#include "backends/qt/cast_library.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <cstdio>

namespace qirvo {

namespace {

constexpr const char* kLibraryName = "libqirvo_screencast.so";

const QirvoCastApi* load() {
  const QByteArray path =
      (QCoreApplication::applicationDirPath() + '/' + kLibraryName).toLocal8Bit();
  // Kept for the rest of the run: PipeWire's threads and types must not be unloaded.
  void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "qirvo: the magnifier cannot read the screen cast: %s\n", dlerror());
    return nullptr;
  }
  const auto entry = reinterpret_cast<QirvoCastEntry>(dlsym(library, kQirvoCastEntryName));
  const QirvoCastApi* api = entry ? entry() : nullptr;
  if (!api || api->version != kQirvoCastApiVersion) {
    std::fprintf(stderr, "qirvo: %s is not of this program's version\n", path.constData());
    return nullptr;
  }
  return api;
}

}  // namespace

const QirvoCastApi* castLibrary() {
  // A function-local static, so load runs only on the first call; a null result is kept too, so
  // the reason is printed once.
  static const QirvoCastApi* const api = load();
  return api;
}

}  // namespace qirvo
