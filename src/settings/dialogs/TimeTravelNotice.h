#pragma once

#include "ffi/api/types/EventLogData.h"

#include <QWidget>

// The bar over a historical view: what is shown, and the event's commit
// (shortened) and time.
class TimeTravelNotice : public QWidget {
    Q_OBJECT
public:
    TimeTravelNotice(const EventLogData &event, const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
