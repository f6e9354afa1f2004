#pragma once

#include "icons/ElidedLabel.h"

// A page's title on one line in the small title style, cut with an ellipsis.
class PageTitle : public ElidedLabel {
    Q_OBJECT
public:
    explicit PageTitle(const QString &title, QWidget *parent = nullptr);
};
