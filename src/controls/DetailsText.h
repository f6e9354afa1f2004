#pragma once

#include <QColor>
#include <QLabel>

#include <optional>

// Small monospaced detail text (logs, events, notices), in the secondary text
// colour unless given one.
class DetailsText : public QLabel {
    Q_OBJECT
public:
    explicit DetailsText(const QString &text, std::optional<QColor> color = {},
                         QWidget *parent = nullptr);
};
