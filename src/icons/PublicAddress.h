#pragma once

#include <QPushButton>
#include <functional>

// An address shown as a text button with a copy icon; pressing it copies the
// address without clearing it later (an address is not a secret).
class PublicAddress : public QPushButton {
    Q_OBJECT
public:
    using Copier = std::function<void(const QString &text)>;

    static constexpr char32_t copyGlyph = 0xE14D;

    // `tooltip` is the catalogue's "copy to clipboard" text; `copy` puts the
    // text on the clipboard (and confirms it); without one the system
    // clipboard is written directly.
    PublicAddress(const QString &address, const QString &tooltip, Copier copy = {},
                  QWidget *parent = nullptr);

    QString address() const { return _address; }

private:
    QString _address;
    Copier _copy;
};
