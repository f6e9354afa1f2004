#pragma once

#include <QString>

// A tooltip that shows `text` literally. Qt renders any tooltip that looks
// like markup as rich text, so a server name or message such as "<b>x</b>"
// would otherwise change how it is shown.
QString plainToolTip(const QString &text);
