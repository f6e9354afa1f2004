/*
 * Lays out a centred box with a title, optional details and a wrapping row of text buttons. The
 * constructor builds everything once; title() and details() read the labels back by object name,
 * so those names must stay the same in both places.
 */
#include "vault/empty/EmptyLayout.h"

#include "colors/TextStyles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *centredLabel(const QString &text, const QString &key, const QFont &font, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(key);
    // Plain text shows a title such as <b>x</b> literally instead of as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}
} // namespace

EmptyLayout::EmptyLayout(const QString &title, std::optional<QString> details,
                         std::vector<Button> buttons, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("empty"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch(1);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("empty:box"));
    box->setMinimumWidth(minBoxWidth);
    box->setMaximumWidth(maxBoxWidth);
    // The box may not grow taller than its content asks for; the stretches above and below take
    // the remaining height.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        centredLabel(title, QStringLiteral("empty:title"), TextStyles::titleMedium(), box));
    if (details) {
        QLabel *text =
            centredLabel(*details, QStringLiteral("empty:details"), TextStyles::bodySmall(), box);
        text->setForegroundRole(QPalette::PlaceholderText);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        text->setPalette(palette);
        column->addWidget(text);
    }
    if (!buttons.empty()) {
        auto *bar = new QWidget(box);
        bar->setObjectName(QStringLiteral("empty:buttons"));
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // Two buttons that do not fit side by side stand one above the other.
        auto *flow = new QVBoxLayout;
        flow->setSpacing(0);
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        int lineWidth = 0;
        for (Button &button : buttons) {
            auto *push = new QPushButton(button.text, bar);
            push->setObjectName(button.key);
            push->setProperty("variant", QStringLiteral("text"));
            push->setCursor(Qt::PointingHandCursor);
            // A button without an action is still shown but does nothing when pressed. The list
            // was passed by value, so its callbacks can be moved out.
            if (button.onPressed)
                connect(push, &QPushButton::clicked, push, std::move(button.onPressed));
            const int width = push->sizeHint().width();
            // Wraps by preferred widths against 280: buttons of 150 and 100 share a line at 250,
            // and a third of 60 would make 310 and starts the next. The lineWidth > 0 test lets a
            // button wider than 280 have a line to itself instead of leaving an empty one before
            // it.
            if (lineWidth > 0 && lineWidth + width > maxBoxWidth) {
                flow->addLayout(line);
                line = new QHBoxLayout;
                line->setSpacing(0);
                lineWidth = 0;
            }
            if (lineWidth == 0)
                line->addStretch(1);
            line->addWidget(push);
            lineWidth += width;
            _buttons.append(push);
        }
        // The last line never reaches the wrapping branch, so it is closed and added here.
        line->addStretch(1);
        flow->addLayout(line);
        for (int i = 0; i < flow->count(); ++i) {
            if (auto *l = flow->itemAt(i)->layout(); l && l != line)
                l->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        }
        row->addLayout(flow, 1);
        column->addWidget(bar);
    }
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(box);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);
}

QString EmptyLayout::title() const {
    auto *label = findChild<QLabel *>(QStringLiteral("empty:title"));
    return label ? label->text() : QString();
}

// A details text that was given but empty reads the same as none at all.
QString EmptyLayout::details() const {
    auto *label = findChild<QLabel *>(QStringLiteral("empty:details"));
    return label ? label->text() : QString();
}
