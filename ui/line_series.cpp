/*
 * Keeps a chart line's points in ascending x and finds the span of y over an index range without
 * reading each point. A new point goes to the end or to its sorted place, then a two-level index
 * of minima and maxima is brought up to date: blocks of points, then groups of blocks. YRange
 * reads that index for whole blocks, so SealBlocks must run after points change and before the
 * next query. When memory runs out while storage grows, the series is emptied and the exception
 * passes on to the caller.
 */
#include "line_series.h"

#include "chart_view.h"

#include <algorithm>
#include <new>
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

template <typename T>
void InsertAt(std::vector<T> &values, std::size_t position, const T &value)
{
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(position), value);
}

void InsertAt(TBulkArray &values, std::size_t position, double value) { values.insert(position, value); }

} // namespace

// The chart is the QObject parent and so deletes the series with itself. The series also holds a
// pointer to the chart's pending flag, which is valid only while the chart lives.
TLineSeries::TLineSeries(TChart *chart)
    : QObject(chart), chart_(chart), chartRepaintPending_(&chart->repaintPending_)
{
    chart_->series_.append(this);
}

TLineSeries::~TLineSeries() { chart_->series_.removeOne(this); }

// Also the recovery step of the bad_alloc handlers: swapping with empty vectors allocates nothing.
// The series colour is kept.
void TLineSeries::Clear()
{
    // swap, not clear(): a series of millions of points must give its memory back
    x_.release();
    y_.release();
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
    // Count() returns int, so room is capped at INT_MAX points; a negative count asks for none.
    const auto points = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, INT_MAX));
    // Rounded down, because a partial block or group never gets an index entry.
    const std::size_t blocks = points / BlockSize;
    const std::size_t groups = blocks / BlocksPerGroup;
    try {
        x_.reserve(points);
        y_.reserve(points);
        blockMin_.reserve(blocks);
        blockMax_.reserve(blocks);
        groupMin_.reserve(groups);
        groupMax_.reserve(groups);
    } catch (const std::bad_alloc &) {
        // A build that cannot have its room leaves no curve rather than a part of one.
        Clear();
        throw;
    }
}

void TLineSeries::AddPointSlow(double x, double y, const QString &label, QRgb colour)
{
    try {
        AddPointUnguarded(x, y, label, colour);
    } catch (const std::bad_alloc &) {
        // The arrays may disagree in length now; an empty series is the only sound state left.
        Clear();
        throw;
    }
}

void TLineSeries::AddPointUnguarded(double x, double y, const QString &label, QRgb colour)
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
        // Appending leaves sealed blocks valid, so the index needs work only when this point
        // completes a block.
        if (y_.size() % BlockSize == 0)
            SealBlocks();
    } else {
        // upper_bound places a point after those of equal x, so duplicates keep their order of
        // arrival.
        const std::size_t position = std::upper_bound(x_.begin(), x_.end(), x) - x_.begin();
        InsertAt(x_, position, x);
        InsertAt(y_, position, y);
        if (!labels_.empty())
            InsertAt(labels_, position, label);
        if (!colours_.empty())
            InsertAt(colours_, position, colour);
        // every whole block from the insertion on has shifted
        const std::size_t firstBlock = position / BlockSize;
        // Entries before the insertion's block still hold: a position in block 2 keeps entries 0
        // and 1. The min stops resize from growing the index with zeros.
        blockMin_.resize(std::min(blockMin_.size(), firstBlock));
        blockMax_.resize(blockMin_.size());
        groupMin_.resize(std::min(groupMin_.size(), firstBlock / BlocksPerGroup));
        groupMax_.resize(groupMin_.size());
        SealBlocks();
    }
    NotifyChanged();
}

// A failure midway can leave the minimum and maximum arrays of different lengths, so the points
// are dropped along with the index.
void TLineSeries::SealBlocksGuarded()
{
    try {
        SealBlocks();
    } catch (const std::bad_alloc &) {
        Clear();
        throw;
    }
}

// Resumes after the last sealed entry, so a call with no new whole block changes nothing. To have
// a block recomputed, cut its entry off first.
void TLineSeries::SealBlocks()
{
    // Only whole blocks and whole groups are indexed: YRange reads a partial one point by point.
    for (std::size_t block = blockMin_.size(); (block + 1) * BlockSize <= y_.size(); ++block) {
        // Four lanes without branches: a NaN compares false and leaves a lane as it was.
        const double *const y = y_.data() + block * BlockSize;
        // A block holding only NaN keeps these inverted infinities, which change nothing when
        // merged into another range.
        double low[4] = {Infinity, Infinity, Infinity, Infinity};
        double high[4] = {-Infinity, -Infinity, -Infinity, -Infinity};
        // BlockSize must be a multiple of four, or the last step would read beyond the block.
        for (int i = 0; i < BlockSize; i += 4) {
            for (int lane = 0; lane < 4; ++lane) {
                const double value = y[i + lane];
                low[lane] = value < low[lane] ? value : low[lane];
                high[lane] = value > high[lane] ? value : high[lane];
            }
        }
        TValueRange range{Infinity, -Infinity};
        for (int lane = 0; lane < 4; ++lane)
            Accumulate(range, low[lane], high[lane]);
        blockMin_.push_back(range.Minimum);
        blockMax_.push_back(range.Maximum);
    }
    // Groups are built from block entries, so this loop has to follow the one above.
    for (std::size_t group = groupMin_.size(); (group + 1) * BlocksPerGroup <= blockMin_.size(); ++group) {
        TValueRange range{Infinity, -Infinity};
        for (std::size_t block = group * BlocksPerGroup; block < (group + 1) * BlocksPerGroup; ++block)
            Accumulate(range, blockMin_[block], blockMax_[block]);
        groupMin_.push_back(range.Minimum);
        groupMax_.push_back(range.Maximum);
    }
}

void TLineSeries::NotifyChanged() { chart_->ScheduleRepaint(); }

int TLineSeries::Count() const { return static_cast<int>(x_.size()); }
// The index is not checked here; callers keep it within [0, Count()).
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

// Covers [first, last), clamped to the points present; an empty or reversed range gives Minimum
// above Maximum. With blocks of 4 points and groups of 2 blocks, YRange(3, 21) would read points 3
// and 20, blocks 1 and 4, then group 1 for points 8 to 15.
TValueRange TLineSeries::YRange(int first, int last) const
{
    TValueRange range{Infinity, -Infinity};
    auto low = static_cast<std::size_t>(std::clamp(first, 0, Count()));
    auto high = static_cast<std::size_t>(std::clamp(last, 0, Count()));

    // the partial blocks at both ends point by point, then whole blocks up to whole groups
    for (; low < high && low % BlockSize != 0; ++low)
        Accumulate(range, y_[low], y_[low]);
    for (; high > low && high % BlockSize != 0; --high)
        Accumulate(range, y_[high - 1], y_[high - 1]);
    // If the range ended inside one block, low has met high, both quotients are equal and the
    // loops below do nothing.
    std::size_t lowBlock = low / BlockSize;
    std::size_t highBlock = high / BlockSize;
    for (; lowBlock < highBlock && lowBlock % BlocksPerGroup != 0; ++lowBlock)
        Accumulate(range, blockMin_[lowBlock], blockMax_[lowBlock]);
    for (; highBlock > lowBlock && highBlock % BlocksPerGroup != 0; --highBlock)
        Accumulate(range, blockMin_[highBlock - 1], blockMax_[highBlock - 1]);
    for (std::size_t group = lowBlock / BlocksPerGroup; group < highBlock / BlocksPerGroup; ++group)
        Accumulate(range, groupMin_[group], groupMax_[group]);
    return range;
}

TValueRange TLineSeries::XExtent() const
{
    // Inverted like an empty YRange, so a caller can recognise it by Minimum above Maximum.
    if (x_.empty())
        return {Infinity, -Infinity};
    // Ascending order makes the end points the extremes, with no search.
    return {x_.front(), x_.back()};
}

void TLineSeries::SetSeriesColor(QRgb colour)
{
    if (colour == seriesColor_)
        return;
    seriesColor_ = colour;
    chart_->ScheduleRepaint();
}
