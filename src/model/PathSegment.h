#pragma once

#include <QString>

// A value written as one path segment of a location or an app link: the
// unreserved characters, the sub-delimiters, ":" and "@" stay, everything
// else is percent-encoded as UTF-8 (so a slash inside it becomes "%2F").
QString encodePathSegment(const QString &segment);
