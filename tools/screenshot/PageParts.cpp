/*
 * Wraps sample widgets in titles and frames, and picks the language of sample texts from one flag.
 * Each text is chosen when sample() runs, so setArabicSamples has to come before the widgets are
 * built.
 */
#include "PageParts.h"

#include "controls/TitledBox.h"
#include "controls/TitledBoxContent.h"
#include "controls/TitledBoxHeading.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {
bool arabic = false;
} // namespace

void setArabicSamples(bool inArabic) {
    arabic = inArabic;
}

bool arabicSamples() {
    return arabic;
}

QString sample(const char *english, const char *inArabic) {
    return QString::fromUtf8(arabic ? inArabic : english);
}

// The box is returned without a parent, so the caller has to place it; the content becomes its
// child.
QWidget *titled(const QString &title, QWidget *content) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    // A title such as "<b>" then shows as typed instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    layout->addWidget(content);
    return box;
}

QWidget *framed(QWidget *content) {
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return frame;
}

QWidget *section(const QString &title, QWidget *content) {
    return new TitledBox(new TitledBoxHeading(title), new TitledBoxContent(content));
}
