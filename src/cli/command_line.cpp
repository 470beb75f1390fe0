/*
 * Parses the words after the program's name into one typed request (key, find, check, help or
 * version) or a one-line error, and holds the usage text. Each command builds an OptionTable whose
 * handlers capture its request by reference and fill it as walk meets the options. walk splits
 * words into options and positional names, rejects repeats and unknown names, and stops at the
 * first handler that reports a problem. Afterwards each command checks its file names and the
 * combinations walk cannot see, such as --key against --at. Small parsers turn texts into colours,
 * thresholds, counts, points and regions, each refusing trailing characters.
 */
#include "cli/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace qirvo {

namespace {

// Takes exactly six hexadecimal digits after an optional '#': "#00FF00" and "00ff00" both give red
// 0, green 255, blue 0; five or seven digits fail on the size check.
std::optional<ColourValue> parseColour(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  unsigned value = 0;
  // from_chars takes no "0x" prefix and, for an unsigned value, no sign, so such texts stop early
  // and fail the end check.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Written as RRGGBB like every colour on the web; held as red in the lowest byte.
  return makeColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// A number from 0 to 1, ends included: "0.9", "1" and "1e-1" pass. "nan" parses but fails
// isfinite, since a NaN compares false against both bounds.
std::optional<double> parseThreshold(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0.0 || value > 1.0) return std::nullopt;
  return value;
}

// A negative text such as "-3" parses into an int, so the value < 0 test is what refuses it; a
// value past int's range gives result_out_of_range.
std::optional<int> parseCount(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// Splits at the first comma only: "10,20" gives (10, 20), while "10,20,30" fails because "20,30"
// leaves trailing characters. Neither part may be negative.
std::optional<Point> parsePoint(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parseCount(text.substr(0, comma));
  const auto y = parseCount(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

// Options of one command: which take a value, and what to do with it. A handler answers
// an error text, empty when the value was fine.
struct OptionTable {
  // std::less<> lets walk look names up by string_view without building a string for each word.
  std::map<std::string, std::function<std::string(std::string_view)>, std::less<>> valued;
  std::map<std::string, std::function<void()>, std::less<>> flags;
};

// Splits the words after the command into positional arguments and options, "--name value"
// or "--name=value"; "--" ends the options, so a file may be called "-x.bmp".
std::optional<CommandLineError> walk(const std::vector<std::string>& args,
                                     const OptionTable& options,
                                     std::vector<std::string>& positional) {
  // Each option name may appear once; the name is taken before any '=', so "--max 3 --max=4"
  // counts as a repeat.
  std::set<std::string, std::less<>> seen;
  bool optionsEnded = false;
  // Starts at 1: args[0] is the command itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A lone "-" is too short to be an option, so it stays positional and can name standard
    // output; after "--" every word is positional.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = word;
    std::optional<std::string_view> inlineValue;
    // Splits at the first '=': "--threshold=0.9" gives name "--threshold" and value "0.9". A flag
    // written with '=' is found as a flag and then refused below.
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (!seen.insert(std::string(name)).second)
      return CommandLineError{std::string(name) + " is given twice"};
    if (const auto flag = options.flags.find(name); flag != options.flags.end()) {
      if (inlineValue) return CommandLineError{std::string(name) + " takes no value"};
      flag->second();
      continue;
    }
    const auto valued = options.valued.find(name);
    if (valued == options.valued.end())
      return CommandLineError{"unknown option " + std::string(name)};
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next word is taken as the value whatever it looks like: in "--key --full", "--full"
      // becomes the key text and parseColour refuses it; "--at" can be followed by a word starting
      // with '-'.
      value = args[++i];
    } else {
      return CommandLineError{std::string(name) + " needs a value"};
    }
    // The first failing handler ends the walk; handlers that ran before it have already written
    // into the request.
    if (std::string problem = valued->second(value); !problem.empty())
      return CommandLineError{std::string(name) + ": " + problem};
  }
  return std::nullopt;
}

// An empty word names no file; the system's own answer ("no such file") would mislead.
std::optional<CommandLineError> emptyName(const std::vector<std::string>& files) {
  for (const std::string& f : files)
    if (f.empty()) return CommandLineError{"a file name is empty"};
  return std::nullopt;
}

std::string thresholdProblem() {
  return "expected a number from 0 to 1, such as 0.9";
}
std::string colourProblem() {
  return "expected a colour as six hexadecimal digits RRGGBB, such as 00FF00";
}

// Every handler writes into r through its reference capture, so r must outlive the walk, which it
// does as a local of this function.
ParsedCommand parseKey(const std::vector<std::string>& args) {
  KeyRequest r;
  OptionTable o;
  o.valued["--key"] = [&](std::string_view v) {
    // key and keyAt are stored even when empty, so a bad text leaves them unset alongside the
    // returned error.
    r.key = parseColour(v);
    return r.key ? std::string() : colourProblem();
  };
  o.valued["--at"] = [&](std::string_view v) {
    r.keyAt = parsePoint(v);
    return r.keyAt ? std::string() : std::string("expected a pixel as X,Y, such as 10,20");
  };
  o.valued["--threshold"] = [&](std::string_view v) {
    const auto t = parseThreshold(v);
    if (t) r.threshold = *t;
    return t ? std::string() : thresholdProblem();
  };
  o.valued["--background"] = [&](std::string_view v) {
    const auto c = parseColour(v);
    if (c) r.background = *c;
    return c ? std::string() : colourProblem();
  };
  o.valued["--despeckle"] = [&](std::string_view v) {
    // Only "1" or "2" change despeckle; any other text leaves it Off and reports the problem.
    if (v == "1") r.despeckle = SpeckleMode::AllFourNeighbours;
    if (v == "2") r.despeckle = SpeckleMode::ThreeNeighbours;
    return v == "1" || v == "2" ? std::string() : std::string("expected 1 or 2");
  };
  o.flags["--remove-background"] = [&] { r.mode = KeyMode::RemoveBackground; };
  o.flags["--full"] = [&] { r.extent = KeyExtent::Full; };
  o.flags["--force"] = [&] { r.outputIsInput = OutputIsInput::Replace; };
  std::vector<std::string> files;
  if (auto error = walk(args, o, files)) return *error;
  // Exactly two positional names: the input first, the output second.
  if (files.size() != 2)
    return CommandLineError{"key needs an input and an output picture: qirvo key IN.bmp OUT.bmp"};
  if (auto error = emptyName(files)) return *error;
  // Exactly one of --key and --at must be given; this is checked after the walk because options
  // may come in any order.
  if (r.key && r.keyAt) return CommandLineError{"give the key colour either by --key or by --at"};
  if (!r.key && !r.keyAt)
    return CommandLineError{"key needs the key colour: --key RRGGBB or --at X,Y"};
  r.input = files[0];
  r.output = files[1];
  return r;
}

// Zero is refused so --max always lets at least one place through; from_chars takes no sign for an
// unsigned value, so "-1" fails too.
std::optional<std::size_t> parseMax(std::string_view text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0)
    return std::nullopt;
  return value;
}

// X,Y,W,H: X and Y may lie left of or above (0, 0), as monitors of a desktop may.
std::optional<Rect> parseRegion(std::string_view text) {
  std::int64_t v[4] = {};
  for (int i = 0; i < 4; ++i) {
    const auto comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, comma);
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  // Far beyond any desktop, and the far corner still a plain int.
  constexpr std::int64_t kLimit = 1 << 30;
  // Both the near corner and the far corner (start plus size) must lie within 2^30 either way, so
  // the sums cast to int below cannot leave int's range.
  for (const std::int64_t c : {v[0], v[1], v[0] + v[2], v[1] + v[3]})
    if (c < -kLimit || c > kLimit) return std::nullopt;
  // Width and height are at least one pixel; zero or negative sizes are refused after the corner
  // check.
  if (v[2] < 1 || v[3] < 1) return std::nullopt;
  return Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]),
              static_cast<int>(v[1] + v[3])};
}

// find and check: a template, a screen picture or --screen, and how to compare, into `r`;
// find adds its own options to `o` first.
std::optional<CommandLineError> parseSearch(const std::vector<std::string>& args,
                                            const char* command, OptionTable& o, SearchRequest& r) {
  o.valued["--threshold"] = [&](std::string_view v) {
    const auto t = parseThreshold(v);
    if (t) r.threshold = *t;
    return t ? std::string() : thresholdProblem();
  };
  o.valued["--transparent"] = [&](std::string_view v) {
    const auto c = parseColour(v);
    if (c) r.transparent = *c;
    return c ? std::string() : colourProblem();
  };
  o.valued["--region"] = [&](std::string_view v) {
    r.region = parseRegion(v);
    return r.region ? std::string()
                    : std::string("expected X,Y,WIDTH,HEIGHT in pixels, such as 0,0,800,600");
  };
  o.flags["--screen"] = [&] { r.source = ScreenSource::LiveScreen; };
  o.flags["--json"] = [&] { r.format = OutputFormat::Json; };
  std::vector<std::string> files;
  if (auto error = walk(args, o, files)) return *error;
  // --screen is a flag set during the walk, so the wanted number of files can only be decided
  // afterwards: one with a live screen, two with a picture.
  const std::size_t wanted = r.source == ScreenSource::LiveScreen ? 1 : 2;
  if (files.size() != wanted)
    return CommandLineError{std::string(command) +
                            " needs a template and a screen picture: qirvo " + command +
                            " TEMPLATE.bmp SCREEN.bmp (or TEMPLATE.bmp --screen)"};
  if (auto error = emptyName(files)) return *error;
  r.templatePath = files[0];
  // With a live screen there is no second file and screenPath stays empty.
  if (r.source == ScreenSource::File) r.screenPath = files[1];
  return std::nullopt;
}

ParsedCommand parseFind(const std::vector<std::string>& args) {
  FindRequest r;
  OptionTable o;
  // minScore is assigned directly, so a bad text leaves it empty next to the reported error.
  o.valued["--min-score"] = [&](std::string_view v) {
    r.minScore = parseThreshold(v);
    return r.minScore ? std::string() : std::string("expected a score from 0 to 1, such as 0.9");
  };
  o.valued["--max"] = [&](std::string_view v) {
    const auto n = parseMax(v);
    if (n) r.maxResults = *n;
    return n ? std::string() : std::string("expected a whole number from 1 on");
  };
  if (auto error = parseSearch(args, "find", o, r)) return *error;
  return r;
}

// check has no options of its own; the table starts empty and only the shared ones are added.
ParsedCommand parseCheck(const std::vector<std::string>& args) {
  CheckRequest r;
  OptionTable o;
  if (auto error = parseSearch(args, "check", o, r)) return *error;
  return r;
}

}  // namespace

// --help or -h anywhere before "--" wins over everything else, even an unknown command: "qirvo
// frob --help" prints help. After "--" such words are left to be file names.
ParsedCommand parseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return CommandLineError{"no command; see qirvo --help"};
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") return HelpRequest{};
  }
  const std::string& command = args[0];
  // --version is only recognised as the first word and only alone; "--version x" is an error.
  if (command == "--version") {
    if (args.size() > 1) return CommandLineError{"--version takes no arguments"};
    return VersionRequest{};
  }
  if (command == "help") return HelpRequest{};
  if (command == "key") return parseKey(args);
  if (command == "find") return parseFind(args);
  if (command == "check") return parseCheck(args);
  // A command word beginning with '-' other than --version ends here as unknown.
  return CommandLineError{"unknown command '" + command + "'; see qirvo --help"};
}

// Returned as one raw string so its lines and indentation print exactly as written.
std::string usageText() {
  return R"(Usage:
  qirvo                 start the window
  qirvo --capture       start a capture in the running window, as Ctrl+1 does; with none
                        running, start the window with the capture (Linux; for a desktop's
                        own keyboard shortcut)
  qirvo key IN.bmp OUT.bmp (--key RRGGBB | --at X,Y) [options]
  qirvo find TEMPLATE.bmp (SCREEN.bmp | --screen) [options]
  qirvo check TEMPLATE.bmp (SCREEN.bmp | --screen) [options]
  qirvo --help | --version

key: the colour-key pass of the window on a picture file. Pixels close to the key colour
  are kept (or, with --remove-background, take the background colour). As in the window,
  the first 100 x 100 pixels are keyed into a picture 3 pixels wider and higher, which
  is what "保存透明图片" saves after a capture of the same size and the same clicks.
  --key RRGGBB          the key colour, such as 00FF00
  --at X,Y              take the key colour from this pixel of IN.bmp
  --threshold T         similarity from 0 to 1 (default 1.0: the very same colour)
  --remove-background   close pixels take the background colour, the others stay
  --background RRGGBB   the background colour (default 000000)
  --full                key every pixel, into a picture of the input's size
  --despeckle 1|2       clean the result as "去杂点1" or "去杂点2" do
  --force               let OUT.bmp be IN.bmp itself and replace it
  An output name ending in .png gives a PNG in which the background colour is fully
  transparent; any other name gives a 24-bit BMP, and "-" writes it to standard output.
  An existing OUT.bmp is replaced whole (a symbolic link is written through, the file keeps
  its permissions); a device, a FIFO or a file with several names is written into.

find: print "x y" of every place where the template matches the screen, one a line,
  top to bottom and left to right. Exit code 0 when something is found, 1 when nothing
  is, 2 on an error. A place's score is the share of the template's pixels (those not of
  the transparent colour) that match the screen there, from 0 to 1.
  --threshold T         similarity of a pixel's colours from 0 to 1 (default 1.0)
  --transparent RRGGBB  template pixels of this colour are ignored (default 000000)
  --screen              search a fresh grab of the screen instead of SCREEN.bmp
  --region X,Y,W,H      search only there; places keep the screen's coordinates
  --min-score S         near matches too: places scoring S or more, "x y score", best
                        first; of overlapping places only the best is told
  --max N               at most N places (the best, or the first of exact ones)
  --json                one {"x":..,"y":..,"score":..} a line

check: how a template does on a screen before a script relies on it: how many places
  match, the best score of a place elsewhere (the nearest rival) and the margin to it,
  whether the template is unique there, and if not, the smallest part of it that is found
  once (or, when it matches more than once, a piece of the screen around its first place
  that is). Exit code 0 when the template is found exactly once, 1 otherwise, 2 on an
  error. Takes --threshold, --transparent, --screen, --region and --json as find does.
)";
}

}  // namespace qirvo
