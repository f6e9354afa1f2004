#pragma once

#include <QPointer>
#include <QWidget>

// Back on a page that another page or the secret covered: the control the
// person left it by takes the focus again, in view, once the page has
// settled (the page coming back puts the focus on its first control
// first). A focus taken outside the page meanwhile (a dialog, the drawer)
// stays where it is, as does one on a control gone or disabled since.
// Without such a control (gone, or none known), `area`, when given, takes
// the focus on its first control if the focus stands nowhere to be seen:
// the keyboard never goes on from nothing.
void returnFocusLater(QWidget *page, QPointer<QWidget> control, QWidget *area = nullptr);
