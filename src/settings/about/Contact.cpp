/*
 * Builds one e-mail block for each entry of a local table and stacks them in table order. The
 * addresses come from the build settings and the wording from the localizations, both read once
 * while the page is built.
 */
#include "settings/about/Contact.h"

#include "controls/PagePadding.h"
#include "l10n/AppLocalizations.h"
#include "model/build/BuildSettings.h"
#include "settings/about/ContactEmailBlock.h"

#include <QVBoxLayout>

Contact::Contact(const AppLocalizations &texts, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Contact"));
    struct Block {
        const char *key;
        QString title;
        QString text;
        QString address;
        QString subject;
    };
    // The order here is the order on the page. The keys are plain literals that become object
    // names below.
    const Block blocks[] = {
        {"contact:general", texts.contactGeneralEnquiriesTitle(),
         texts.contactGeneralEnquiriesText(), BuildSettings::contactGeneral(),
         texts.contactGeneralEnquiriesSubject()},
        {"contact:support", texts.contactSupportTitle(), texts.contactSupportText(),
         BuildSettings::contactSupport(), texts.contactSupportSubject()},
        {"contact:security", texts.contactSecurityTitle(), texts.contactSecurityText(),
         BuildSettings::contactSecurity(), texts.contactSecuritySubject()},
    };
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (const Block &block : blocks) {
        // The page is passed as parent because the block looks up its button texts through that
        // parent while it is being built. addWidget then moves the block under inner.
        auto *shown = new ContactEmailBlock(block.title, block.address, block.subject, block.text,
                                            this);
        shown->setObjectName(QString::fromLatin1(block.key));
        column->addWidget(shown);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    // Spare height goes below the blocks instead of between them.
    layout->addStretch(1);
}
