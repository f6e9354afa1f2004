#pragma once

#include <QString>

// A file name made from a label (a secret's or account's name) for a save
// dialog or a download. The answer is a single, valid name on every desktop
// platform: no path separators, no control characters, none of the
// characters or device names that Windows reserves, no leading or trailing
// dots and spaces, at most 255 bytes of UTF-8, and never empty. extension is
// added after a dot when given ("vcf").
QString suggestedFileName(const QString &label, const QString &extension = {});
