#pragma once

namespace qirvo {

class AppContext;

// "<<转到处理区": the source canvas takes the output canvas's size and its picture as
// background, so the next colour-key pass works on the output. The capture itself stays
// as it was.
void goToProcessingArea(AppContext& app);

// A left press on the output canvas at (x, y): paints that pixel in the background colour.
void touchUpPixel(AppContext& app, int x, int y);

// A colour chosen in the background colour picker: it becomes the output canvas's
// background colour, which wipes that canvas unless it is the colour it already has.
void applyBackgroundColour(AppContext& app);

}  // namespace qirvo
