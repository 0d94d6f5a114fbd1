// The number fields' accessible interface, for Qt before 6.8.
//
// Qt's line edit interface answers a request for the text attributes at an offset with an
// empty run (from the offset to itself). A screen reader that splits a field's text into runs,
// to read each in its language, then reads every value one character short: the screen reader
// of Qt 6.4's release said "-1," for -1,5 and nothing for 1. A run must hold the offset asked
// for; a line edit has no attributes, so the run is the whole text. The rest is what Qt's
// interface does for a field that shows its text as typed, with no placeholder, through the
// line edit's public interface. Qt 6.8 answers with the same empty run, but there the field
// is read whole, by the screen reader released with it, so Qt's own interface stays.
#include "field_accessibility.h"

#include "main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

// The caret's rectangle is protected; a character's place is measured from it.
struct TCaretRect : QLineEdit {
    static QRect Of(const QLineEdit &edit) { return (edit.*(&TCaretRect::cursorRect))(); }
};

class TFieldAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit TFieldAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value && !Edit().text().isEmpty())
            return Edit().text();
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        Edit().setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit().isReadOnly();
        state.readOnly = Edit().isReadOnly();
        state.selectableText = true;
        return state;
    }

    // ---- the text ----
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        if (offset < 0 || offset > characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        return Edit().text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Edit().text().size()); }

    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }

    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit().hasSelectedText())
            return;
        *startOffset = Edit().selectionStart();
        *endOffset = *startOffset + int(Edit().selectedText().size());
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit().deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            Edit().setSelection(startOffset, endOffset - startOffset);
    }

    // -2 is the caret, as AT-SPI asks for it
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(Caret(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(Caret(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(Caret(offset), boundary, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QString shown = Edit().text();
        const QFontMetrics metrics(Edit().font());
        const QRect caret = TCaretRect::Of(Edit());
        const int x = caret.center().x() - metrics.horizontalAdvance(shown.left(Edit().cursorPosition()))
                      + metrics.horizontalAdvance(shown.left(offset));
        const QRect rect(x, Edit().textMargins().top() + caret.top(), metrics.horizontalAdvance(character),
                         metrics.height());
        return QRect(Edit().mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = Edit().mapFromGlobal(point);
        return Edit().rect().contains(local) ? Edit().cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Edit().setCursorPosition(endIndex);
        Edit().setCursorPosition(startIndex);
    }

    // ---- editing ----
    void deleteText(int startOffset, int endOffset) override
    {
        Edit().setText(Edit().text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        Edit().setText(Edit().text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        Edit().setText(Edit().text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit &Edit() const { return *static_cast<QLineEdit *>(widget()); }
    int Caret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

} // namespace

QAccessibleInterface *FieldAccessibleFactory(const QString &, QObject *object)
{
    // the window's own fields, and no other line edit
    auto *edit = qobject_cast<QLineEdit *>(object);
    if (edit && qobject_cast<TForm1 *>(edit->parent()))
        return new TFieldAccessible(edit);
    return nullptr;
}
