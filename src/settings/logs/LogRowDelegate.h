#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints one application-log row (LogFileStream): the level's icon in the
// level's colour, the message line (the level in its colour, then the
// message) above the custom fields, and at the far end the time above the
// target. Every row has the same height.
class LogRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct LevelLook {
        char32_t glyph;
        QColor color;
    };

    explicit LogRowDelegate(QObject *parent = nullptr);

    // "WARN", "ERROR", "DEBUG" and "TRACE" have looks of their own, compared
    // exactly; every other level is information.
    static LevelLook look(const QString &level, bool darkTheme);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
