// What the window does when it is created and when its buttons are pressed.
#include "main_window.h"

void TForm1::FormCreate(QObject *) {}
void TForm1::Button1Click(QObject *) {}
void TForm1::Button2Click(QObject *) {}
