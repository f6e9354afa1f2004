#include "PasswordsPage.h"

#include "PageParts.h"
#include "Shot.h"

#include "forms/ChoosePassphrase.h"
#include "forms/FormKey.h"
#include "forms/RotatePasswordForm.h"
#include "forms/dialogs/PasswordAssistantDialog.h"
#include "model/PasswordAssistantState.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

QWidget *passwordsContent(int width) {
    static PasswordAssistantState state;
    static FormKey rotateKey;
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(24);
    const bool wide = width >= 1200;

    auto *assistant = new PasswordAssistantDialog(state, false);
    grid->addWidget(titled(QStringLiteral("Password assistant"), framed(assistant)), 0, 0,
                    Qt::AlignTop);

    auto *generated = new ChoosePassphrase({{}, {}, PassphraseSelectionType::generated});
    grid->addWidget(titled(QStringLiteral("Choose: generated"), generated), wide ? 0 : 1,
                    wide ? 1 : 0, Qt::AlignTop);

    auto *manual = new ChoosePassphrase({{}, {}, PassphraseSelectionType::manual});
    grid->addWidget(titled(QStringLiteral("Choose: typed"), manual), wide ? 1 : 2, 0, Qt::AlignTop);

    FormWidgetState::Options o;
    o.formKey = &rotateKey;
    o.showActions = true;
    auto *rotate = new RotatePasswordForm(
        o, GeneratedPassword{QStringLiteral("x7Qm2vLp9RtB4nZc"), 4}, {},
        RotatePasswordFormState{QStringLiteral("Bank"), QStringLiteral("old-password"),
                                QStringLiteral("https://bank.example.com"), std::nullopt},
        {});
    grid->addWidget(titled(QStringLiteral("Rotate password"), rotate), wide ? 1 : 3, wide ? 1 : 0,
                    Qt::AlignTop);
    return page;
}

} // namespace

Page passwordsPage() {
    return {"passwords",
            "the password assistant, the passphrase choice and the rotate form",
            {},
            [](Shot &shot) -> QCoro::Task<void> {
                co_await Shot::loadCoreLibrary();
                QWidget *window = shot.showWindow(
                    [&shot](QWidget *) { return passwordsContent(shot.width()); }, 0);
                co_await shot.finishFitted(window, 1500);
            }};
}
