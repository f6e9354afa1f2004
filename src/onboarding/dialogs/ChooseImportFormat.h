#pragma once

#include "ffi/api/types/ImportFormat.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class AppLocalizations;
class DropDown;
class QLabel;

// The source program of an import: a drop-down of the six formats (key
// "migrate:import-type", entries "migrate:import-type:" and the title), with
// the chosen format's description under it.
class ChooseImportFormat : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t csvGlyph = 59631;
    static constexpr char32_t zipGlyph = 60204;

    ChooseImportFormat(ImportFormat format, std::function<void(ImportFormat)> onChanged,
                       QWidget *parent = nullptr);

    ImportFormat format() const { return _format; }
    DropDown *dropDown() const { return _dropDown; }

    // Every format, in the order of the menu.
    static QList<ImportFormat> formats();
    static QString getTitleForType(ImportFormat format);
    static QString getSubTitleForType(const AppLocalizations &texts, ImportFormat format);
    // Throws std::invalid_argument "unknown import menu type" for a value
    // outside the enumeration.
    static char32_t getIconForType(ImportFormat format);

private:
    void show(ImportFormat format);

    ImportFormat _format;
    std::function<void(ImportFormat)> _onChanged;
    DropDown *_dropDown;
    QLabel *_description;
};
