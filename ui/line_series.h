#pragma once

#include <QObject>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

class TChart;

// The colour value that means "draw in the series colour".
inline constexpr QRgb SeriesColourMarker = 0x20000000;

// A line series: points kept in ascending x as two contiguous arrays, with a min/max index
// of y over fixed blocks of points so that drawing need not visit every point.
class TLineSeries : public QObject {
public:
    // The series joins the chart, which draws it and owns it.
    explicit TLineSeries(TChart *chart);
    ~TLineSeries() override;

    void Clear();                      // releases the memory too
    void Reserve(std::int64_t count);  // room for this many points, so a known build never regrows
    void AddPoint(double x, double y, const QString &label = {}, QRgb colour = SeriesColourMarker);

    int Count() const;
    double X(int index) const;
    double Y(int index) const;

    QRgb SeriesColor() const { return seriesColor_; }
    void SetSeriesColor(QRgb colour);

    // filled in by the series implementation (storage, index)
private:
    TChart *chart_ = nullptr;
    QRgb seriesColor_ = 0xffff0000;
};
