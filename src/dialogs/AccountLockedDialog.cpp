/*
 * Builds the whole dialog in its constructor: the explanation and an info alert go into a column,
 * the column into an AppDialog with a single OK action, and that into a DialogScaffold filling
 * this widget. The texts come from the main navigator's catalogue, not from the parent, which may
 * be null.
 */
#include "dialogs/AccountLockedDialog.h"

#include "colors/ThemeColors.h"
#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/StandardActions.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"

#include <QLabel>
#include <QVBoxLayout>

AccountLockedDialog::AccountLockedDialog(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("account-locked-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &intl = controlCatalogue(RootNavigator::main());
    // Created without a parent; the labels become its children when they are added to its layout.
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    auto *text = new QLabel(intl.accountLockedText());
    text->setObjectName(QStringLiteral("account-locked:text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    rows->addWidget(text);
    auto *notice = new QLabel(intl.accountLockedNotice());
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    // Changes a copy of the label's own palette, so only the text colour differs.
    QPalette secondary = notice->palette();
    secondary.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    notice->setPalette(secondary);
    rows->addWidget(new Alert(notice, AlertKind::info));
    auto *dialog = new AppDialog(intl.accountLockedTitle(),
                                 DialogColumn::scrolled(column, 360, 360), okAction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}
