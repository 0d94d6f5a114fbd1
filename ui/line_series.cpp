#include "line_series.h"

#include "chart_view.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// NaN compares false both ways, so it never becomes an extreme.
void Accumulate(TValueRange &range, double minimum, double maximum)
{
    if (minimum < range.Minimum)
        range.Minimum = minimum;
    if (maximum > range.Maximum)
        range.Maximum = maximum;
}

// min/max over minimums[0, count) and maximums[0, count), or over values[0, count). Four
// independent lanes: a single running min/max makes each step wait for the one before, and
// drawing a column scans up to some hundred of these. std::min(m, v) keeps m when v is NaN,
// like Accumulate.
void AccumulateRun(TValueRange &range, const double *minimums, const double *maximums, std::size_t count)
{
    double low0 = range.Minimum, low1 = low0, low2 = low0, low3 = low0;
    double high0 = range.Maximum, high1 = high0, high2 = high0, high3 = high0;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        low0 = std::min(low0, minimums[i]);
        low1 = std::min(low1, minimums[i + 1]);
        low2 = std::min(low2, minimums[i + 2]);
        low3 = std::min(low3, minimums[i + 3]);
        high0 = std::max(high0, maximums[i]);
        high1 = std::max(high1, maximums[i + 1]);
        high2 = std::max(high2, maximums[i + 2]);
        high3 = std::max(high3, maximums[i + 3]);
    }
    for (; i < count; ++i) {
        low0 = std::min(low0, minimums[i]);
        high0 = std::max(high0, maximums[i]);
    }
    range.Minimum = std::min(std::min(low0, low1), std::min(low2, low3));
    range.Maximum = std::max(std::max(high0, high1), std::max(high2, high3));
}

void AccumulateRun(TValueRange &range, const double *values, std::size_t count)
{
    double low0 = range.Minimum, low1 = low0, low2 = low0, low3 = low0;
    double high0 = range.Maximum, high1 = high0, high2 = high0, high3 = high0;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const double v0 = values[i], v1 = values[i + 1], v2 = values[i + 2], v3 = values[i + 3];
        low0 = std::min(low0, v0);
        low1 = std::min(low1, v1);
        low2 = std::min(low2, v2);
        low3 = std::min(low3, v3);
        high0 = std::max(high0, v0);
        high1 = std::max(high1, v1);
        high2 = std::max(high2, v2);
        high3 = std::max(high3, v3);
    }
    for (; i < count; ++i) {
        low0 = std::min(low0, values[i]);
        high0 = std::max(high0, values[i]);
    }
    range.Minimum = std::min(std::min(low0, low1), std::min(low2, low3));
    range.Maximum = std::max(std::max(high0, high1), std::max(high2, high3));
}

template <typename T>
void InsertAt(std::vector<T> &values, std::size_t position, const T &value)
{
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(position), value);
}

} // namespace

TLineSeries::TLineSeries(TChart *chart) : QObject(chart), chart_(chart) { chart_->series_.append(this); }

TLineSeries::~TLineSeries() { chart_->series_.removeOne(this); }

void TLineSeries::Clear()
{
    // swap, not clear(): a series of millions of points must give its memory back
    std::vector<double>().swap(x_);
    std::vector<double>().swap(y_);
    std::vector<double>().swap(blockFirstX_);
    std::vector<double>().swap(blockMin_);
    std::vector<double>().swap(blockMax_);
    std::vector<double>().swap(groupMin_);
    std::vector<double>().swap(groupMax_);
    std::vector<QString>().swap(labels_);
    std::vector<QRgb>().swap(colours_);
    chart_->ScheduleRepaint();
}

void TLineSeries::Reserve(std::int64_t count)
{
    const auto points = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, INT_MAX));
    const std::size_t blocks = (points + BlockSize - 1) / BlockSize;
    const std::size_t groups = (blocks + BlocksPerGroup - 1) / BlocksPerGroup;
    x_.reserve(points);
    y_.reserve(points);
    blockFirstX_.reserve(blocks);
    blockMin_.reserve(blocks);
    blockMax_.reserve(blocks);
    groupMin_.reserve(groups);
    groupMax_.reserve(groups);
}

void TLineSeries::AddPoint(double x, double y, const QString &label, QRgb colour)
{
    if (!label.isEmpty() && labels_.empty())
        labels_.resize(x_.size());
    if (colour != SeriesColourMarker && colours_.empty())
        colours_.resize(x_.size(), SeriesColourMarker);

    // the common case: points arrive in ascending x
    if (x_.empty() || !(x < x_.back())) {
        x_.push_back(x);
        y_.push_back(y);
        if (!labels_.empty())
            labels_.push_back(label);
        if (!colours_.empty())
            colours_.push_back(colour);
        AppendToIndex(x, y);
    } else {
        const std::size_t position = std::upper_bound(x_.begin(), x_.end(), x) - x_.begin();
        InsertAt(x_, position, x);
        InsertAt(y_, position, y);
        if (!labels_.empty())
            InsertAt(labels_, position, label);
        if (!colours_.empty())
            InsertAt(colours_, position, colour);
        RebuildIndexFrom(position);
    }
    chart_->ScheduleRepaint();
}

void TLineSeries::AppendToIndex(double x, double y)
{
    const std::size_t index = y_.size() - 1;
    if (index % BlockSize == 0) {
        blockFirstX_.push_back(x);
        blockMin_.push_back(Infinity);
        blockMax_.push_back(-Infinity);
    }
    if (index % (BlockSize * BlocksPerGroup) == 0) {
        groupMin_.push_back(Infinity);
        groupMax_.push_back(-Infinity);
    }
    if (y < blockMin_.back())
        blockMin_.back() = y;
    if (y > blockMax_.back())
        blockMax_.back() = y;
    if (y < groupMin_.back())
        groupMin_.back() = y;
    if (y > groupMax_.back())
        groupMax_.back() = y;
}

void TLineSeries::RebuildIndexFrom(std::size_t index)
{
    const std::size_t firstBlock = index / BlockSize;
    const std::size_t blocks = (y_.size() + BlockSize - 1) / BlockSize;
    blockFirstX_.resize(blocks);
    blockMin_.resize(blocks);
    blockMax_.resize(blocks);
    for (std::size_t block = firstBlock; block < blocks; ++block) {
        blockFirstX_[block] = x_[block * BlockSize];
        TValueRange range{Infinity, -Infinity};
        const std::size_t end = std::min(y_.size(), (block + 1) * BlockSize);
        for (std::size_t i = block * BlockSize; i < end; ++i)
            Accumulate(range, y_[i], y_[i]);
        blockMin_[block] = range.Minimum;
        blockMax_[block] = range.Maximum;
    }

    const std::size_t firstGroup = firstBlock / BlocksPerGroup;
    const std::size_t groups = (blocks + BlocksPerGroup - 1) / BlocksPerGroup;
    groupMin_.resize(groups);
    groupMax_.resize(groups);
    for (std::size_t group = firstGroup; group < groups; ++group) {
        TValueRange range{Infinity, -Infinity};
        const std::size_t end = std::min(blocks, (group + 1) * BlocksPerGroup);
        for (std::size_t block = group * BlocksPerGroup; block < end; ++block)
            Accumulate(range, blockMin_[block], blockMax_[block]);
        groupMin_[group] = range.Minimum;
        groupMax_[group] = range.Maximum;
    }
}

int TLineSeries::Count() const { return static_cast<int>(x_.size()); }
double TLineSeries::X(int index) const { return x_[static_cast<std::size_t>(index)]; }
double TLineSeries::Y(int index) const { return y_[static_cast<std::size_t>(index)]; }

QString TLineSeries::Label(int index) const
{
    return labels_.empty() ? QString() : labels_[static_cast<std::size_t>(index)];
}

QRgb TLineSeries::Colour(int index) const
{
    return colours_.empty() ? SeriesColourMarker : colours_[static_cast<std::size_t>(index)];
}

TValueRange TLineSeries::YRange(int first, int last) const
{
    TValueRange range{Infinity, -Infinity};
    auto low = static_cast<std::size_t>(std::clamp(first, 0, Count()));
    auto high = static_cast<std::size_t>(std::clamp(last, 0, Count()));

    // Point by point up to the first whole block and from the last one, block by block up to
    // the first whole group and from the last one, and whole groups in between.
    if (low >= high)
        return range;
    const std::size_t lowBlock = (low + BlockSize - 1) / BlockSize;
    const std::size_t highBlock = high / BlockSize;
    if (lowBlock >= highBlock) {
        AccumulateRun(range, y_.data() + low, high - low);
        return range;
    }
    AccumulateRun(range, y_.data() + low, lowBlock * BlockSize - low);
    AccumulateRun(range, y_.data() + highBlock * BlockSize, high - highBlock * BlockSize);
    const std::size_t lowGroup = (lowBlock + BlocksPerGroup - 1) / BlocksPerGroup;
    const std::size_t highGroup = highBlock / BlocksPerGroup;
    if (lowGroup >= highGroup) {
        AccumulateRun(range, blockMin_.data() + lowBlock, blockMax_.data() + lowBlock, highBlock - lowBlock);
        return range;
    }
    const std::size_t groupStart = lowGroup * BlocksPerGroup;
    const std::size_t groupEnd = highGroup * BlocksPerGroup;
    AccumulateRun(range, blockMin_.data() + lowBlock, blockMax_.data() + lowBlock, groupStart - lowBlock);
    AccumulateRun(range, blockMin_.data() + groupEnd, blockMax_.data() + groupEnd, highBlock - groupEnd);
    AccumulateRun(range, groupMin_.data() + lowGroup, groupMax_.data() + lowGroup, highGroup - lowGroup);
    return range;
}

int TLineSeries::LowerBound(double value, int first, int last) const
{
    const auto low = static_cast<std::size_t>(std::clamp(first, 0, Count()));
    const auto high = static_cast<std::size_t>(std::clamp(last, 0, Count()));
    if (low >= high || !(x_[low] < value))
        return static_cast<int>(std::min(low, high));

    // Blocks below and above: the first x of block `below` is under value (it is at most
    // x_[low]), that of block `above` is not, or `above` is past the last block in range.
    const std::size_t lastBlock = (high - 1) / BlockSize;
    std::size_t below = low / BlockSize;
    std::size_t above = lastBlock + 1;
    for (std::size_t step = 1; below + step <= lastBlock; step *= 2) {
        if (!(blockFirstX_[below + step] < value)) {
            above = below + step;
            break;
        }
        below += step;
    }
    while (above - below > 1) {
        const std::size_t middle = below + (above - below) / 2;
        (blockFirstX_[middle] < value ? below : above) = middle;
    }

    const auto begin = x_.begin() + static_cast<std::ptrdiff_t>(std::max(low, below * BlockSize));
    const auto end = x_.begin() + static_cast<std::ptrdiff_t>(std::min(high, above * BlockSize));
    return static_cast<int>(std::lower_bound(begin, end, value) - x_.begin());
}

TValueRange TLineSeries::XExtent() const
{
    if (x_.empty())
        return {Infinity, -Infinity};
    return {x_.front(), x_.back()};
}

void TLineSeries::SetSeriesColor(QRgb colour)
{
    if (colour == seriesColor_)
        return;
    seriesColor_ = colour;
    chart_->ScheduleRepaint();
}
