#pragma once

#include "main_window.h"

#include <QTest>

#include <memory>

// The main window shown and active, as a user first sees it.
inline std::unique_ptr<TForm1> ShownForm()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qFatal("the window did not become active");
    return form;
}
