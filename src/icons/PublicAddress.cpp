#include "icons/PublicAddress.h"

#include "colors/Theme.h"
#include "colors/ThemeStyleSheet.h"
#include "icons/GlyphIconEngine.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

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
    // Whatever the style puts round the text (padding, the icon and its
    // gap) is what the whole address's size has beyond the text itself.
    const QSize whole = sizeHint();
    const int around = whole.width() - fontMetrics().horizontalAdvance(_address);
    const QString shown = width() >= whole.width()
                              ? _address
                              : fontMetrics().elidedText(_address, Qt::ElideMiddle,
                                                         std::max(0, width() - around));
    if (shown != text())
        setText(shown);
}
