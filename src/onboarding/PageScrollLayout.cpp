/*
 * Frames a setup page: a scroll area that takes the spare height, and a fixed button row below it
 * that stays in view. The caller either passes a button, wired up by itself, or passes none and
 * gets "Next", which runs onNext.
 */
#include "onboarding/PageScrollLayout.h"

#include "controls/ControlCatalogue.h"
#include "controls/PagePadding.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

PageScrollLayout::PageScrollLayout(std::function<void()> onNext, QWidget *content,
                                   QAbstractButton *button, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *centred = new QWidget;
    auto *middle = new QVBoxLayout(centred);
    middle->setContentsMargins(0, 0, 0, 0);
    // The equal stretches above and below centre short content; with tall content they shrink to
    // nothing and the area scrolls.
    middle->addStretch(1);
    middle->addWidget(new PagePadding(content));
    middle->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("account-setup:scroll"));
    // Its controls take the focus, not the area.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget grow to the size of the area. Without it the stretches would have no
    // room to share.
    scroll->setWidgetResizable(true);
    scroll->setWidget(centred);
    column->addWidget(scroll, 1);

    // onNext is used in this branch alone; with a button passed in, it is never run.
    if (!button) {
        auto *next = new QPushButton(controlCatalogue(parent).next());
        next->setObjectName(QStringLiteral("account-setup-next"));
        next->setProperty("variant", QStringLiteral("text"));
        connect(next, &QPushButton::clicked, this, [onNext = std::move(onNext)] {
            if (onNext)
                onNext();
        });
        button = next;
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 16, 16);
    row->addStretch(1);
    row->addWidget(button);
    column->addLayout(row);
}
