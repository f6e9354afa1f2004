/*
 * Wraps a ReleaseNotesView in a titled dialog with one OK button. The view starts its download as
 * soon as it is constructed, before the dialog around it exists.
 */
#include "dialogs/messages/ReleaseNotesDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/StandardActions.h"
#include "dialogs/messages/ReleaseNotesView.h"
#include "l10n/AppLocalizations.h"
#include "navigation/RootNavigator.h"

#include <QVBoxLayout>

ReleaseNotesDialog::ReleaseNotesDialog(QUrl url, QString version, QWidget *parent)
    : QWidget(parent), _view(new ReleaseNotesView(std::move(url), std::move(version))) {
    setObjectName(QStringLiteral("release-notes-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &texts = controlCatalogue(RootNavigator::main());
    _view->setMinimumWidth(320);
    _view->setMaximumWidth(640);
    // Longer notes do not stretch the dialog past this height; they scroll inside the view.
    _view->setMaximumHeight(420);
    _view->setMinimumHeight(120);
    // okAction() without a callback gives a button that just closes the dialog.
    auto *dialog = new AppDialog(texts.releaseNotesTitle(), _view, okAction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}
