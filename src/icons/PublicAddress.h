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

    // The whole address's size: a narrower button shows it cut in the
    // middle with an ellipsis.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString _address;
    mutable QSize _wholeHint;
    Copier _copy;
};
