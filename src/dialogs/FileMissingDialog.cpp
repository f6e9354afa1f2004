/*
 * Lays out a notice about a missing file: a warning icon beside the file's name and an
 * explanation, and below them the path with a button that copies it. The rows go into a scrolling
 * column, the column into a dialog with a single action, and that into a scaffold which fills this
 * widget. Texts and colours are read once, while the dialog is built.
 */
#include "dialogs/FileMissingDialog.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/AlertKind.h"
#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/StandardActions.h"
#include "helpers/AppClipboard.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Private-use code points, which have a shape only in the icon font that draws them.
constexpr char32_t warningGlyph = 0xE002;
constexpr char32_t copyGlyph = 0xE14D;
} // namespace

FileMissingDialog::FileMissingDialog(const QString &path, const QString &name, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("file-missing-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &intl = controlCatalogue(RootNavigator::main());
    const ThemeColors colors = ThemeColors::current();
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *icon = new GlyphIcon(warningGlyph);
    icon->setColor(alertKindColor(AlertKind::warn));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *fileName = new QLabel(name);
    fileName->setObjectName(QStringLiteral("file-missing:name"));
    // A label left to guess the format could take a file name with tags in it for markup.
    fileName->setTextFormat(Qt::PlainText);
    fileName->setWordWrap(true);
    texts->addWidget(fileName);
    auto *text = new QLabel(intl.fileMissingText());
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(TextStyles::bodySmall());
    texts->addWidget(text);
    // The stretch gives the texts all the width that the icon leaves, so that they wrap as late as
    // possible.
    top->addLayout(texts, 1);
    rows->addLayout(top);

    // The whole path on one line, scrolling sideways when long.
    auto *pathRow = new QHBoxLayout;
    // A read-only line edit rather than a label, so that a long path can be scrolled and selected
    // without widening the dialog.
    auto *shown = new QLineEdit(path);
    shown->setObjectName(QStringLiteral("file-missing:path"));
    shown->setReadOnly(true);
    shown->setFrame(false);
    QFont mono = TextStyles::textFieldStyle(true);
    mono.setPixelSize(12);
    shown->setFont(mono);
    // Setting the text leaves the cursor at its end, which would show the tail of a long path;
    // this brings the start into view.
    shown->setCursorPosition(0);
    // The name is written with its alpha, as in #80000000 for half-transparent black; the plain
    // form would drop it and draw the colour opaque.
    shown->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                             .arg(colors.textSecondary().name(QColor::HexArgb)));
    pathRow->addWidget(shown, 1);
    // Becomes null when the dialog is destroyed, so the button's callback never holds a dangling
    // pointer to it.
    QPointer<QWidget> self(this);
    AppIconButton::Options copyOptions;
    copyOptions.icon = copyGlyph;
    copyOptions.buttonKey = QStringLiteral("file-missing:copy");
    // The path is captured by value, since the parameter is a reference that may be gone by the
    // time the button is pressed.
    copyOptions.onPressed = [path, self] { copyToClipboard(path, self.data()); };
    copyOptions.tooltip = intl.copyToClipboard();
    auto *copy = new AppIconButton(copyOptions);
    pathRow->addWidget(copy);
    rows->addLayout(pathRow);

    // The body's least width is the column's own hint kept between the two bounds: a hint of 200
    // gives 320, and one of 900 gives 640.
    auto *dialog = new AppDialog(intl.fileMissingTitle(), DialogColumn::scrolled(column, 320, 640),
                                 okAction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}
