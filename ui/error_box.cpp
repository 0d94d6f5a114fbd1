// The error box and the report of an error that left a handler.
#include "error_box.h"

#include "errors.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <new>

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(QWidget *window, const QString &message)
{
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), ErrorBoxText(message),
                    QMessageBox::Ok, window);
    // The message may quote a field as typed; a text that looks like markup must not be rendered.
    box.setTextFormat(Qt::PlainText);
    // A screen reader reads an alert's message from the labels in it that label nothing else,
    // and later ones pass over a label that can take the focus, as a control of its own. The
    // message's label takes it only on a click, to no use here (the box copies its whole text
    // with the copy key itself): without it every screen reader reads the message, once.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setFocusPolicy(Qt::NoFocus);
    box.exec();
    if (window) {
        window->activateWindow();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }
}

void ReportCurrentException(QWidget *window)
{
    try {
        throw;
    } catch (const Exception &error) {
        ShowErrorBox(window, error.Message());
    } catch (const std::bad_alloc &) {
        ShowErrorBox(window, QStringLiteral("Недостаточно памяти, чтобы построить график: сузьте диапазон по X или увеличьте шаг расчета"));
    } catch (const std::exception &error) {
        ShowErrorBox(window, QStringLiteral("Внутренняя ошибка: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        ShowErrorBox(window, QStringLiteral("Внутренняя ошибка"));
    }
}
