#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "picture/colour_value.h"
#include "picture/key_rule.h"
#include "picture/rect.h"
#include "picture/speckle_rule.h"

namespace qirvo {

// How much of the picture `key` works on.
enum class KeyExtent {
  LikeTheWindow,  // the window's first 100 x 100 pixels, in a picture 3 pixels larger
  Full,           // every pixel, in a picture of the input's size
};

enum class ScreenSource { File, LiveScreen };

// An output that is the input file itself (by its identity, not its spelling).
enum class OutputIsInput {
  Refuse,   // as cp refuses "the same file": a slip of a script must not eat its input
  Replace,  // --force
};

// The output name that means standard output.
inline constexpr const char* kStandardOutputName = "-";

struct HelpRequest {};
struct VersionRequest {};

struct KeyRequest {
  std::string input;
  std::string output;
  std::optional<ColourValue> key;  // either the colour itself
  std::optional<Point> keyAt;      // or where to take it from in the input
  double threshold = 1.0;
  KeyMode mode = KeyMode::KeepMatching;
  ColourValue background = kBlack;
  KeyExtent extent = KeyExtent::LikeTheWindow;
  SpeckleMode despeckle = SpeckleMode::Off;
  OutputIsInput outputIsInput = OutputIsInput::Refuse;
};

// How find and check print their answers.
enum class OutputFormat {
  Text,  // lines for people and `read`
  Json,  // one JSON object a line (find) or one for the report (check)
};

// What find and check share: a template, the screen to search, and how to compare.
struct SearchRequest {
  std::string templatePath;
  ScreenSource source = ScreenSource::File;
  std::string screenPath;
  double threshold = 1.0;
  ColourValue transparent = kBlack;
  OutputFormat format = OutputFormat::Text;
  std::optional<Rect> region;  // in the screen's (or picture's) coordinates
};

struct FindRequest : SearchRequest {
  std::optional<double> minScore;  // near matches from this score on; none: exact ones
  std::size_t maxResults = SIZE_MAX;
};

struct CheckRequest : SearchRequest {};

struct CommandLineError {
  std::string message;  // one line, without the program's name
};

using ParsedCommand = std::variant<CommandLineError, HelpRequest, VersionRequest, KeyRequest,
                                   FindRequest, CheckRequest>;

// The arguments after the program's name; the caller has checked that there is one.
ParsedCommand parseCommandLine(const std::vector<std::string>& args);

// The usage text that --help prints.
std::string usageText();

}  // namespace qirvo
