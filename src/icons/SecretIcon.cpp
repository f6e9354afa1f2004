#include "icons/SecretIcon.h"

#include "icons/ContactIcon.h"

#include <array>

namespace {
constexpr int kContactTypeId = 9;

// By type id, starting at 1.
constexpr std::array<char32_t, 15> kSecretGlyphs{
    0xE894, // login
    0xEF42, // note
    0xE896, // list
    0xEA0E, // file
    0xE7AF, // certificate (PEM)
    0xE051, // page
    0xEA67, // identity
    0xEBC5, // signer
    0xF22E, // contact without a kind
    0xEBB2, // authenticator (TOTP)
    0xE8A1, // card
    0xE850, // bank
    0xE250, // link
    0xF042, // password
    0xE63F, // age: an encryption key, as nothing else marks the type
};
} // namespace

SecretIcon::SecretIcon(int secretTypeId, std::optional<int> contactKind, QWidget *parent)
    : GlyphIcon(codePointFor(secretTypeId, contactKind), parent) {}

void SecretIcon::setSecretType(int secretTypeId, std::optional<int> contactKind) {
    setCodePoint(codePointFor(secretTypeId, contactKind));
}

char32_t SecretIcon::codePointFor(int secretTypeId, std::optional<int> contactKind) {
    if (secretTypeId < 1 || secretTypeId > int(kSecretGlyphs.size()))
        return unknownGlyph;
    if (secretTypeId == kContactTypeId && contactKind)
        return ContactIcon::codePointFor(*contactKind);
    return kSecretGlyphs[secretTypeId - 1];
}
