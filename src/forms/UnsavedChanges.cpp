/*
 * Looks for edited forms below a widget and asks for confirmation only if there is one.
 */
#include "forms/UnsavedChanges.h"

#include "dialogs/ConfirmWithWarning.h"
#include "forms/FormWidgetState.h"

bool hasUnsavedChanges(const QWidget *root) {
    if (!root)
        return false;
    // Searches all descendants but not the root itself; read-only forms do not count.
    for (const FormWidgetState *form : root->findChildren<FormWidgetState *>())
        if (!form->isReadOnly() && form->hasChanges())
            return true;
    return false;
}

QCoro::Task<bool> mayDiscardChanges(QPointer<QWidget> page) {
    if (!page)
        co_return false;
    if (!hasUnsavedChanges(page))
        co_return true;
    const bool discard = co_await confirmDiscardChanges(page);
    // The page may have closed during the question; the answer is then no.
    co_return discard && page;
}
