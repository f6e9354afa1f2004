#pragma once

#include "icons/ElidedLabel.h"

// Small monospaced text (hashes, keys, addresses) with the given overflow.
class MonoSmallText : public ElidedLabel {
    Q_OBJECT
public:
    explicit MonoSmallText(const QString &text, Qt::TextElideMode overflow = Qt::ElideRight,
                           QWidget *parent = nullptr);
};
