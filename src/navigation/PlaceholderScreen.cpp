/*
 * Shows one centred, enlarged label with the given text, which also becomes the object name.
 */
#include "navigation/PlaceholderScreen.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString &screen, QWidget *parent) : QFrame(parent) {
    setObjectName(screen);
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(screen, this);
    name->setObjectName(QStringLiteral("placeholder:name"));
    // Plain text keeps QLabel from reading the name as markup.
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    QFont font = name->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    name->setFont(font);
    layout->addWidget(name);
}
