#pragma once

class QWidget;

// Takes a widget out of the window at once and deletes it on a later turn
// of the event loop, so that a handler still running on it (a button that
// navigated away from its page) returns safely.
void retireWidget(QWidget *widget);
