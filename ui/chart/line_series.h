#pragma once

#include "bulk_allocator.h"

#include <QObject>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

class TChart;

// The colour value that means "draw in the series colour".
inline constexpr QRgb SeriesColourMarker = 0x20000000;

enum class TPointerStyle { Rectangle };
enum class TValueOrder { None, Ascending };

// Point markers; hidden, so they change nothing on screen.
struct TSeriesPointer {
    bool Visible = false;
    TPointerStyle Style = TPointerStyle::Rectangle;
    bool InflateMargins = true;
};

// Value labels at the points; hidden.
struct TSeriesMarks {
    bool Visible = false;
    int ArrowLength = 8;
};

struct TValueList {
    QString Name;
    TValueOrder Order = TValueOrder::None;
    bool DateTime = false;
    double Multiplier = 1;
};

// Lowest and highest y of a range of points. An empty range (or one of NaN only) gives
// Minimum = +inf, Maximum = -inf.
struct TValueRange {
    double Minimum;
    double Maximum;
};

// A line series: points kept in ascending x as two contiguous arrays, with an index over fixed
// blocks of points (the first x of each block, and the min/max of y per block and per group of
// blocks) so that drawing need not visit every point.
class TLineSeries : public QObject {
public:
    // Points per block of the index, and blocks per group of its second level. 24 bytes of
    // first x and min/max per 64 points is three eighths of a byte a point; groups of 16
    // blocks keep short the block-by-block part at both ends of a column's range.
    static constexpr int BlockSize = 64;
    static constexpr int BlocksPerGroup = 16;

    // The series joins the chart, which draws it and owns it.
    explicit TLineSeries(TChart *chart);
    ~TLineSeries() override;

    void Clear();                      // releases the memory too
    void Reserve(std::int64_t count);  // room for this many points, so a known build never regrows
    void AddPoint(double x, double y, const QString &label = {}, QRgb colour = SeriesColourMarker)
    {
        // A build's points: in order, plain, into reserved room. Inline, so that ten million of
        // them cost little more than writing two arrays.
        if (x_.size() < x_.capacity() && y_.size() < y_.capacity() && labels_.empty() && colours_.empty()
            && label.isEmpty() && colour == SeriesColourMarker && (x_.empty() || !(x < x_.back()))) [[likely]] {
            x_.push_back(x);
            y_.push_back(y);
            if (y_.size() % BlockSize == 0)
                SealBlocksGuarded();
            if (!*chartRepaintPending_)
                NotifyChanged();
            return;
        }
        AddPointSlow(x, y, label, colour);
    }

    int Count() const;
    double X(int index) const;
    double Y(int index) const;
    QString Label(int index) const;
    QRgb Colour(int index) const;      // SeriesColourMarker unless the point was given its own

    const double *XData() const { return x_.data(); }
    const double *YData() const { return y_.data(); }
    std::size_t Capacity() const { return x_.capacity(); }
    std::size_t SpareCapacity() const { return spareX_.capacity(); }   // kept by Clear() for a moment

    // min/max of y over the points [first, last), through the block index.
    TValueRange YRange(int first, int last) const;
    // The first index in [first, last) whose x is not below value, or last if there is none.
    // Gallops from first through the blocks' first x, so the cost grows with the log of the
    // distance walked and the search stays in the small index rather than the point arrays.
    int LowerBound(double value, int first, int last) const;
    // The data's extent, for an axis that derives its range from the data; empty series give
    // +inf … -inf.
    TValueRange XExtent() const;
    TValueRange YExtent() const { return YRange(0, Count()); }

    QRgb SeriesColor() const { return seriesColor_; }
    void SetSeriesColor(QRgb colour);

    const TSeriesPointer &Pointer() const { return pointer_; }
    const TSeriesMarks &Marks() const { return marks_; }
    const TValueList &XValues() const { return xValues_; }
    const TValueList &YValues() const { return yValues_; }

private:
    void AddPointSlow(double x, double y, const QString &label, QRgb colour);
    void AddPointUnguarded(double x, double y, const QString &label, QRgb colour);
    void SealBlocks() const;
    void SealBlocksGuarded();
    void NotifyChanged();
    void ReleaseAll();
    void ReleaseSpare();
    void ClearIndexAndExtras();

    // a spare at most this many points (and an eighth) larger than a reservation still serves it
    static constexpr std::size_t SpareSlackPoints = 1 << 16;

    TChart *chart_ = nullptr;
    const bool *chartRepaintPending_ = nullptr;   // the chart's flag: set, a repaint is on its way
    QRgb seriesColor_ = 0xffff0000;
    TSeriesPointer pointer_;
    TSeriesMarks marks_;
    TValueList xValues_{QStringLiteral("X"), TValueOrder::Ascending};
    TValueList yValues_{QStringLiteral("Y"), TValueOrder::None};

    // the two arrays that grow to millions of points
    TBulkArray x_;
    TBulkArray y_;
    // their memory after Clear(), until the event loop runs or a reservation takes it back
    TBulkArray spareX_;
    TBulkArray spareY_;
    bool spareReleaseQueued_ = false;
    // Per whole block of BlockSize points: the x of its first point, the min/max of its y; and
    // the min/max per whole group of BlocksPerGroup blocks. The points after the last whole
    // block are not indexed. Appends keep it whole; after an insertion it is completed when
    // next asked for (mutable for that).
    mutable std::vector<double> blockFirstX_;
    mutable std::vector<double> blockMin_;
    mutable std::vector<double> blockMax_;
    mutable std::vector<double> groupMin_;
    mutable std::vector<double> groupMax_;
    // Allocated only once a point brings a label or colour of its own.
    std::vector<QString> labels_;
    std::vector<QRgb> colours_;
};
