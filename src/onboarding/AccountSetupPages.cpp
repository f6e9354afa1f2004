/*
 * Stacks the setup pages and walks through them in one direction. Each page before the last gets a
 * callback to nextPage(), while the last gets onFinish. nextPage() switches the stack first and
 * then animates only the position of the page that is already current, so currentPage() names the
 * new page while it is still sliding in.
 */
#include "onboarding/AccountSetupPages.h"

#include "controls/AnimationSwitch.h"
#include "model/AppModel.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "onboarding/ContactsPage.h"
#include "onboarding/ImportPage.h"
#include "onboarding/SubscribePage.h"
#include "onboarding/ThemePage.h"

#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

AccountSetupPages::AccountSetupPages(AppModel &model, User &user, std::function<void()> onFinish,
                                     FileDialogs *fileDialogs, QWidget *parent)
    : QWidget(parent), _stack(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("account-setup-pages"));
    const auto next = [this] { nextPage(); };
    _stack->addWidget(new ThemePage(model.themeManager(), user.address(), next, this));
    _stack->addWidget(new ImportPage(user, fileDialogs, next, this));
    // Without a contacts folder the stack has three pages instead of four, and the last one has
    // index 2 instead of 3. Code that asks for a page by index has to allow for both.
    if (const std::optional<Summary> contacts = user.folders().contact())
        _stack->addWidget(new ContactsPage(user, *contacts, fileDialogs, next, this));
    _stack->addWidget(new SubscribePage(std::move(onFinish), this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);
}

int AccountSetupPages::pageCount() const {
    return _stack->count();
}

int AccountSetupPages::currentPage() const {
    return _stack->currentIndex();
}

QWidget *AccountSetupPages::page(int index) const {
    return _stack->widget(index);
}

void AccountSetupPages::nextPage() {
    const int from = _stack->currentIndex();
    // On the last of four pages 3 + 1 equals the count, and the call does nothing.
    if (from + 1 >= _stack->count())
        return;
    // The slide deletes itself once stopped, which empties the QPointer and lets a later press
    // through. This press only ends the slide and turns no further page.
    if (_slide) {
        // A press while sliding lands the running slide first.
        _slide->setCurrentTime(_slide->duration());
        return;
    }
    QWidget *incoming = _stack->widget(from + 1);
    _stack->setCurrentIndex(from + 1);
    const auto duration = AnimationSwitch::duration(std::chrono::milliseconds(slideMilliseconds));
    if (duration.count() == 0)
        return;
    // The next page comes in from the end edge, as pages turn in this language.
    const int width = _stack->width();
    // With a width of 800 the page starts at x = 800, or at -800 from right to left, and ends at
    // 0.
    const int offset = layoutDirection() == Qt::RightToLeft ? -width : width;
    auto *slide = new QPropertyAnimation(incoming, "pos", this);
    slide->setDuration(int(duration.count()));
    slide->setEasingCurve(QEasingCurve::InCubic);
    slide->setStartValue(QPoint(offset, 0));
    slide->setEndValue(QPoint(0, 0));
    _slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
