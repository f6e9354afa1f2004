#include "shell/PageAppBar.h"

#include "controls/StandardAppBar.h"

QWidget *buildPageAppBar(QWidget *title, bool showBack, std::function<void()> onBack,
                         QWidget *parent) {
    return new StandardAppBar(title, std::nullopt, showBack, std::move(onBack), parent);
}
