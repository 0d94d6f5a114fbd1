// The program's accessible interfaces, installed together.
#include "accessibility.h"

#include "chart_accessibility.h"
#include "field_accessibility.h"
#include "main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A top-level plain widget reads to assistive tools as an anonymous pane; as a window it is
// announced by its caption when it becomes active.
QAccessibleInterface *WindowAccessibleFactory(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<TForm1 *>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace

// Qt keeps each factory once however often it is installed, and forgets them all with the
// application object, so a second application object installs them again.
void InstallAccessibility()
{
    QAccessible::installFactory(WindowAccessibleFactory);
    QAccessible::installFactory(ChartAccessibleFactory);
    if constexpr (FieldsHaveTheirOwnInterface)
        QAccessible::installFactory(FieldAccessibleFactory);
}
