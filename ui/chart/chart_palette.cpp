#include "chart_palette.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {
double LinearChannel(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double EncodedChannel(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The fixed colours the background has to carry, with the contrast each needs.
struct Requirement {
    QColor Colour;
    double Floor;
};
const Requirement Fixed[] = {
    {QColor(Qt::blue), TextContrastFloor},     // title
    {QColor(Qt::black), TextContrastFloor},    // labels
    {QColor(Qt::red), GraphicContrastFloor},   // the series' line
};

bool CarriesFixedColours(const QColor &background)
{
    return std::all_of(std::begin(Fixed), std::end(Fixed),
                       [&](const Requirement &r) { return ContrastRatio(background, r.Colour) >= r.Floor; });
}
}

double RelativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF())
           + 0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor &first, const QColor &second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace {
// The opaque grey that stands the given ratio darker than the background, or black when no
// grey is dark enough.
QColor GreyDarkerBy(const QColor &background, double ratio)
{
    const double luminance = (RelativeLuminance(background) + 0.05) / ratio - 0.05;
    if (luminance <= 0)
        return Qt::black;
    // rounded down, so that the 8-bit grey keeps at least the asked-for contrast
    const int level = int(std::floor(EncodedChannel(luminance) * 255));
    return QColor(level, level, level);
}
}

ChartColours ChartColoursFor(const QPalette &palette)
{
    QColor background = palette.color(QPalette::Active, QPalette::Button);
    background.setAlpha(255);
    if (!CarriesFixedColours(background))
        background = Qt::white;

    ChartColours colours;
    colours.Background = background;
    colours.Title = Qt::blue;
    colours.Labels = Qt::black;
    colours.Axis = Qt::black;
    colours.WallEdge = QColor(0x90, 0x90, 0x90);
    colours.Grid = GreyDarkerBy(background, GridContrast);
    colours.ZoomBandEdge = QColor(0x20, 0x20, 0x20);
    colours.ZoomBandFill = QColor(0x30, 0x70, 0xd0, 0x30);
    colours.UndoBandEdge = QColor(0xb0, 0x20, 0x20);
    // opaque and dark enough for a shape on the darkest background the rule above lets
    // through; the dotted pattern, not a faint colour, is what makes it read as idle
    colours.DimBandEdge = QColor(0x76, 0x76, 0x76);
    colours.HintFill = QColor(0xff, 0xff, 0xe0, 0xe0);
    colours.HintText = QColor(0x30, 0x30, 0x30);
    return colours;
}
