#pragma once
// What a screen reader reads of the window's number fields.

#include <QtGlobal>

class QAccessibleInterface;
class QObject;
class QString;

// Qt before 6.8 reports a line edit's text in a way a screen reader cuts short (see the
// source): there the window's fields have an accessible interface of their own, and from 6.8
// on Qt's own stays.
inline constexpr bool FieldsHaveTheirOwnInterface = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// The factory of that interface for the window's own fields; null for any other object. For
// QAccessible::installFactory, where FieldsHaveTheirOwnInterface.
QAccessibleInterface *FieldAccessibleFactory(const QString &className, QObject *object);
