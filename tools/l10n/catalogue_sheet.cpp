// Renders a dense sheet of one language's texts laid out as the app lays out a secret form,
// the sign-up step and the settings tiles, at a given width, so long words on buttons and
// labels can be looked at before the screens themselves exist. Built and run by
// tools/l10n/catalogue_sheet.sh; not part of the product.
#include "AppLocalizations.h"
#include "lookupAppLocalizations.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {

// The trailing stretch takes the spare width, so each button keeps its natural size and the row
// packs to the left. The row never wraps: its minimum width is the sum of its buttons, which is
// how long words show up as crowding. It starts without a parent; the layout it is added to takes
// ownership.
QWidget *buttonRow(const QStringList &texts) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString &text : texts)
        layout->addWidget(new QPushButton(text));
    layout->addStretch();
    return row;
}

// Word wrap makes the label's height depend on its width, which is why main has to work out the
// sheet's height from the width at the end.
QLabel *wrapped(const QString &text) {
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // Checked after QApplication is built because its constructor takes argc by reference and
    // removes the options it knows, such as -platform. What must remain is the language, the width
    // and the output path.
    if (argc < 4)
        return 2;
    const auto l = lookupAppLocalizations(QString::fromUtf8(argv[1]));
    const int width = QString::fromUtf8(argv[2]).toInt();

    QWidget sheet;
    auto *page = new QVBoxLayout(&sheet);

    auto *form = new QGroupBox(l->newSecretTitle(l->loginTitle()));
    auto *fields = new QFormLayout(form);
    fields->addRow(l->nameInput(), new QLineEdit);
    fields->addRow(l->usernameInput(), new QLineEdit);
    // A form row holds one field widget, so the edit and its two buttons are nested in a plain
    // widget. Zero margins keep it lined up with the other fields.
    auto *password = new QWidget;
    auto *passwordRow = new QHBoxLayout(password);
    passwordRow->setContentsMargins(0, 0, 0, 0);
    passwordRow->addWidget(new QLineEdit);
    passwordRow->addWidget(new QPushButton(l->showValue()));
    passwordRow->addWidget(new QPushButton(l->passwordAssistantTooltip()));
    fields->addRow(l->passwordInput(), password);
    fields->addRow(l->websiteInput() + " " + l->optionalSuffix(), new QLineEdit);
    fields->addRow(l->commentInput(), new QLineEdit);
    fields->addRow(l->bankAccountRoutingInput(), new QLineEdit);
    fields->addRow(l->passwordAssistantQuality(), new QLabel(l->passwordQualityExcellent()));
    // With a single argument addRow spans both columns, so this text wraps at the full width of
    // the form.
    fields->addRow(wrapped(l->addCustomField()));
    fields->addRow(buttonRow({l->addField(), l->copyPassword(), l->cancel(), l->save()}));
    page->addWidget(form);

    auto *signup = new QGroupBox(l->signupStepAccept());
    auto *signupLayout = new QVBoxLayout(signup);
    signupLayout->addWidget(wrapped(l->signupNotice()));
    signupLayout->addWidget(wrapped(l->signupPrivateSpace()));
    signupLayout->addWidget(wrapped(l->signupLocalFirst()));
    auto *acknowledge = new QCheckBox(l->signupAcknowledgement());
    signupLayout->addWidget(acknowledge);
    signupLayout->addWidget(buttonRow({l->back(), l->next()}));
    page->addWidget(signup);

    auto *tiles = new QGroupBox(l->settings());
    auto *tileLayout = new QFormLayout(tiles);
    const QList<QPair<QString, QString>> rows = {
        {l->settingSigninDevice(), l->settingSigninDeviceSubTitle()},
        {l->settingDeviceVerification(), l->settingDeviceVerificationSubTitle()},
        {l->settingSigninTwoFactor(), l->settingSigninTwoFactorSubTitle()},
        {l->settingMigrateAuthenticatorExport(), l->settingMigrateAuthenticatorExportSubTitle()},
        {l->settingClipboardTimeout(), l->settingClipboardTimeoutSubTitle()},
        {l->settingUpdateCipher(), l->settingUpdateCipherSubTitle()},
    };
    // Titles do not wrap, so the longest one sets the label column and the subtitles wrap in what
    // is left.
    for (const auto &[title, subtitle] : rows)
        tileLayout->addRow(new QLabel(title), wrapped(subtitle));
    tileLayout->addRow(buttonRow({l->connectDeviceTitle(), l->exportArchive(),
                                  l->restoreArchiveActionLabel(), l->deleteAccount()}));
    tileLayout->addRow(buttonRow(
        {l->transfersUpload(3), l->transfersDownload(2), l->settingDisableAuthenticator()}));
    page->addWidget(tiles);

    sheet.setFixedWidth(width);
    sheet.adjustSize();
    // adjustSize limits a top-level window by the screen size, so a tall sheet needs this explicit
    // resize. heightForWidth returns -1 when no height depends on width; the size hint is used
    // then.
    sheet.resize(width, sheet.heightForWidth(width) > 0 ? sheet.heightForWidth(width)
                                                        : sheet.sizeHint().height());
    // grab lays out and renders the widget without showing it, and save picks the image format
    // from the path's suffix.
    return sheet.grab().save(QString::fromUtf8(argv[3])) ? 0 : 1;
}
