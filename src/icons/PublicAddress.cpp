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
