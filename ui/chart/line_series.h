#pragma once
// The line series: a store of points in ascending x with an index for drawing, and a signal
// when it changes. It knows no widget.

#include "huge_page_allocator.h"
#include "value_range.h"

#include <QObject>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

// The colour value that means "draw in the series colour".
inline constexpr QRgb SeriesColourMarker = 0x20000000;

// A line series: points kept in ascending x as two contiguous arrays, with an index over fixed
// blocks of points (the first x of each block, and the min/max of y per block, per group of
// blocks and per power-of-two run of groups) so that drawing need not visit every point.
class TLineSeries : public QObject {
    Q_OBJECT

public:
    // Points per block of the index, and blocks per group of its second level. 24 bytes of
    // first x and min/max per 64 points is three eighths of a byte a point; groups of 16
    // blocks keep short the block-by-block part at both ends of a column's range.
    static constexpr int BlockSize = 64;
    static constexpr int BlocksPerGroup = 16;

    explicit TLineSeries(QObject *parent = nullptr);

    void Clear();                      // the memory goes too, once the event loop turns
    void Reserve(std::int64_t count);  // room for this many points, so a known build never regrows
    // The label and the colour are those of the usual add-point call; the chart draws neither
    // per-point labels nor per-point colours, so both are accepted and dropped.
    void AddPoint(double x, double y, const QString &label = {}, QRgb colour = SeriesColourMarker)
    {
        Q_UNUSED(label);
        Q_UNUSED(colour);
        // A build's points: in order, into reserved room. Inline, so that ten million of them
        // cost little more than writing two arrays.
        if (x_.size() < x_.capacity() && y_.size() < y_.capacity() && (x_.size() == front_ || !(x < x_.back())))
            [[likely]] {
            ++pointChanges_;
            x_.push_back(x);
            y_.push_back(y);
            if ((y_.size() - front_) % BlockSize == 0)
                SealBlocksGuarded();
            emit Changed();
            return;
        }
        AddPointSlow(x, y);
    }

    // count points at once, put where count calls of AddPoint would put them. A block that
    // goes on in ascending x from the last point, and fits the reserved room, is copied whole
    // and indexed a block of the index at a time; any other goes point by point.
    void AppendBlock(const double *xs, const double *ys, std::size_t count);
    // Room at the end of both arrays for up to count points, for a caller that writes a block
    // of x and y in place: AppendBlock(room.Xs, room.Ys, n), n ≤ count, once they are written,
    // completes the block, and puts it where AddPoint would if it does not go on in order.
    // Until then the room counts as points whose values are not yet written. Empty when the
    // reserved room is too small (then AppendBlock with arrays of the caller's own).
    struct TPointRoom {
        double *Xs = nullptr;
        double *Ys = nullptr;
    };
    TPointRoom AppendRoom(std::size_t count);

    int Count() const { return static_cast<int>(x_.size() - front_); }
    double X(int index) const { return x_[front_ + static_cast<std::size_t>(index)]; }
    double Y(int index) const { return y_[front_ + static_cast<std::size_t>(index)]; }

    const double *XData() const { return x_.data() + front_; }
    const double *YData() const { return y_.data() + front_; }
    // room from the first point on, the points included
    std::size_t Capacity() const { return x_.capacity() - front_; }

    // min/max of y over the points [first, last), through the block index; an empty range (or
    // one of NaN only) gives +inf … -inf. The cost does not grow with the length of the range:
    // at most a block's points, a group's blocks and a few groups at each end, and two entries
    // for the rest between.
    TRange YRange(int first, int last) const;
    // The first index in [first, last) whose x is not below value, or last if there is none.
    // Gallops from first through the blocks' first x, so the cost grows with the log of the
    // distance walked and the search stays in the small index rather than the point arrays.
    int LowerBound(double value, int first, int last) const;
    // The same index, searched outward from `near`, where the caller expects it: a few probes
    // of the points around it when it is close, the index's search beyond a block from it.
    // Columns of a series sampled at an even step hold nearly the same number of points, so
    // the end of one lies within a point or two of where the one before predicts.
    int LowerBoundNear(double value, int first, int last, int near) const;
    // The data's extent over its finite values, for an axis that derives its range from the
    // data; a series without finite values gives +inf … -inf.
    TRange XExtent() const;
    TRange YExtent() const;

    // A count of the changes of the points (not of the colour): what a drawing keeps of them
    // for the next holds while it stays the same.
    std::uint64_t PointChanges() const { return pointChanges_; }

    QRgb SeriesColor() const { return seriesColor_; }
    void SetSeriesColor(QRgb colour);

signals:
    // After every change: a point, a block, a removal, the colour. A listener that needs
    // fewer (a chart repaints once a turn of the event loop) gathers them itself.
    void Changed();

private:
    using PointArray = std::vector<double, THugePageAllocator<double>>;

    // whether count more points fit in the reserved room of both arrays, with no allocation
    bool HasRoomFor(std::size_t count) const;
    bool GoesOnInOrder(std::size_t position, const double *xs, std::size_t count) const;
    bool AppendRoomCompleted(std::size_t count);
    void AddPointSlow(double x, double y);
    void AddPointUnguarded(double x, double y);
    // a block not in order, point by point: a change told once
    void AddPointsOneByOne(const double *xs, const double *ys, std::size_t count);
    void PutInFront(double x, double y);
    void SealBlocks() const;
    void SealBlocksGuarded();
    void DropIndexFrom(std::size_t position);
    static std::size_t SpansAtLevel(std::size_t quads, std::size_t level);
    void ReserveQuadSpans(std::size_t quads);
    void AddQuadSpans() const;
    void ReleaseAll();
    void ReleaseIndex();

    // memory kept at most this many points (and an eighth) larger than a reservation still serves it
    static constexpr std::size_t KeptSlackPoints = 1 << 16;

    QRgb seriesColor_ = 0xffff0000;
    bool releaseQueued_ = false;
    std::uint64_t pointChanges_ = 0;

    // The two arrays that grow to millions of points. The first front_ elements are room kept
    // in front: points arriving in descending x each go there at a constant cost.
    PointArray x_;
    PointArray y_;
    std::size_t front_ = 0;
    // Points given room by AppendRoom whose values are still being written.
    std::size_t roomGiven_ = 0;
    // Per whole block of BlockSize points: the x of its first point, the min/max of its y; and
    // the min/max per whole group of BlocksPerGroup blocks. The points after the last whole
    // block are not indexed. Appends keep it whole; after an insertion it is completed when
    // next asked for (mutable for that).
    mutable std::vector<double> blockFirstX_;
    mutable std::vector<double> blockMin_;
    mutable std::vector<double> blockMax_;
    mutable std::vector<double> groupMin_;
    mutable std::vector<double> groupMax_;
    // The min/max of every run of 2^level whole quads of GroupsPerQuad groups, level from 0
    // (quadSpans_[level]): any run of whole quads is covered by two such runs, one from each
    // end, and the groups beyond its ends are fewer than a quad. Level k holds an entry for
    // each quad that 2^k - 1 more follow: about a twenty-fifth of a byte a point at ten
    // million points, a fourteenth at the most a series holds. Kept whole with the groups.
    static constexpr std::size_t GroupsPerQuad = 4;
    mutable std::vector<std::vector<TRange>> quadSpans_;
};
