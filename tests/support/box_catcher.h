#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QTimer>

// Closes every error box as soon as its own event loop runs, pressing its OK, and records what
// it showed.
class BoxCatcher {
public:
    BoxCatcher()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++count;
            // what the box puts on screen: a text it takes for rich text is rendered, not shown
            const bool rich = box->textFormat() == Qt::RichText
                              || (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(box->text()));
            text = rich ? QTextDocumentFragment::fromHtml(box->text()).toPlainText() : box->text();
            texts.append(text);
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons().size();
            okOnly = box->standardButtons() == QMessageBox::Ok;
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

    int count = 0;
    QStringList texts;   // every box's text, in order
    // the last box's
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    bool okOnly = false;

private:
    QTimer timer_;
};
