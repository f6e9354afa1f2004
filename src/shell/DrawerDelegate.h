#pragma once

#include <QStyledItemDelegate>

// Paints the drawer's rows: tiles (rounded, hover in the focus colour,
// selected in the third surface colour, elided plain-text title, leading
// icon, trailing count), section headers with their reveal arrow, dividers,
// the account's name and the footer with the logo and the version.
class DrawerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int tileHeight = 44;
    static constexpr int headerHeight = 36;
    static constexpr int dividerHeight = 18;
    static constexpr int accountNameHeight = 48;
    static constexpr int logoHeight = 40;

    explicit DrawerDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The rotation of the transfers icon, in degrees.
    void setSyncAngle(qreal degrees) { _syncAngle = degrees; }

    // The version line below the application's name in the footer.
    void setVersionText(const QString &text) { _version = text; }

private:
    void paintTile(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   bool header) const;
    void paintFooter(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const;

    qreal _syncAngle = 0;
    QString _version;
};
