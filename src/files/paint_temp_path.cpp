/*
 * Joins the run directory and the hand-off name with the system's separator; on Windows, a
 * directory containing "Administrator" sends the file to the C drive root instead.
 */
#include "files/paint_temp_path.h"

namespace qirvo {

std::string paintTempPath(const std::string& runDirectory, SystemKind system) {
  if (system == SystemKind::Windows) {
    if (runDirectory.find("Administrator") != std::string::npos)
      return std::string("c:\\") + kPaintTempName;
    return runDirectory + "\\" + kPaintTempName;
  }
  return runDirectory + "/" + kPaintTempName;
}

}  // namespace qirvo
