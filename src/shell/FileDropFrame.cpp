/*
 * Paints a border along its own edges and nothing else; it starts hidden, and its owner places and
 * shows it.
 */
#include "shell/FileDropFrame.h"

#include <QPainter>

FileDropFrame::FileDropFrame(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("file-drop:frame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt fills no background, so the page stays visible inside the border.
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

CustomRoundedRectangleBorder FileDropFrame::border() {
    CustomRoundedRectangleBorder frame =
        CustomRoundedRectangleBorder::uniform(BorderSide{QColor::fromRgba(color), width}, 0);
    // Overrides the uniform radius of 0 for the lower corners only.
    frame.borderRadius.bottomLeft = QSizeF(bottomRadius, bottomRadius);
    frame.borderRadius.bottomRight = QSizeF(bottomRadius, bottomRadius);
    return frame;
}

void FileDropFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    border().paint(painter, QRectF(rect()));
}
