// The series' store: appends, insertions in order, the block index and its range queries.
#include "line_series.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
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

    TRange Result() const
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

// min/max of one block of the index, NaN skipped as in Extremes. Each block of a build passes
// here once, so it runs in twice Extremes' lanes: eight chains of a sixteenth of the block each
// rather than four of an eighth.
TRange BlockExtremes(const double *values)
{
    static_assert(TLineSeries::BlockSize % 8 == 0);
#if defined(__SSE2__)
    __m128d low[4];
    __m128d high[4];
    for (int lane = 0; lane < 4; ++lane) {
        low[lane] = _mm_set1_pd(Infinity);
        high[lane] = _mm_set1_pd(-Infinity);
    }
    for (int i = 0; i < TLineSeries::BlockSize; i += 8) {
        for (int lane = 0; lane < 4; ++lane) {
            const __m128d v = _mm_loadu_pd(values + i + 2 * lane);
            low[lane] = _mm_min_pd(v, low[lane]);
            high[lane] = _mm_max_pd(v, high[lane]);
        }
    }
    const __m128d lows = _mm_min_pd(_mm_min_pd(low[0], low[1]), _mm_min_pd(low[2], low[3]));
    const __m128d highs = _mm_max_pd(_mm_max_pd(high[0], high[1]), _mm_max_pd(high[2], high[3]));
    return {std::min(_mm_cvtsd_f64(lows), _mm_cvtsd_f64(_mm_unpackhi_pd(lows, lows))),
            std::max(_mm_cvtsd_f64(highs), _mm_cvtsd_f64(_mm_unpackhi_pd(highs, highs)))};
#else
    Extremes extremes;
    extremes.AddRun(values, values, TLineSeries::BlockSize);
    return extremes.Result();
#endif
}

} // namespace

TLineSeries::TLineSeries(QObject *parent) : QObject(parent) {}

void TLineSeries::Clear()
{
    // The arrays keep their memory until the event loop turns: a build that empties the series
    // and refills it at once writes into memory already faulted in, rather than have the kernel
    // clear it afresh. A series still empty then gives it back.
    ++pointChanges_;
    x_.clear();
    y_.clear();
    front_ = 0;
    roomGiven_ = 0;
    // the index too: its few megabytes would be mapped and cleared afresh as well
    for (std::vector<double> *index : {&blockFirstX_, &blockMin_, &blockMax_, &groupMin_, &groupMax_})
        index->clear();
    for (std::vector<TRange> &level : quadSpans_)
        level.clear();
    if (x_.capacity() > 0 && !releaseQueued_) {
        releaseQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                releaseQueued_ = false;
                if (Count() == 0)
                    ReleaseAll();
            },
            Qt::QueuedConnection);
    }
    emit Changed();
}

void TLineSeries::ReleaseAll()
{
    // swap, not clear(): a series of millions of points must give its memory back
    ++pointChanges_;
    PointArray().swap(x_);
    PointArray().swap(y_);
    front_ = 0;
    roomGiven_ = 0;
    ReleaseIndex();
}

void TLineSeries::ReleaseIndex()
{
    std::vector<double>().swap(blockFirstX_);
    std::vector<double>().swap(blockMin_);
    std::vector<double>().swap(blockMax_);
    std::vector<double>().swap(groupMin_);
    std::vector<double>().swap(groupMax_);
    std::vector<std::vector<TRange>>().swap(quadSpans_);
}

void TLineSeries::Reserve(std::int64_t count)
{
    const auto points = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, INT_MAX));
    const std::size_t blocks = points / BlockSize;
    const std::size_t groups = blocks / BlocksPerGroup;
    // What an emptied series kept serves when it is not much larger than asked for; otherwise
    // it goes before the new room comes, so the two are never held at once.
    const std::size_t kept = x_.capacity();
    if (Count() == 0 && (kept < points || kept - points > points / 8 + KeptSlackPoints))
        ReleaseAll();
    try {
        x_.reserve(front_ + points);
        y_.reserve(front_ + points);
        blockFirstX_.reserve(blocks);
        blockMin_.reserve(blocks);
        blockMax_.reserve(blocks);
        groupMin_.reserve(groups);
        groupMax_.reserve(groups);
        ReserveQuadSpans(groups / GroupsPerQuad);
    } catch (const std::bad_alloc &) {
        // A build that cannot have its room leaves no curve rather than a part of one.
        ReleaseAll();
        emit Changed();
        throw;
    }
}

bool TLineSeries::GoesOnInOrder(std::size_t position, const double *xs, std::size_t count) const
{
    // The test AddPoint makes, that x is not below the point before it, over the whole block at
    // once, with no early exit: a block of a walk always passes, so stopping early would only
    // add a branch to every step.
    if (count == 0)
        return true;
    bool below = position > front_ && xs[0] < x_[position - 1];
    std::size_t i = 1;
#if defined(__SSE2__)
    // four lanes of results, so that no step waits on the one before
    __m128d below0 = _mm_setzero_pd(), below1 = below0, below2 = below0, below3 = below0;
    for (; i + 8 <= count; i += 8) {
        below0 = _mm_or_pd(below0, _mm_cmplt_pd(_mm_loadu_pd(xs + i), _mm_loadu_pd(xs + i - 1)));
        below1 = _mm_or_pd(below1, _mm_cmplt_pd(_mm_loadu_pd(xs + i + 2), _mm_loadu_pd(xs + i + 1)));
        below2 = _mm_or_pd(below2, _mm_cmplt_pd(_mm_loadu_pd(xs + i + 4), _mm_loadu_pd(xs + i + 3)));
        below3 = _mm_or_pd(below3, _mm_cmplt_pd(_mm_loadu_pd(xs + i + 6), _mm_loadu_pd(xs + i + 5)));
    }
    below |= _mm_movemask_pd(_mm_or_pd(_mm_or_pd(below0, below1), _mm_or_pd(below2, below3))) != 0;
#endif
    for (; i < count; ++i)
        below |= xs[i] < xs[i - 1];
    return !below;
}

bool TLineSeries::HasRoomFor(std::size_t count) const
{
    return count <= x_.capacity() - x_.size() && count <= y_.capacity() - y_.size();
}

TLineSeries::TPointRoom TLineSeries::AppendRoom(std::size_t count)
{
    if (count == 0 || roomGiven_ != 0 || !HasRoomFor(count))
        return {};
    // Within the capacity neither resize allocates, and neither writes (see the allocator).
    ++pointChanges_;
    x_.resize(x_.size() + count);
    y_.resize(y_.size() + count);
    roomGiven_ = count;
    return {x_.data() + (x_.size() - count), y_.data() + (y_.size() - count)};
}

bool TLineSeries::AppendRoomCompleted(std::size_t count)
{
    const std::size_t start = x_.size() - roomGiven_;
    roomGiven_ = 0;
    // the room not used goes
    x_.resize(start + count);
    y_.resize(start + count);
    if (GoesOnInOrder(start, x_.data() + start, count))
        return true;
    // Out of order: taken out again, and put in point by point. A walk with a negative step
    // comes this way, each point then going in front.
    try {
        const std::vector<double> xs(x_.begin() + std::ptrdiff_t(start), x_.end());
        const std::vector<double> ys(y_.begin() + std::ptrdiff_t(start), y_.end());
        x_.resize(start);
        y_.resize(start);
        AddPointsOneByOne(xs.data(), ys.data(), count);
    } catch (const std::bad_alloc &) {
        ReleaseAll();
        emit Changed();
        throw;
    }
    return false;
}

void TLineSeries::AddPointsOneByOne(const double *xs, const double *ys, std::size_t count)
{
    try {
        for (std::size_t i = 0; i < count; ++i)
            AddPointUnguarded(xs[i], ys[i]);
    } catch (const std::bad_alloc &) {
        ReleaseAll();
        emit Changed();
        throw;
    }
    // one change, told once
    emit Changed();
}

void TLineSeries::AppendBlock(const double *xs, const double *ys, std::size_t count)
{
    ++pointChanges_;
    if (roomGiven_ != 0) {
        // the block AppendRoom made room for, its values now written there
        Q_ASSERT(count <= roomGiven_ && xs == x_.data() + (x_.size() - roomGiven_)
                 && ys == y_.data() + (y_.size() - roomGiven_));
        if (!AppendRoomCompleted(count))
            return;
    } else if (count == 0) {
        return;
    } else if (HasRoomFor(count) && GoesOnInOrder(x_.size(), xs, count)) {
        x_.resize(x_.size() + count);
        y_.resize(y_.size() + count);
        std::memcpy(x_.data() + (x_.size() - count), xs, count * sizeof(double));
        std::memcpy(y_.data() + (y_.size() - count), ys, count * sizeof(double));
    } else {
        AddPointsOneByOne(xs, ys, count);
        return;
    }
    // The whole blocks of the index it completes, while their y are still in the cache.
    SealBlocksGuarded();
    emit Changed();
}

void TLineSeries::AddPointSlow(double x, double y)
{
    try {
        AddPointUnguarded(x, y);
    } catch (const std::bad_alloc &) {
        // The arrays may disagree in length now; an empty series is the only sound state left.
        ReleaseAll();
        emit Changed();
        throw;
    }
    emit Changed();
}

void TLineSeries::AddPointUnguarded(double x, double y)
{
    ++pointChanges_;
    const auto count = static_cast<std::size_t>(Count());
    if (count == 0 || !(x < x_.back())) {
        // in order, past the reserved room
        x_.push_back(x);
        y_.push_back(y);
        if (count % BlockSize == BlockSize - 1)
            SealBlocks();
    } else if (x < x_[front_]) {
        // before every point: in descending runs each point goes here, so no search
        PutInFront(x, y);
        DropIndexFrom(0);
    } else {
        // a tie goes after every point of equal x
        const auto position =
            static_cast<std::size_t>(std::upper_bound(x_.begin() + std::ptrdiff_t(front_), x_.end(), x) - x_.begin());
        x_.insert(x_.begin() + std::ptrdiff_t(position), x);
        y_.insert(y_.begin() + std::ptrdiff_t(position), y);
        DropIndexFrom(position - front_);
    }
}

void TLineSeries::PutInFront(double x, double y)
{
    if (front_ == 0) {
        // Room for at least half the points again, so that a run of points in front costs a
        // constant per point however long it is.
        const std::size_t count = x_.size();
        const std::size_t room = std::max<std::size_t>(count / 2, 16);
        const std::size_t behind = std::min(x_.capacity(), y_.capacity()) - count;
        if (behind >= room) {
            // the room behind, reserved for this build, moves to the front
            for (PointArray *values : {&x_, &y_}) {
                values->resize(count + behind);
                std::move_backward(values->begin(), values->begin() + std::ptrdiff_t(count), values->end());
            }
            front_ = behind;
        } else {
            for (PointArray *values : {&x_, &y_}) {
                PointArray moved;
                moved.reserve(room + values->capacity());
                moved.resize(room);
                moved.insert(moved.end(), values->begin(), values->end());
                values->swap(moved);
            }
            front_ = room;
        }
    }
    --front_;
    x_[front_] = x;
    y_[front_] = y;
}

void TLineSeries::DropIndexFrom(std::size_t position)
{
    // Every whole block from the position on has shifted. They are indexed again when next
    // asked for, not now: points arriving in descending order each land in front.
    const std::size_t firstBlock = std::min(blockMin_.size(), position / BlockSize);
    blockFirstX_.resize(firstBlock);
    blockMin_.resize(firstBlock);
    blockMax_.resize(firstBlock);
    groupMin_.resize(std::min(groupMin_.size(), firstBlock / BlocksPerGroup));
    groupMax_.resize(groupMin_.size());
    const std::size_t quads = groupMin_.size() / GroupsPerQuad;
    for (std::size_t level = 0; level < quadSpans_.size(); ++level)
        quadSpans_[level].resize(SpansAtLevel(quads, level));
}

std::size_t TLineSeries::SpansAtLevel(std::size_t quads, std::size_t level)
{
    const std::size_t span = std::size_t(1) << level;
    return quads >= span ? quads - span + 1 : 0;
}

void TLineSeries::ReserveQuadSpans(std::size_t quads)
{
    // the levels up to the longest run, 2^level ≤ quads
    const auto levels = static_cast<std::size_t>(std::bit_width(quads));
    if (quadSpans_.size() < levels)
        quadSpans_.resize(levels);
    for (std::size_t level = 0; level < levels; ++level)
        quadSpans_[level].reserve(SpansAtLevel(quads, level));
}

void TLineSeries::AddQuadSpans() const
{
    // A quad completed by the group just sealed ends one run of 2^level quads at each level.
    if (groupMin_.size() % GroupsPerQuad != 0)
        return;
    const std::size_t quads = groupMin_.size() / GroupsPerQuad;
    for (std::size_t level = 0; (std::size_t(1) << level) <= quads; ++level) {
        if (quadSpans_.size() <= level)
            quadSpans_.emplace_back();
        const std::size_t start = quads - (std::size_t(1) << level);
        TRange range;
        if (level == 0) {
            Extremes extremes;
            extremes.AddRun(groupMin_.data() + start * GroupsPerQuad, groupMax_.data() + start * GroupsPerQuad,
                            GroupsPerQuad);
            range = extremes.Result();
        } else {
            // no NaN reaches the index: a quad of NaN only is +inf … -inf
            const TRange first = quadSpans_[level - 1][start];
            const TRange second = quadSpans_[level - 1][start + (std::size_t(1) << (level - 1))];
            range = {std::min(first.Minimum, second.Minimum), std::max(first.Maximum, second.Maximum)};
        }
        quadSpans_[level].push_back(range);
    }
}

void TLineSeries::SealBlocksGuarded()
{
    try {
        SealBlocks();
    } catch (const std::bad_alloc &) {
        ReleaseAll();
        emit Changed();
        throw;
    }
}

void TLineSeries::SealBlocks() const
{
    const double *const xs = XData();
    const double *const ys = YData();
    const auto count = static_cast<std::size_t>(Count());
    for (std::size_t block = blockMin_.size(); (block + 1) * BlockSize <= count; ++block) {
        const TRange range = BlockExtremes(ys + block * BlockSize);
        blockFirstX_.push_back(xs[block * BlockSize]);
        blockMin_.push_back(range.Minimum);
        blockMax_.push_back(range.Maximum);
    }
    for (std::size_t group = groupMin_.size(); (group + 1) * BlocksPerGroup <= blockMin_.size(); ++group) {
        Extremes extremes;
        extremes.AddRun(blockMin_.data() + group * BlocksPerGroup, blockMax_.data() + group * BlocksPerGroup,
                        BlocksPerGroup);
        const TRange range = extremes.Result();
        groupMin_.push_back(range.Minimum);
        groupMax_.push_back(range.Maximum);
        AddQuadSpans();
    }
}

TRange TLineSeries::YRange(int first, int last) const
{
    SealBlocks();
    const double *const ys = YData();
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
        extremes.AddRun(ys + low, ys + low, high - low);
    } else {
        extremes.AddRun(ys + low, ys + low, lowBlock * BlockSize - low);
        extremes.AddRun(ys + highBlock * BlockSize, ys + highBlock * BlockSize,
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
            // the whole groups: those outside the whole quads one by one, and the quads as the
            // two runs of 2^level quads that start at the first and end at the last,
            // overlapping where they must (a minimum taken twice is the same)
            const std::size_t lowQuad = (lowGroup + GroupsPerQuad - 1) / GroupsPerQuad;
            const std::size_t highQuad = highGroup / GroupsPerQuad;
            if (lowQuad >= highQuad) {
                extremes.AddRun(groupMin_.data() + lowGroup, groupMax_.data() + lowGroup, highGroup - lowGroup);
                return extremes.Result();
            }
            const std::size_t quadStart = lowQuad * GroupsPerQuad;
            const std::size_t quadEnd = highQuad * GroupsPerQuad;
            extremes.AddRun(groupMin_.data() + lowGroup, groupMax_.data() + lowGroup, quadStart - lowGroup);
            extremes.AddRun(groupMin_.data() + quadEnd, groupMax_.data() + quadEnd, highGroup - quadEnd);
            const std::size_t level = static_cast<std::size_t>(std::bit_width(highQuad - lowQuad)) - 1;
            const std::vector<TRange> &spans = quadSpans_[level];
            const TRange first = spans[lowQuad];
            const TRange last = spans[highQuad - (std::size_t(1) << level)];
            const TRange range = extremes.Result();
            return {std::min({range.Minimum, first.Minimum, last.Minimum}),
                    std::max({range.Maximum, first.Maximum, last.Maximum})};
        }
    }
    return extremes.Result();
}

int TLineSeries::LowerBound(double value, int first, int last) const
{
    const auto low = static_cast<std::size_t>(std::clamp(first, 0, Count()));
    const auto high = static_cast<std::size_t>(std::clamp(last, 0, Count()));
    const double *const xs = XData();
    if (low >= high || !(xs[low] < value))
        return static_cast<int>(std::min(low, high));

    // Blocks below and above: the first x of block `below` is under value (it is at most
    // x_[low]), that of block `above` is not, or `above` is past the last block in range.
    const std::size_t lastBlock = (high - 1) / BlockSize;
    // the last, partly filled block has no index entry yet: its first point stands in for it
    const auto firstX = [this, xs](std::size_t block) {
        return block < blockFirstX_.size() ? blockFirstX_[block] : xs[block * BlockSize];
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

    const double *const begin = xs + std::max(low, below * BlockSize);
    const double *const end = xs + std::min(high, above * BlockSize);
    return static_cast<int>(std::lower_bound(begin, end, value) - xs);
}

int TLineSeries::LowerBoundNear(double value, int first, int last, int near) const
{
    first = std::clamp(first, 0, Count());
    last = std::clamp(last, 0, Count());
    if (first >= last)
        return std::min(first, last);
    near = std::clamp(near, first, last);
    const double *const xs = XData();
    // the answer lies in [low, high]; galloping from near narrows that until a bisection of a
    // few points is left, or the distance passes a block and the index takes over
    int low = first;
    int high = last;
    if (near < last && xs[near] < value) {
        low = near + 1;
        for (int step = 1; step < last - near; step *= 2) {
            if (step > BlockSize)
                return LowerBound(value, low, last);
            if (!(xs[near + step] < value)) {
                high = near + step;
                break;
            }
            low = near + step + 1;
        }
    } else {
        high = near;
        for (int step = 1; step <= near - first; step *= 2) {
            if (step > BlockSize)
                return LowerBound(value, first, high);
            if (xs[near - step] < value) {
                low = near - step + 1;
                break;
            }
            high = near - step;
        }
    }
    return static_cast<int>(std::lower_bound(xs + low, xs + high, value) - xs);
}

TRange TLineSeries::XExtent() const
{
    // x ascends, so the finite ones lie between infinities in front and behind
    const double *const begin = XData();
    const double *const end = begin + Count();
    const auto finite = [](double x) { return std::isfinite(x); };
    const double *const first = std::find_if(begin, end, finite);
    if (first == end)
        return {Infinity, -Infinity};
    const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), finite);
    return {*first, *last};
}

TRange TLineSeries::YExtent() const
{
    const TRange range = YRange(0, Count());
    if (std::isfinite(range.Minimum) && std::isfinite(range.Maximum))
        return range;
    // an infinite y stands in the index: the finite ones are looked for point by point
    TRange finite{Infinity, -Infinity};
    for (int i = 0; i < Count(); ++i) {
        const double y = Y(i);
        if (std::isfinite(y)) {
            finite.Minimum = std::min(finite.Minimum, y);
            finite.Maximum = std::max(finite.Maximum, y);
        }
    }
    return finite;
}

void TLineSeries::SetSeriesColor(QRgb colour)
{
    if (colour == seriesColor_)
        return;
    seriesColor_ = colour;
    emit Changed();
}
