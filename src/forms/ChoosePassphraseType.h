#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class RadioMark;

enum class PassphraseSelectionType { generated, manual };

QString textOf(PassphraseSelectionType type);

// Generated passphrase or one's own: two tiles with a radio mark, a title
// and a subtitle. A tap reports the tile's choice, also when it was chosen.
// Up and Down move the focus from tile to tile; Space or Enter chooses.
class ChoosePassphraseType : public QWidget {
    Q_OBJECT
public:
    ChoosePassphraseType(std::function<void(PassphraseSelectionType)> onChanged,
                         PassphraseSelectionType value, QWidget *parent = nullptr);

    PassphraseSelectionType value() const { return _type; }
    void tap(PassphraseSelectionType type);

private:
    void showChoice();

    std::function<void(PassphraseSelectionType)> _onChanged;
    PassphraseSelectionType _type;
    QWidget *_tiles[2];
    RadioMark *_marks[2];
};
