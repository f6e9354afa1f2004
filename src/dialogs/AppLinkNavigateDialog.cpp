/*
 * Builds the confirmation for an app link: a column with the explanation, the full address and a
 * sign-out notice, wrapped in an AppDialog and a DialogScaffold. Confirming closes the route with
 * true through DialogRoute::closeFrom(), which is how the answer gets back to the code that opened
 * the dialog.
 */
#include "dialogs/AppLinkNavigateDialog.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/StandardActions.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

AppLinkNavigateDialog::AppLinkNavigateDialog(const QUrl &link, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app-link-navigate-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &intl = controlCatalogue(RootNavigator::main());
    const ThemeColors colors = ThemeColors::current();
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    auto *detail = new QLabel(intl.linkConfirmationDetail());
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    rows->addWidget(detail);

    auto *address = new QLabel(link.toString());
    address->setObjectName(QStringLiteral("app-link:url"));
    // The address is shown character for character, never read as rich text, and it can be
    // selected for copying.
    address->setTextFormat(Qt::PlainText);
    address->setWordWrap(true);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    address->setFont(TextStyles::monospace(address->font()));
    address->setMargin(8);
    // HexArgb writes the colours as #AARRGGBB, so a translucent theme colour keeps its alpha:
    // black at half opacity becomes #80000000. The first colour fills the background, the second
    // is the text.
    address->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; }")
            .arg(colors.surface3().name(QColor::HexArgb),
                 colors.textSecondary().name(QColor::HexArgb)));
    rows->addWidget(address);
    rows->addWidget(new Alert(intl.linkConfirmationSignOut(), AlertKind::info));

    // The confirm handler may be called after this widget is gone; the guarded pointer is then
    // null and the press does nothing.
    QPointer<QWidget> self(this);
    auto *dialog = new AppDialog(intl.linkConfirmation(), DialogColumn::scrolled(column, 320, 640),
                                 standardActions(
                                     [self] {
                                         if (self)
                                             DialogRoute::closeFrom(self, true);
                                     },
                                     intl.confirm()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}
