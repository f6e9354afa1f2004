#pragma once

class Alert;
class QLabel;
class QString;

// The large plain-text heading of a dialog ("dialog-title").
QLabel *dialogTitle(const QString &text);
// A dimmed, wrapped plain-text line under it.
QLabel *dialogDetail(const QString &text);
// The warning box of a confirmation ("confirm-notice"): a warning Alert
// with the text dimmed like the detail lines.
Alert *dialogWarning(const QString &text);
