#include "icons/IconFont.h"

#include <QFontDatabase>
#include <QRawFont>

namespace {
constexpr auto kResource = ":/fonts/MaterialSymbolsOutlined.ttf";
}

QString IconFont::family() {
    static const QString loaded = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kResource));
        if (id < 0)
            return QString();
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return loaded;
}

QFont IconFont::font(int pixelSize) {
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

bool IconFont::hasGlyph(char32_t codePoint) {
    if (family().isEmpty())
        return false;
    const QRawFont raw = QRawFont::fromFont(font(24));
    return raw.isValid() && raw.supportsCharacter(static_cast<uint>(codePoint));
}
