#pragma once

#include <QWidget>

// A spinner without label, inset 16, centred in the space it is given.
class PageLoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PageLoadingIndicator(QWidget *parent = nullptr);
};
