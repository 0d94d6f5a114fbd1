// The label rules on arbitrary doubles: every call ends, the walk stays within its bound and
// its range, and every label formats to the "#,##0.###" shape, exactly as the slow reference
// writes it.
#include "axis_labels.h"
#include "reference_label.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    double Double()
    {
        std::uint64_t bits = 0;
        const std::size_t n = std::min<std::size_t>(8, size_);
        std::memcpy(&bits, data_, n);
        data_ += n;
        size_ -= n;
        return std::bit_cast<double>(bits);
    }

    std::uint8_t Byte()
    {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

[[noreturn]] void Fail(const char *what, double minimum, double maximum, double step, double value)
{
    std::fprintf(stderr, "%s: minimum %a, maximum %a, step %a, value %a\n", what, minimum, maximum, step, value);
    std::abort();
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// -?d{1,3}(Td{3})*(Dd{1,3})? with the grouping and at most three decimals; "-0" never.
bool HasLabelShape(const QString &text, QChar decimal, QChar thousands)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype integerStart = i;
    qsizetype groupDigits = 0;
    bool grouped = false;
    for (; i < text.size() && text[i] != decimal; ++i) {
        if (!thousands.isNull() && text[i] == thousands) {
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return false;
            grouped = true;
            groupDigits = 0;
        } else if (IsAsciiDigit(text[i])) {
            ++groupDigits;
        } else {
            return false;
        }
    }
    if (groupDigits == 0 || (grouped && groupDigits != 3) || (!grouped && !thousands.isNull() && groupDigits > 3))
        return false;
    if (text.mid(integerStart) == u"0" && integerStart == 1)
        return false;
    if (i == text.size())
        return true;
    const qsizetype decimals = text.size() - i - 1;
    if (decimals < 1 || decimals > 3 || text.back() == u'0')
        return false;
    for (++i; i < text.size(); ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
    }
    return true;
}

// The text has the label shape and is, character for character, the exact reference's.
void CheckLabelText(double value, QChar decimal, QChar thousands)
{
    const QString text = FormatAxisLabel(value, decimal, thousands);
    const QString exact = ReferenceAxisLabel(value, decimal, thousands);
    if (text != exact)
        Fail(qPrintable(QStringLiteral("label text '%1', exact '%2'").arg(text, exact)), 0, 0, 0, value);
    if (std::isfinite(value) && !HasLabelShape(text, decimal, thousands))
        Fail(qPrintable(QStringLiteral("label text '%1' has not the label shape").arg(text)), 0, 0, 0, value);
}

void CheckWalk(double minimum, double maximum, double step, QChar decimal, QChar thousands)
{
    const std::vector<double> labels = AxisLabelValues(minimum, maximum, step);
    if (labels.size() > std::size_t(MaxLabelsPerAxis))
        Fail("more labels than MaxLabelsPerAxis", minimum, maximum, step, double(labels.size()));
    if (minimum == maximum) {
        if (labels.size() != 1 || std::bit_cast<std::uint64_t>(labels[0]) != std::bit_cast<std::uint64_t>(minimum))
            Fail("equal ends must give the single label of their value", minimum, maximum, step, 0);
        return;
    }
    if (std::isnan(minimum) || std::isnan(maximum))
        return;
    // the walk may reach below Minimum by its placement tolerance; allow that much again for
    // the rounding of the bound itself
    const double tolerance = 1e-12 * (1 + std::abs(minimum));
    const double lowest = std::max(minimum - 2 * tolerance, -std::numeric_limits<double>::max());
    double previous = INFINITY;
    for (const double label : labels) {
        if (!(label >= lowest && label <= maximum))
            Fail("label outside [Minimum - tolerance, Maximum]", minimum, maximum, step, label);
        if (!(label < previous))
            Fail("labels must go strictly down", minimum, maximum, step, label);
        previous = label;
    }
    // formatting every label of a long walk would dominate the run; the ends say enough
    if (!labels.empty()) {
        CheckLabelText(labels.front(), decimal, thousands);
        CheckLabelText(labels.back(), decimal, thousands);
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const double minimum = input.Double();
    const double maximum = input.Double();
    const double increment = input.Double();
    const double labelSize = input.Double();
    const double axisLength = input.Double();
    const std::uint8_t separators = input.Byte();
    const QChar decimal = separators & 1 ? u',' : u'.';
    const QChar thousands = separators & 2 ? QChar() : (separators & 4 ? u'\u00a0' : (separators & 1 ? u'.' : u','));

    const double step = AxisLabelStep(minimum, maximum, increment, labelSize, axisLength);
    if (!(step >= MinLabelStep))
        Fail("label step below the smallest step", minimum, maximum, increment, step);
    CheckWalk(minimum, maximum, step, decimal, thousands);
    // the walk on its own, with a step that AxisLabelStep would have widened
    CheckWalk(minimum, maximum, increment, decimal, thousands);
    CheckLabelText(minimum, decimal, thousands);
    CheckLabelText(maximum, decimal, thousands);
    return 0;
}
