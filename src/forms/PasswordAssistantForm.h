#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "ffi/api/types/GeneratorType.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class LengthSliderFormCell;
class PassphraseQualityFormCell;
class PassphraseSuggestionFormCell;
class PassphraseTypeFormCell;
class PasswordAssistantState;
class QVBoxLayout;

// The password generator of the assistant dialogs: a kind, five suggestions
// from the core library, a length and the strength of the current choice.
// Every password that becomes current goes to onChanged. Answers may arrive
// in any order; only the newest request's answer is applied.
class PasswordAssistantForm : public QWidget {
    Q_OBJECT
public:
    static constexpr uint64_t suggestionCount = 5;

    struct Options {
        std::function<void(const QString &)> onChanged;
        PasswordAssistantState *state = nullptr;
        std::optional<GeneratorType> generatorType;
        std::optional<int> minLength;
        std::optional<uint64_t> length;
    };

    explicit PasswordAssistantForm(Options options, QWidget *parent = nullptr);

    GeneratorType generatorType() const { return _generatorType; }
    uint64_t length() const { return _length; }
    int minLength() const { return _minLength; }
    const std::optional<GeneratedPassword> &current() const { return _current; }
    const QList<GeneratedPassword> &suggestions() const { return _suggestions; }
    // Requests made so far (one per generation).
    quint64 requests() const { return _requests; }

    void chooseType(GeneratorType type);
    void pickSuggestion(const GeneratedPassword &password);
    void slide(int length);
    void slideEnd(int length);

    PassphraseTypeFormCell *typeCell() const { return _typeCell; }
    PassphraseSuggestionFormCell *suggestionCell() const { return _suggestionCell; }
    LengthSliderFormCell *lengthCell() const { return _lengthCell; }
    PassphraseQualityFormCell *qualityCell() const { return _qualityCell; }

signals:
    void generated();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setup();
    QCoro::Task<void> generate(quint64 number);
    void redraw();

    Options _options;
    GeneratorType _generatorType;
    int _minLength;
    uint64_t _length;
    std::optional<GeneratedPassword> _current;
    QList<GeneratedPassword> _suggestions;
    quint64 _requests = 0;
    bool _started = false;
    bool _closed = false;
    QVBoxLayout *_column;
    PassphraseTypeFormCell *_typeCell = nullptr;
    PassphraseSuggestionFormCell *_suggestionCell = nullptr;
    LengthSliderFormCell *_lengthCell = nullptr;
    PassphraseQualityFormCell *_qualityCell = nullptr;
};
