#pragma once

#include <QLabel>

// The heading of a titled box, in the secondary text colour.
class TitledBoxHeading : public QLabel {
    Q_OBJECT
public:
    explicit TitledBoxHeading(const QString &text, QWidget *parent = nullptr);
};
