#include "icons/PublicAddress.h"

#include "colors/Theme.h"
#include "colors/ThemeStyleSheet.h"
#include "icons/GlyphIconEngine.h"

#include <QClipboard>
#include <QGuiApplication>

PublicAddress::PublicAddress(const QString &address, const QString &tooltip, Copier copy,
                             QWidget *parent)
    : QPushButton(address, parent), _address(address), _copy(std::move(copy)) {
    setProperty(ThemeStyleSheet::variantProperty, QString::fromLatin1(ThemeStyleSheet::text));
    setIcon(GlyphIconEngine::icon(copyGlyph, QColor::fromRgba(Theme::textButtonColor)));
    setToolTip(tooltip);
    connect(this, &QPushButton::clicked, this, [this] {
        if (_copy)
            _copy(_address);
        else
            QGuiApplication::clipboard()->setText(_address);
    });
}

QSize PublicAddress::sizeHint() const {
    if (text() == _address || !_wholeHint.isValid())
        _wholeHint = QPushButton::sizeHint();
    return _wholeHint;
}

void PublicAddress::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    elide();
}

void PublicAddress::elide() {
    // The room beside the icon, inside the text button's padding of 12.
    const int room = width() - iconSize().width() - 8 - 2 * 12;
    if (room <= 0)
        return;
    const QString shown = fontMetrics().elidedText(_address, Qt::ElideMiddle, room);
    if (shown != text())
        setText(shown);
}
