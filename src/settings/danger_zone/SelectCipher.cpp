/*
 * Lets the person pick a cipher and a key derivation and passes the pair on only when it differs
 * from the current one. Each menu replaces its own half of _selection through select(), which
 * compares the pair with _current and enables the next button to match. The callback receives the
 * whole pair, including a half that was left alone.
 */
#include "settings/danger_zone/SelectCipher.h"

#include "controls/Alert.h"
#include "controls/BorderBox.h"
#include "controls/ControlCatalogue.h"
#include "controls/RadioMenu.h"
#include "controls/RadioMenuItem.h"
#include "forms/FormActions.h"
#include "forms/FormNavigation.h"
#include "l10n/AppLocalizations.h"
#include "model/SummaryExt.h"
#include "settings/danger_zone/CurrentAccountInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text format keeps the label from reading markup in the text.
QLabel *choiceTitle(const QString &text, const QString &key) {
    auto *title = new QLabel(text);
    title->setObjectName(key);
    title->setTextFormat(Qt::PlainText);
    return title;
}

// The enum travels as an int, which the menu's callback turns back into a Cipher; kdfItem() does
// the same for the key derivation.
RadioMenuItem cipherItem(Cipher cipher, const QString &key) {
    return RadioMenuItem{int(cipher), SummaryExt::cipherName(cipher), std::nullopt, key};
}

RadioMenuItem kdfItem(KeyDerivation kdf, const QString &key) {
    return RadioMenuItem{int(kdf), SummaryExt::kdfName(kdf), std::nullopt, key};
}

} // namespace

SelectCipher::SelectCipher(User &user, CipherSelection current,
                           std::function<void(const CipherSelection &)> onSelected, QWidget *parent)
    : QWidget(parent), _current(current), _onSelected(std::move(onSelected)), _selection(current) {
    setObjectName(QStringLiteral("select-cipher"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(new CurrentAccountInfo(user));
    column->addWidget(new Alert(texts.updateCipherNotice(), AlertKind::info));

    column->addWidget(choiceTitle(texts.encryptionCipherTitle(), QStringLiteral("cipher:title")));
    auto *ciphers = new RadioMenu(
        int(current.cipher),
        {cipherItem(Cipher::aesGcm256, QStringLiteral("cipher:aes-gcm-256")),
         cipherItem(Cipher::xChaCha20Poly1305, QStringLiteral("cipher:x_chacha20_poly1305"))},
        [this](const QVariant &value) {
            // The other half comes from _selection, not from `current`, so a key derivation chosen
            // earlier survives a change of cipher.
            select(CipherSelection{Cipher(value.toInt()), _selection.kdf});
        });
    column->addWidget(new BorderBox(ciphers));

    column->addWidget(choiceTitle(texts.keyDerivationTitle(), QStringLiteral("kdf:title")));
    auto *kdfs =
        new RadioMenu(int(current.kdf),
                      {kdfItem(KeyDerivation::argon2Id, QStringLiteral("kdf:argon2_id")),
                       kdfItem(KeyDerivation::balloonHash, QStringLiteral("kdf:balloon_hash"))},
                      [this](const QVariant &value) {
                          // Likewise keeps the cipher chosen so far.
                          select(CipherSelection{_selection.cipher, KeyDerivation(value.toInt())});
                      });
    column->addWidget(new BorderBox(kdfs));

    FormNavigation::Options navigation;
    navigation.nextLabel = texts.next();
    // Tests _changed itself and does not rely on the button being disabled, so an unchanged pair
    // is not reported. An empty callback is skipped.
    navigation.onNext = [this] {
        if (_changed && _onSelected)
            _onSelected(_selection);
    };
    auto *row = new FormNavigation(std::move(navigation));
    // The submit button must be a QPushButton, as the result of the cast is used without a check,
    // here and in select().
    _next = qobject_cast<QPushButton *>(row->actions()->submitButton());
    // The selection starts equal to the current pair, so there is nothing to go on with yet.
    _next->setEnabled(false);
    column->addWidget(row);
}

void SelectCipher::select(CipherSelection selection) {
    _selection = selection;
    // Compared with the starting pair instead of simply set: going from aesGcm256 to
    // xChaCha20Poly1305 enables the button, and going back to aesGcm256 with the same key
    // derivation disables it again.
    _changed = _selection != _current;
    _next->setEnabled(_changed);
}
