/*
 * Tests parseCommandLine, which turns a list of words into a ParsedCommand variant: a
 * CommandLineError, a KeyRequest, a FindRequest, a HelpRequest or a VersionRequest. Test lines are
 * split on whitespace by words(), so they cannot contain empty words. Lines with empty file names
 * are therefore built by hand. Good lines are compared field by field against a request that
 * starts from KeyRequest's or FindRequest's defaults.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace qirvo {
namespace {

// Reading with >> skips any run of whitespace, so "a  b" gives two words and no empty one; quoting
// is not understood either.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The message is matched as a substring with find, so the wording around it may change without
// breaking the case.
struct Bad {
  const char* line;
  const char* message;  // a part of the one-line message
};

TEST(CommandLine, BadLinesGiveOneClearLine) {
  const Bad cases[] = {
      {"frobnicate", "unknown command 'frobnicate'"},
      {"-x", "unknown command '-x'"},
      {"--version now", "--version takes no arguments"},
      {"key in.bmp", "needs an input and an output"},
      {"key a.bmp b.bmp c.bmp --key 000000", "needs an input and an output"},
      {"key in.bmp out.bmp", "--key RRGGBB or --at X,Y"},
      {"key in.bmp out.bmp --key 00FF00 --at 1,1", "either by --key or by --at"},
      {"key in.bmp out.bmp --key 00FF0", "--key: expected a colour"},
      {"key in.bmp out.bmp --key 00FF00F", "--key: expected a colour"},
      {"key in.bmp out.bmp --key GGGGGG", "--key: expected a colour"},
      {"key in.bmp out.bmp --key -0FFFF", "--key: expected a colour"},
      {"key in.bmp out.bmp --key", "--key needs a value"},
      {"key in.bmp out.bmp --key 000000 --key 111111", "--key is given twice"},
      {"key in.bmp out.bmp --at 3", "--at: expected a pixel"},
      {"key in.bmp out.bmp --at -1,2", "--at: expected a pixel"},
      {"key in.bmp out.bmp --at 1,2,3", "--at: expected a pixel"},
      {"key in.bmp out.bmp --at 99999999999,1", "--at: expected a pixel"},
      {"key in.bmp out.bmp --key 000000 --threshold 1.5", "--threshold: expected a number"},
      {"key in.bmp out.bmp --key 000000 --threshold -0.1", "--threshold: expected a number"},
      {"key in.bmp out.bmp --key 000000 --threshold nan", "--threshold: expected a number"},
      {"key in.bmp out.bmp --key 000000 --threshold 0.9x", "--threshold: expected a number"},
      {"key in.bmp out.bmp --key 000000 --despeckle 3", "--despeckle: expected 1 or 2"},
      {"key in.bmp out.bmp --key 000000 --full=yes", "--full takes no value"},
      {"key in.bmp out.bmp --key 000000 --transparent 000000", "unknown option --transparent"},
      {"find t.bmp", "find needs a template and a screen"},
      {"find t.bmp s.bmp --screen", "find needs a template and a screen"},
      {"find t.bmp s.bmp --remove-background", "unknown option --remove-background"},
      {"find t.bmp s.bmp --transparent 12345", "--transparent: expected a colour"},
  };
  // words() cannot give an empty word, so these vectors are written out. Both an empty input to
  // key and an empty screen path to find must give exactly the same message; here it is compared
  // in full, not as a substring.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"key", "", "o.bmp", "--key", "000000"},
        std::vector<std::string>{"find", "t.bmp", ""}}) {
    const ParsedCommand parsed = parseCommandLine(line);
    const auto* error = std::get_if<CommandLineError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, "a file name is empty");
  }
  // Every bad line must give an error, its message must contain the expected part, and the message
  // must have no newline, so it prints as one line.
  for (const Bad& c : cases) {
    const ParsedCommand parsed = parseCommandLine(words(c.line));
    const auto* error = std::get_if<CommandLineError>(&parsed);
    ASSERT_NE(error, nullptr) << c.line;
    EXPECT_NE(error->message.find(c.message), std::string::npos)
        << c.line << " gave: " << error->message;
    EXPECT_EQ(error->message.find('\n'), std::string::npos) << c.line;
  }
}

// A request for IN and OUT with everything else at its default, then changed by `more`.
template <class Change>
KeyRequest keyRequest(const char* in, const char* out, Change more) {
  // Fields left alone keep KeyRequest's default values, which are the values the parser must give
  // when an option is absent. The lambda then sets only the fields that the line names.
  KeyRequest r;
  r.input = in;
  r.output = out;
  more(r);
  return r;
}

TEST(CommandLine, KeyLines) {
  struct Good {
    const char* line;
    KeyRequest want;
  };
  const ColourValue green = makeColour(0, 255, 0);
  const ColourValue pink = makeColour(0xFF, 0x10, 0x80);
  // These cases show that options may come before the files, that --key=VALUE works, that hex
  // digits may be lower case or follow a '#', that --despeckle 1 gives AllFourNeighbours and 2
  // gives ThreeNeighbours, and that --threshold 0 is accepted.
  const Good cases[] = {
      {"key in.bmp out.bmp --key 00FF00",
       keyRequest("in.bmp", "out.bmp", [&](KeyRequest& r) { r.key = green; })},
      {"key --key=00ff00 in.bmp out.png",
       keyRequest("in.bmp", "out.png", [&](KeyRequest& r) { r.key = green; })},
      {"key in.bmp out.bmp --at 10,20", keyRequest("in.bmp", "out.bmp",
                                                   [](KeyRequest& r) {
                                                     r.keyAt = Point{10, 20};
                                                   })},
      {"key in.bmp out.bmp --key #FF1080 --threshold 0.9 --remove-background --background 00FF00 "
       "--full --despeckle 2",
       keyRequest("in.bmp", "out.bmp",
                  [&](KeyRequest& r) {
                    r.key = pink;
                    r.threshold = 0.9;
                    r.mode = KeyMode::RemoveBackground;
                    r.background = green;
                    r.extent = KeyExtent::Full;
                    r.despeckle = SpeckleMode::ThreeNeighbours;
                  })},
      {"key in.bmp out.bmp --key 000000 --threshold 0 --despeckle=1",
       keyRequest("in.bmp", "out.bmp",
                  [](KeyRequest& r) {
                    r.key = kBlack;
                    r.threshold = 0.0;
                    r.despeckle = SpeckleMode::AllFourNeighbours;
                  })},
      // After "--" a file may begin with a dash.
      {"key --key 000000 -- -in.bmp -out.bmp",
       keyRequest("-in.bmp", "-out.bmp", [](KeyRequest& r) { r.key = kBlack; })},
  };
  // Each field is checked on its own, so a field added to KeyRequest goes unchecked here until a
  // line for it is added.
  for (const Good& c : cases) {
    const ParsedCommand parsed = parseCommandLine(words(c.line));
    const auto* r = std::get_if<KeyRequest>(&parsed);
    ASSERT_NE(r, nullptr) << c.line;
    EXPECT_EQ(r->input, c.want.input) << c.line;
    EXPECT_EQ(r->output, c.want.output) << c.line;
    EXPECT_EQ(r->key, c.want.key) << c.line;
    EXPECT_EQ(r->keyAt, c.want.keyAt) << c.line;
    EXPECT_EQ(r->threshold, c.want.threshold) << c.line;
    EXPECT_EQ(r->mode, c.want.mode) << c.line;
    EXPECT_EQ(r->background, c.want.background) << c.line;
    EXPECT_EQ(r->extent, c.want.extent) << c.line;
    EXPECT_EQ(r->despeckle, c.want.despeckle) << c.line;
  }
}

TEST(CommandLine, FindLines) {
  struct Good {
    const char* line;
    FindRequest want;
  };
  // Without the options, threshold is 1.0 and transparent is kBlack. --screen gives LiveScreen
  // with an empty screenPath, and a leading dot in ".85" still parses.
  const Good cases[] = {
      {"find t.bmp s.bmp", {"t.bmp", ScreenSource::File, "s.bmp", 1.0, kBlack}},
      {"find t.bmp --screen", {"t.bmp", ScreenSource::LiveScreen, "", 1.0, kBlack}},
      {"find --threshold .85 --transparent FFFFFF t.bmp s.bmp",
       {"t.bmp", ScreenSource::File, "s.bmp", 0.85, kWhite}},
  };
  for (const Good& c : cases) {
    const ParsedCommand parsed = parseCommandLine(words(c.line));
    const auto* r = std::get_if<FindRequest>(&parsed);
    ASSERT_NE(r, nullptr) << c.line;
    EXPECT_EQ(r->templatePath, c.want.templatePath) << c.line;
    EXPECT_EQ(r->source, c.want.source) << c.line;
    EXPECT_EQ(r->screenPath, c.want.screenPath) << c.line;
    EXPECT_EQ(r->threshold, c.want.threshold) << c.line;
    EXPECT_EQ(r->transparent, c.want.transparent) << c.line;
  }
}

// A help flag wins even after a command word or after file names, as in "find a b -h", where the
// arguments are otherwise incomplete.
TEST(CommandLine, HelpAndVersion) {
  for (const char* line : {"--help", "-h", "help", "key --help", "find a b -h"})
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parseCommandLine(words(line)))) << line;
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(parseCommandLine(words("--version"))));
  // A file called --help after "--" is a file.
  EXPECT_TRUE(std::holds_alternative<FindRequest>(parseCommandLine(words("find -- t.bmp --help"))));
}

}  // namespace
}  // namespace qirvo
