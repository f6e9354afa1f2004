/*
 * Lays out the birthday and anniversary cells, under an expandable heading while editing and bare
 * when read-only. Everything is built once in the constructor: it decides which dates to show,
 * makes the heading, then the cells through one shared lambda, and finally matches their
 * visibility to the heading. Later toggles only show or hide the container of the cells.
 */
#include "secret_forms/contact/OccasionSection.h"

#include "controls/ControlCatalogue.h"
#include "forms/DateTimeField.h"
#include "forms/DateTimeFormCell.h"
#include "forms/ExpandFormSection.h"
#include "l10n/AppLocalizations.h"
#include "secret_forms/contact/ContactVcard.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"

#include <QVBoxLayout>

namespace {
// This is a skeleton, not the final pattern: displayPattern() turns it into the form that suits
// the locale.
const QString dayPattern = QStringLiteral("yMd");
}

OccasionSection::OccasionSection(const ContactSectionInputs &inputs, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("contact:occasion"));
    const AppLocalizations &texts = controlCatalogue(parent);
    const std::optional<DateTimeOrTextProperty> bday =
        inputs.vcard ? inputs.vcard->bday : std::nullopt;
    const std::optional<DateTimeOrTextProperty> anniversary =
        inputs.vcard ? inputs.vcard->anniversary : std::nullopt;
    const bool readOnly = inputs.readOnly;
    // Editing offers both dates even when the card has neither; reading shows just those that are
    // stored.
    const bool showBirthday = !readOnly || bday;
    const bool showAnniversary = !readOnly || anniversary;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!readOnly) {
        ExpandFormSection::Options e;
        e.title = texts.occasion();
        e.formKey = inputs.formKey;
        // What counts is a day that can be shown, not a stored value: a birthday kept as free text
        // leaves the group collapsed.
        e.expanded = occasionDate(bday) || occasionDate(anniversary);
        // _cells is created further down, so this handler must not run before the constructor has
        // reached that point.
        e.onToggled = [this](bool expanded) { _cells->setVisible(expanded); };
        _group = new ExpandFormSection(std::move(e));
        _group->setObjectName(QStringLiteral("contact:occasion-group"));
        layout->addWidget(_group);
    }

    _cells = new QWidget;
    auto *column = new QVBoxLayout(_cells);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto dateCell = [&](const QString &name, const QString &label,
                              const std::optional<DateTimeOrTextProperty> &stored, bool first,
                              bool last) {
        DateTimeFormCell::DateOptions d;
        d.name = name;
        d.formKey = inputs.formKey;
        // While editing, the heading sits above the cells, so no date cell opens the frame. In a
        // read-only card with just an anniversary, that cell is both first and last.
        d.cellDecoration.first = first && readOnly;
        d.cellDecoration.last = last;
        d.date = occasionSeed(stored);
        d.label = label;
        d.readOnly = readOnly;
        d.format = dayPattern;
        d.onSubmitted = inputs.submitAs(name);
        // Copied as the cell shows it, in the interface language.
        const QLocale locale;
        // The menu takes occasionDate and not the seed, which can be the stored property instead
        // of a day. The locale is captured by value because the callback can outlive this
        // constructor.
        d.readOnlyPopupMenuItems = {
            copyValueMenuDate(this, occasionDate(stored), [locale](const QDateTime &date) {
                return locale.toString(DateTimeField::dayOf(date),
                                       DateTimeField::displayPattern(locale, dayPattern));
            })};
        auto *cell = new DateTimeFormCell(std::move(d));
        cell->setObjectName(name + QStringLiteral("-cell"));
        column->addWidget(cell);
        return cell;
    };
    if (showBirthday)
        _birthday = dateCell(QStringLiteral("bday"), texts.birthday(), bday, true, !showAnniversary);
    if (showAnniversary)
        _anniversary = dateCell(QStringLiteral("anniversary"), texts.anniversary(), anniversary,
                                !showBirthday, true);
    layout->addWidget(_cells);
    // Sets the starting state to agree with the heading. Read-only sections have no group, so
    // their cells are never hidden here.
    if (_group)
        _cells->setVisible(_group->isExpanded());
}
