#include "main_window.h"

#include "chart_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    Chart1 = new TChart(this);
    Series1 = new TLineSeries(Chart1);
}

TForm1::~TForm1() = default;
