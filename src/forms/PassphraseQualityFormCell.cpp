#include "forms/PassphraseQualityFormCell.h"

#include "controls/ControlCatalogue.h"
#include "forms/FormLabel.h"
#include "forms/PasswordQuality.h"

#include "l10n/AppLocalizations.h"
#include <QLabel>

#include <QProgressBar>
#include <QVBoxLayout>

namespace {
CellDecoration lastCell(CellDecoration d) {
    d.last = true;
    return d;
}

QString labelFor(const std::optional<GeneratedPassword> &password, QWidget *context) {
    const AppLocalizations &messages = controlCatalogue(context);
    // " is " is the same in every language.
    return messages.passwordAssistantQuality() + QStringLiteral(" is ") +
           scoreQualityTitle(scoreOf(password), messages);
}
} // namespace

PassphraseQualityFormCell::PassphraseQualityFormCell(std::optional<GeneratedPassword> password,
                                                     CellDecoration cellDecoration, QWidget *parent)
    : BuilderFormCell(
          QStringLiteral("passphrase_quality"),
          [](FormCell *cell) -> QWidget * {
              auto *box = new QWidget;
              auto *layout = new QVBoxLayout(box);
              layout->setContentsMargins(12, 0, 12, 12);
              auto *bar = new QProgressBar;
              bar->setObjectName(QStringLiteral("passphrase-quality-bar"));
              bar->setRange(0, 1);
              bar->setValue(1);
              bar->setTextVisible(false);
              bar->setFixedHeight(4);
              bar->setAccessibleName(controlCatalogue(cell).passwordAssistantQualitySemantics());
              layout->addWidget(bar);
              return box;
          },
          labelFor(password, parent), lastCell(cellDecoration), parent) {
    setObjectName(QStringLiteral("passphrase_quality"));
    show(password);
}

QProgressBar *PassphraseQualityFormCell::bar() const {
    return findChild<QProgressBar *>(QStringLiteral("passphrase-quality-bar"));
}

void PassphraseQualityFormCell::setPassword(const std::optional<GeneratedPassword> &password) {
    show(password);
}

void PassphraseQualityFormCell::show(const std::optional<GeneratedPassword> &password) {
    if (formLabel())
        formLabel()->label()->setText(labelFor(password, this));
    const QColor color = scoreQualityColor(scoreOf(password));
    bar()->setProperty("qualityColor", color);
    bar()->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: transparent; border-radius: 2px; }"
                       " QProgressBar::chunk { background-color: %1; border-radius: 2px; }")
            .arg(color.name()));
}
