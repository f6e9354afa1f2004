/*
 * Builds a titled box with an explanation and two buttons, one for writing a mail and one for
 * copying the address. The constructor stores address and subject, and openMail makes the link
 * from them only when the first button is clicked. The copy button works from its own copy of the
 * address and does not use the link.
 */
#include "settings/about/ContactEmailBlock.h"

#include "colors/Theme.h"
#include "colors/ThemeStyleSheet.h"
#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"
#include "controls/ControlCatalogue.h"
#include "controls/FlowLayout.h"
#include "controls/PlainToolTip.h"
#include "controls/Toast.h"
#include "forms/LinkLauncher.h"
#include "helpers/AppClipboard.h"
#include "icons/GlyphIconEngine.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char32_t mailGlyph = 0xE158;
constexpr char32_t copyGlyph = 0xE14D;

QPushButton *textButton(const QString &key, const QString &text, char32_t glyph,
                        const QString &tooltip) {
    auto *button = new QPushButton(text);
    button->setObjectName(key);
    // Set before the button is first shown, because a style sheet does not look again at a
    // property that changes after it has been applied.
    button->setProperty(ThemeStyleSheet::variantProperty,
                        QString::fromLatin1(ThemeStyleSheet::text));
    button->setIcon(GlyphIconEngine::icon(glyph, QColor::fromRgba(Theme::textButtonColor)));
    button->setToolTip(plainToolTip(tooltip));
    return button;
}

} // namespace

QUrl ContactEmailBlock::mailLink(const QString &address, const QString &subject) {
    // The unreserved set of encodeURIComponent; the text is encoded once here
    // and taken as it is, so nothing is encoded twice.
    const QByteArray encoded = QUrl::toPercentEncoding(subject, "-_.!~*'()");
    // The subject "A & B" arrives here as "A%20%26%20B", so its ampersand cannot begin another
    // mailto field. The address is not percent-encoded, only converted to UTF-8.
    const QByteArray text = QByteArrayLiteral("mailto:") + address.toUtf8() +
                            QByteArrayLiteral("?subject=") + encoded;
    // StrictMode refuses a text with a stray character, such as a space in the address, where the
    // tolerant mode would try to repair it. openMail relies on the invalid result.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

ContactEmailBlock::ContactEmailBlock(const QString &title, const QString &address,
                                     const QString &subject, const QString &text, QWidget *parent)
    : QWidget(parent), _address(address), _subject(subject) {
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(8);
    auto *explanation = new QLabel(text);
    explanation->setObjectName(QStringLiteral("contact:text"));
    // The explanation is shown literally, without looking for markup in it.
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    auto *buttons = new QWidget;
    auto *flow = new FlowLayout(buttons, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    QPushButton *open = textButton(QStringLiteral("contact:open-app"),
                                   texts.contactOpenAppAction(), mailGlyph,
                                   texts.contactOpenAppTooltip());
    connect(open, &QPushButton::clicked, this, [this] { openMail(); });
    flow->addWidget(open);
    // The address itself is the button's label, so it can be read without opening anything.
    QPushButton *copy =
        textButton(QStringLiteral("contact:copy-address"), address, copyGlyph,
                   texts.copyToClipboard());
    // The click handler passes this pointer on as the widget for copyToClipboard; QPointer turns
    // null if the block is destroyed.
    QPointer<QWidget> self(this);
    connect(copy, &QPushButton::clicked, this,
            [self, address] { copyToClipboard(address, self.data()); });
    flow->addWidget(copy);
    column->addWidget(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new BoxTitle(title));
    layout->addWidget(new BorderBox(inner));
}

void ContactEmailBlock::openMail() const {
    // The link is made anew on each call from the stored address and subject.
    const QUrl link = mailLink(_address, _subject);
    // An invalid link never reaches the launcher, and both kinds of failure end in the same toast.
    // FullyEncoded keeps escapes such as %26 in the text handed over.
    if (!link.isValid() || !LinkLauncher::launch(link.toString(QUrl::FullyEncoded)))
        Toast::showErrorMessage(controlCatalogue(this).mailtoOpenError());
}
