#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

// Whether a form under `root` holds changes the person has not saved.
bool hasUnsavedChanges(const QWidget *root);

// Whether the page may throw its form away: at once when nothing was
// changed, else only when the person says to discard the changes. Keeping
// them gives the focus back to the control that had it.
QCoro::Task<bool> mayDiscardChanges(QPointer<QWidget> page);
