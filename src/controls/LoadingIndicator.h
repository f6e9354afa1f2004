#pragma once

#include <QWidget>

#include <optional>

// The small spinner, then the label when there is one, 8 pixels apart;
// only as wide as its content.
class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LoadingIndicator(std::optional<QString> label = std::nullopt,
                              QWidget *parent = nullptr);
};
