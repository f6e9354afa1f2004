#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

#include <optional>

class BoxTitle;

// A titled, bordered group of settings rows, a divider between each two.
// Without a title it is the bordered box alone.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the children.
    SettingsSection(const QString &title, const QList<QWidget *> &children,
                    std::optional<QColor> borderColor = {}, std::optional<QFont> titleStyle = {},
                    QWidget *parent = nullptr);

    // Draws the title in `color` (a section that warns); nothing without a
    // title.
    void setTitleColor(const QColor &color);

private:
    BoxTitle *_title = nullptr;
};
