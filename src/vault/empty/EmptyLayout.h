#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

// What a list shows when it has nothing to show: centred on the page, a box
// between 240 and 280 wide holding a title, an optional explanation and the
// buttons that start the list's first secret, in a bar that wraps.
// Control keys: "empty", "empty:title", "empty:details", and each button's own.
class EmptyLayout : public QWidget {
    Q_OBJECT
public:
    struct Button {
        QString key;
        QString text;
        std::function<void()> onPressed;
    };

    static constexpr int minBoxWidth = 240;
    static constexpr int maxBoxWidth = 280;

    EmptyLayout(const QString &title, std::optional<QString> details, std::vector<Button> buttons,
                QWidget *parent = nullptr);

    QString title() const;
    // Empty without details.
    QString details() const;
    QList<QPushButton *> buttons() const { return _buttons; }

private:
    QList<QPushButton *> _buttons;
};
