#pragma once
// The main window, TForm1: its controls, its layout and the events it handles itself.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TChart;
class TLineSeries;

// The program's one window. Members in the order of the form's layout.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TChart *Chart1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TLineSeries *Series1 = nullptr;

    void FormCreate(QObject *sender);
    void Button1Click(QObject *sender);
    void Button2Click(QObject *sender);

    // The window's outer bounds (frame included) at 96 pixels per inch.
    static constexpr QRect OuterBounds{200, 108, 544, 375};

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void HoldOuterBoundsOnceFrameKnown();

    bool outerBoundsHeld_ = false;
};
