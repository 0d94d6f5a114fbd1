#pragma once
// The chart's colours: which background it paints behind its clear wall, and what it draws
// on it, chosen so that the fixed colours of its texts and its line stay readable.

#include <QColor>

class QPalette;

// Contrast floors for text and for lines and shapes that must be seen.
inline constexpr double TextContrastFloor = 4.5;
inline constexpr double GraphicContrastFloor = 3.0;
// How far the grid stands off the background: seen, yet quieter than any line the user reads.
inline constexpr double GridContrast = 1.4;

// Relative luminance of an opaque sRGB colour, 0 (black) … 1 (white); alpha is not looked at.
double RelativeLuminance(const QColor &colour);

// Contrast ratio of two opaque colours, 1 … 21, the same whichever is given first.
double ContrastRatio(const QColor &first, const QColor &second);

struct ChartColours {
    QColor Background;     // the whole control; the wall is clear, so the plot shows it too
    QColor Title;
    QColor Labels;
    QColor Axis;
    QColor WallEdge;
    QColor Grid;
    QColor ZoomBandEdge;
    QColor ZoomBandFill;
    QColor UndoBandEdge;
    QColor DimBandEdge;    // a drag that will do nothing on release
    QColor HintFill;
    QColor HintText;

    bool operator==(const ChartColours &) const = default;
};

// The title is blue, the labels black and the line red whatever the desktop's colours. The
// chart takes the palette's button face as its background, like the window around it, when
// those stay readable on it, and white otherwise (a dark palette, a mid grey).
ChartColours ChartColoursFor(const QPalette &palette);
