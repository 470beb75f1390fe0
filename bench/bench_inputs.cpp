// Writes screen.bmp (the desktop-like 1920 x 1080 picture of the benchmarks) and
// template.bmp (its 103 x 103 template) into the folder given, for compare_opencv.py.
#include <cstdio>
#include <fstream>
#include <string>

#include "desktop_picture.h"
#include "picture/picture_bytes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qirvo_bench_inputs FOLDER\n");
    return 2;
  }
  using namespace qirvo;
  const Raster screen = bench::desktopPicture();
  const Rect t = bench::kTemplateRect;
  Raster templ(t.width(), t.height());
  templ.blit(screen, t.left, t.top, t.width(), t.height(), 0, 0);
  for (const auto& [name, image] : {std::pair{"screen.bmp", &screen}, {"template.bmp", &templ}}) {
    const PictureBytes bytes = encodePicture(*image);
    std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  return 0;
}
