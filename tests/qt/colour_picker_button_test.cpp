// The colour picker of the Qt backend, on Qt's offscreen platform: every choice reaches
// the core, also a choice of the colour that the picker already shows (the core applies
// each one; a picker that reported changes only would lose those).
#include "backends/qt/colour_picker_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <vector>

namespace qirvo {
namespace {

TEST(ColourPickerButton, EveryChoiceIsReportedAlsoOfTheShownColour) {
  std::vector<ColourValue> chosen;
  ColourPickerButton picker([&](ColourValue c) { chosen.push_back(c); }, nullptr);
  // The grid's swatches, black first and white eighth.
  const auto swatches = picker.findChildren<QPushButton*>();
  ASSERT_GE(swatches.size(), 8);
  swatches[7]->click();
  swatches[7]->click();
  swatches[0]->click();
  swatches[0]->click();
  EXPECT_EQ(chosen, (std::vector<ColourValue>{kWhite, kWhite, kBlack, kBlack}));
}

}  // namespace
}  // namespace qirvo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
