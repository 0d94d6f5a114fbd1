#include "line_series.h"

#include "chart_view.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// min/max over runs of minimums and maximums (the same array for plain points). Drawing a
// column scans up to some hundred of these, so they run in independent lanes (a single
// running min/max makes each step wait for the one before), two to a register where SSE2 is
// there, and the lanes meet once at the end. Like Accumulate, a NaN is skipped: std::min(m, v)
// and _mm_min_pd(v, m) keep m.
class Extremes {
public:
    void AddRun(const double *minimums, const double *maximums, std::size_t count)
    {
        std::size_t i = 0;
#if defined(__SSE2__)
        for (const std::size_t whole = count - count % 4; i < whole; i += 4) {
            low0_ = _mm_min_pd(_mm_loadu_pd(minimums + i), low0_);
            low1_ = _mm_min_pd(_mm_loadu_pd(minimums + i + 2), low1_);
            high0_ = _mm_max_pd(_mm_loadu_pd(maximums + i), high0_);
            high1_ = _mm_max_pd(_mm_loadu_pd(maximums + i + 2), high1_);
        }
#endif
        for (; i < count; ++i) {
            low_ = std::min(low_, minimums[i]);
            high_ = std::max(high_, maximums[i]);
        }
    }

    TValueRange Result() const
    {
        double low = low_;
        double high = high_;
#if defined(__SSE2__)
        const __m128d lows = _mm_min_pd(low0_, low1_);
        const __m128d highs = _mm_max_pd(high0_, high1_);
        low = std::min(low, std::min(_mm_cvtsd_f64(lows), _mm_cvtsd_f64(_mm_unpackhi_pd(lows, lows))));
        high = std::max(high, std::max(_mm_cvtsd_f64(highs), _mm_cvtsd_f64(_mm_unpackhi_pd(highs, highs))));
#endif
        return {low, high};
    }

private:
    double low_ = Infinity;
    double high_ = -Infinity;
#if defined(__SSE2__)
    __m128d low0_ = _mm_set1_pd(Infinity), low1_ = low0_;
    __m128d high0_ = _mm_set1_pd(-Infinity), high1_ = high0_;
#endif
};

template <typename T>
void InsertAt(std::vector<T> &values, std::size_t position, const T &value)
{
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(position), value);
}

void InsertAt(TBulkArray &values, std::size_t position, double value) { values.insert(position, value); }

} // namespace

TLineSeries::TLineSeries(TChart *chart)
    : QObject(chart), chart_(chart), chartRepaintPending_(&chart->repaintPending_)
{
    chart_->series_.append(this);
}

TLineSeries::~TLineSeries() { chart_->series_.removeOne(this); }

void TLineSeries::Clear()
{
    // The point arrays' memory stays on as a spare until the event loop turns again: a build
    // that empties the series and refills it at once reuses it, already faulted in, rather than
    // have the kernel clear it afresh. An emptied series then gives it back.
    ReleaseSpare();
    x_.clear();
    y_.clear();
    x_.swap(spareX_);
    y_.swap(spareY_);
    if (spareX_.capacity() > 0 && !spareReleaseQueued_) {
        spareReleaseQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { ReleaseSpare(); }, Qt::QueuedConnection);
    }
    ClearIndexAndExtras();
}

void TLineSeries::ReleaseAll()
{
    ReleaseSpare();
    x_.release();
    y_.release();
    ClearIndexAndExtras();
}

void TLineSeries::ReleaseSpare()
{
    spareReleaseQueued_ = false;
    spareX_.release();
    spareY_.release();
}

void TLineSeries::ClearIndexAndExtras()
{
    // swap, not clear(): a series of millions of points must give its memory back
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
    const std::size_t blocks = points / BlockSize;
    const std::size_t groups = blocks / BlocksPerGroup;
    // The spare of the last Clear() serves when it fits without holding much more than asked.
    const std::size_t spare = spareX_.capacity();
    if (x_.capacity() == 0 && spare >= points && spare - points <= points / 8 + SpareSlackPoints) {
        x_.swap(spareX_);
        y_.swap(spareY_);
    }
    ReleaseSpare();
    try {
        x_.reserve(points);
        y_.reserve(points);
        blockFirstX_.reserve(blocks);
        blockMin_.reserve(blocks);
        blockMax_.reserve(blocks);
        groupMin_.reserve(groups);
        groupMax_.reserve(groups);
    } catch (const std::bad_alloc &) {
        // A build that cannot have its room leaves no curve rather than a part of one.
        ReleaseAll();
        throw;
    }
}

void TLineSeries::AddPointSlow(double x, double y, const QString &label, QRgb colour)
{
    try {
        AddPointUnguarded(x, y, label, colour);
    } catch (const std::bad_alloc &) {
        // The arrays may disagree in length now; an empty series is the only sound state left.
        ReleaseAll();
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
        if (y_.size() % BlockSize == 0)
            SealBlocks();
    } else {
        const std::size_t position = std::upper_bound(x_.begin(), x_.end(), x) - x_.begin();
        InsertAt(x_, position, x);
        InsertAt(y_, position, y);
        if (!labels_.empty())
            InsertAt(labels_, position, label);
        if (!colours_.empty())
            InsertAt(colours_, position, colour);
        // Every whole block from the insertion on has shifted. They are indexed again when next
        // asked for, not now: points arriving in descending order each land in front.
        const std::size_t firstBlock = std::min(blockMin_.size(), position / BlockSize);
        blockFirstX_.resize(firstBlock);
        blockMin_.resize(firstBlock);
        blockMax_.resize(firstBlock);
        groupMin_.resize(std::min(groupMin_.size(), firstBlock / BlocksPerGroup));
        groupMax_.resize(groupMin_.size());
    }
    NotifyChanged();
}

void TLineSeries::SealBlocksGuarded()
{
    try {
        SealBlocks();
    } catch (const std::bad_alloc &) {
        ReleaseAll();
        throw;
    }
}

void TLineSeries::SealBlocks() const
{
    for (std::size_t block = blockMin_.size(); (block + 1) * BlockSize <= y_.size(); ++block) {
        const double *const y = y_.data() + block * BlockSize;
        Extremes extremes;
        extremes.AddRun(y, y, BlockSize);
        const TValueRange range = extremes.Result();
        blockFirstX_.push_back(x_[block * BlockSize]);
        blockMin_.push_back(range.Minimum);
        blockMax_.push_back(range.Maximum);
    }
    for (std::size_t group = groupMin_.size(); (group + 1) * BlocksPerGroup <= blockMin_.size(); ++group) {
        Extremes extremes;
        extremes.AddRun(blockMin_.data() + group * BlocksPerGroup, blockMax_.data() + group * BlocksPerGroup,
                        BlocksPerGroup);
        const TValueRange range = extremes.Result();
        groupMin_.push_back(range.Minimum);
        groupMax_.push_back(range.Maximum);
    }
}

void TLineSeries::NotifyChanged() { chart_->ScheduleRepaint(); }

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
    SealBlocks();
    auto low = static_cast<std::size_t>(std::clamp(first, 0, Count()));
    auto high = static_cast<std::size_t>(std::clamp(last, 0, Count()));

    // Point by point up to the first whole block and from the last one, block by block up to
    // the first whole group and from the last one, and whole groups in between.
    Extremes extremes;
    const std::size_t lowBlock = (low + BlockSize - 1) / BlockSize;
    const std::size_t highBlock = high / BlockSize;
    if (low >= high)
        return extremes.Result();
    if (lowBlock >= highBlock) {
        extremes.AddRun(y_.data() + low, y_.data() + low, high - low);
    } else {
        extremes.AddRun(y_.data() + low, y_.data() + low, lowBlock * BlockSize - low);
        extremes.AddRun(y_.data() + highBlock * BlockSize, y_.data() + highBlock * BlockSize,
                        high - highBlock * BlockSize);
        const std::size_t lowGroup = (lowBlock + BlocksPerGroup - 1) / BlocksPerGroup;
        const std::size_t highGroup = highBlock / BlocksPerGroup;
        if (lowGroup >= highGroup) {
            extremes.AddRun(blockMin_.data() + lowBlock, blockMax_.data() + lowBlock, highBlock - lowBlock);
        } else {
            const std::size_t groupStart = lowGroup * BlocksPerGroup;
            const std::size_t groupEnd = highGroup * BlocksPerGroup;
            extremes.AddRun(blockMin_.data() + lowBlock, blockMax_.data() + lowBlock, groupStart - lowBlock);
            extremes.AddRun(blockMin_.data() + groupEnd, blockMax_.data() + groupEnd, highBlock - groupEnd);
            extremes.AddRun(groupMin_.data() + lowGroup, groupMax_.data() + lowGroup, highGroup - lowGroup);
        }
    }
    return extremes.Result();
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
    // the last, partly filled block has no index entry yet: its first point stands in for it
    const auto firstX = [this](std::size_t block) {
        return block < blockFirstX_.size() ? blockFirstX_[block] : x_[block * BlockSize];
    };
    std::size_t below = low / BlockSize;
    std::size_t above = lastBlock + 1;
    for (std::size_t step = 1; below + step <= lastBlock; step *= 2) {
        if (!(firstX(below + step) < value)) {
            above = below + step;
            break;
        }
        below += step;
    }
    while (above - below > 1) {
        const std::size_t middle = below + (above - below) / 2;
        (firstX(middle) < value ? below : above) = middle;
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
