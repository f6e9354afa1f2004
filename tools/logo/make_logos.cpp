// Draws the application's wordmark images: the drawer logo for light and
// dark themes and the full logo; and, given a second folder, the desktop
// icon at the hicolor theme's sizes. Run once after changing the design:
//   g++ -std=c++20 -fPIC make_logos.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_logos
//   QT_QPA_PLATFORM=offscreen ./make_logos <assets/images> [<assets/icons>]
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor accent(0x1056CF);

// A rounded keystone with a keyhole cut out of it.
void drawMark(QPainter &p, const QRectF &box, const QColor &hole) {
    QPainterPath stone;
    const qreal w = box.width(), h = box.height();
    stone.moveTo(box.left() + w * 0.5, box.top());
    stone.lineTo(box.right(), box.top() + h * 0.22);
    stone.lineTo(box.right(), box.top() + h * 0.55);
    stone.quadTo(box.right(), box.bottom() - h * 0.1, box.left() + w * 0.5, box.bottom());
    stone.quadTo(box.left(), box.bottom() - h * 0.1, box.left(), box.top() + h * 0.55);
    stone.lineTo(box.left(), box.top() + h * 0.22);
    stone.closeSubpath();
    p.fillPath(stone, accent);
    const QPointF c(box.left() + w * 0.5, box.top() + h * 0.42);
    QPainterPath keyhole;
    // Winding: the slot's top inside the circle is part of the hole too.
    keyhole.setFillRule(Qt::WindingFill);
    keyhole.addEllipse(c, w * 0.13, w * 0.13);
    keyhole.addRect(QRectF(c.x() - w * 0.055, c.y(), w * 0.11, h * 0.3));
    p.fillPath(keyhole.simplified(), hole);
}

QImage drawerLogo(const QColor &text, qreal scale) {
    QImage image(QSize(200, 40) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(2, 4, 28, 32), text.lightness() > 128 ? QColor(0x1B1B1F) : Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(font);
    p.setPen(text);
    p.drawText(QRectF(38, 0, 162, 40), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Tolven Marrisca"));
    return image;
}

QImage fullLogo() {
    QImage image(240, 217, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(80, 14, 80, 92), Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(QColor(0x7A, 0x80, 0x99));
    p.drawText(QRectF(0, 120, 240, 40), Qt::AlignCenter, QStringLiteral("Tolven"));
    p.setPen(accent);
    p.drawText(QRectF(0, 158, 240, 40), Qt::AlignCenter, QStringLiteral("Marrisca"));
    return image;
}

// The mark alone, centred in a square with a little room around it.
QImage icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size * 0.92, w = h * 80 / 92;
    drawMark(p, QRectF((size - w) / 2, (size - h) / 2, w, h), Qt::white);
    return image;
}

bool saveIcons(const QDir &root) {
    bool ok = true;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        ok = root.mkpath(folder) && ok;
        ok = icon(size).save(root.filePath(folder + QStringLiteral("/tolven-marrisca.png"))) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    root.mkpath(QStringLiteral("light"));
    root.mkpath(QStringLiteral("dark"));
    root.mkpath(QStringLiteral("both"));
    bool ok = drawerLogo(QColor(0x1B1B1F), 2).save(root.filePath("light/nav_drawer_tvm_logo.png"));
    ok = drawerLogo(QColor(0xE4E2E6), 2).save(root.filePath("dark/nav_drawer_tvm_logo.png")) && ok;
    ok = fullLogo().save(root.filePath("both/tvm_logo.png")) && ok;
    if (argc > 2)
        ok = saveIcons(QDir(QString::fromLocal8Bit(argv[2]))) && ok;
    return ok ? 0 : 1;
}
