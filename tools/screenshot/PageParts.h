#pragma once

#include <QString>

class QWidget;

// Pieces the widget pages lay their samples out with.

// Sample texts follow the page's language: Arabic for "ar", else English.
void setArabicSamples(bool arabic);
bool arabicSamples();
QString sample(const char *english, const char *inArabic);

// The content under a bold plain-text title.
QWidget *titled(const QString &title, QWidget *content);
// The content in a styled panel's frame, as in a dialog.
QWidget *framed(QWidget *content);
// The content in the application's titled box.
QWidget *section(const QString &title, QWidget *content);
