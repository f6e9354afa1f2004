#pragma once

#include <QString>

// An update channel that the maker publishes builds on.
struct DownloadChannel {
    QString title;
    QString id;
    bool isDefault = false;

    bool operator==(const DownloadChannel &) const = default;
};
