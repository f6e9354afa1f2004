#pragma once

#include <QStyledItemDelegate>

// Paints one row of the security report: the score badge, the secret's name
// over its folder label, the "Breached" chip when the password is known from
// a breach, and room at the end for the row's actions button, which the
// list lays over it. Mirrors for right-to-left.
class SecurityReportItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int paddingH = 16;
    static constexpr int paddingV = 8;
    static constexpr int actionsWidth = 40;
    static constexpr int chipGap = 8;
    static constexpr QRgb breachedColor = 0xFFDE3730;

    // breachedText: the chip's text in the interface language.
    explicit SecurityReportItemDelegate(QString breachedText, QObject *parent = nullptr);

    static QFont nameFont();
    static QFont chipFont();
    // Every row is this high at this width.
    static int rowHeight(int width);
    // Where the actions button goes in a row's rectangle.
    static QRect actionsRect(const QRect &row, Qt::LayoutDirection direction);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString _breached;
};
