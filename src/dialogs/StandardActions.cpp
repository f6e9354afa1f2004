#include "dialogs/StandardActions.h"

#include "controls/ControlCatalogue.h"
#include "controls/FixedOutlinedButton.h"
#include "controls/FlowLayout.h"
#include "controls/FocusRing.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

namespace {

// Closing acts on the button's own dialog, never on whatever is on top.
std::function<void()> closesOwnDialog(const std::shared_ptr<QPointer<QWidget>> &button) {
    return [button] {
        if (*button)
            DialogRoute::closeFrom(*button);
    };
}

QPushButton *submitButton(const QString &label, std::function<void()> onPressed) {
    auto *button = new QPushButton(label);
    button->setObjectName(QStringLiteral("dialog-submit"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [button, onPressed] {
        if (onPressed)
            onPressed();
        else
            DialogRoute::closeFrom(button);
    });
    return button;
}

} // namespace

QList<QWidget *> standardActions(std::function<void()> submit, std::optional<QString> labelText,
                                 QWidget *submitView) {
    const AppLocalizations &intl = controlCatalogue(RootNavigator::main());
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("dialog-actions"));
    // The buttons keep to the end edge and wrap when the dialog is narrow.
    bar->setLayoutDirection(bar->layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight
                                                                      : Qt::RightToLeft);
    auto *flow = new FlowLayout(bar, 16, 8);
    flow->setContentsMargins(0, 0, 0, 0);

    auto holder = std::make_shared<QPointer<QWidget>>();
    auto *cancel = new FixedOutlinedButton(intl.cancel(), closesOwnDialog(holder));
    *holder = cancel;
    cancel->setObjectName(QStringLiteral("dialog-cancel"));

    QWidget *submitWidget = submitView;
    if (!submitWidget)
        submitWidget = submitButton(labelText.value_or(intl.ok()),
                                    submit ? std::move(submit) : std::function<void()>([] {}));
    // Laid out from the end: the submit button last in reading order. Tab
    // goes as the row reads, Cancel first: it joins the bar's focus chain
    // before the submit button does.
    cancel->setParent(bar);
    flow->addWidget(submitWidget);
    flow->addWidget(cancel);
    for (QWidget *button : {static_cast<QWidget *>(cancel), submitWidget})
        button->setLayoutDirection(QGuiApplication::layoutDirection());
    return {bar};
}

QList<QWidget *> okAction(std::function<void()> onPressed) {
    const AppLocalizations &intl = controlCatalogue(RootNavigator::main());
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("dialog-actions"));
    bar->setLayoutDirection(bar->layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight
                                                                      : Qt::RightToLeft);
    auto *flow = new FlowLayout(bar, 16, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // An Ok that only closes its dialog changes nothing: Enter presses it
    // wherever the focus came from.
    const bool onlyCloses = !onPressed;
    QPushButton *ok = submitButton(intl.ok(), std::move(onPressed));
    ok->setProperty(FocusRing::changesNothingProperty, onlyCloses);
    flow->addWidget(ok);
    ok->setLayoutDirection(QGuiApplication::layoutDirection());
    return {bar};
}
