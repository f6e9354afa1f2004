#pragma once

class QLabel;
class QString;

// The large plain-text heading of a dialog ("dialog-title").
QLabel *dialogTitle(const QString &text);
// A dimmed, wrapped plain-text line under it.
QLabel *dialogDetail(const QString &text);
