#include "forms/PasswordAssistantForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/BackgroundFailure.h"
#include "forms/LengthSliderFormCell.h"
#include "forms/PassphraseQualityFormCell.h"
#include "forms/PassphraseSuggestionFormCell.h"
#include "forms/PassphraseTypeFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/PasswordAssistantState.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
int minimumFor(GeneratorType type) {
    return type == GeneratorType::diceware ? int(PasswordAssistantState::minimumWords)
                                           : int(PasswordAssistantState::minimumCharacters);
}
} // namespace

PasswordAssistantForm::PasswordAssistantForm(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("password-assistant-form"));
    _generatorType = _options.generatorType ? *_options.generatorType
                                            : (_options.state ? _options.state->generatorType()
                                                              : GeneratorType::lettersNumbers);
    _minLength = minimumFor(_generatorType);
    _length = _options.length ? *_options.length
                              : (_options.state ? _options.state->amount()
                                                : PasswordAssistantState::defaultAmount);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->setAlignment(Qt::AlignTop);
}

void PasswordAssistantForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    // After the first frame.
    QTimer::singleShot(0, this, &PasswordAssistantForm::setup);
}

void PasswordAssistantForm::setup() {
    ++_requests;
    QPointer<PasswordAssistantForm> self(this);
    [](QPointer<PasswordAssistantForm> form, quint64 number) -> QCoro::Task<void> {
        try {
            co_await form->generate(number);
        } catch (...) {
            BackgroundFailure::report(QStringLiteral("password suggestions"),
                                      std::current_exception());
        }
    }(self, _requests);
}

QCoro::Task<void> PasswordAssistantForm::generate(quint64 number) {
    QPointer<PasswordAssistantForm> self(this);
    PasswordGenerator request{suggestionCount, _length, _generatorType};
    const GeneratorType kind = _generatorType;
    const uint64_t length = _length;
    QFuture<std::vector<GeneratedPassword>> reply =
        CoreCalls::instance().generatePasswordList(request);
    std::vector<GeneratedPassword> list = co_await reply;
    // Only the newest request counts; an older answer arriving late is dropped.
    if (!self || number != self->_requests || list.empty())
        co_return;
    self->_suggestions = QList<GeneratedPassword>(list.begin(), list.end());
    self->_current = self->_suggestions.first();
    self->redraw();
    if (self->_options.onChanged)
        self->_options.onChanged(self->_current->password);
    if (self->isVisible() && self->_options.state) {
        self->_options.state->setAmount(length);
        self->_options.state->setGeneratorType(kind);
    }
    emit self->generated();
}

void PasswordAssistantForm::chooseType(GeneratorType type) {
    _generatorType = type;
    _minLength = minimumFor(type);
    if (_length < uint64_t(_minLength))
        _length = uint64_t(_minLength);
    setup();
}

void PasswordAssistantForm::pickSuggestion(const GeneratedPassword &password) {
    _current = password;
    if (_qualityCell)
        _qualityCell->setPassword(_current);
    if (_options.onChanged)
        _options.onChanged(password.password);
}

void PasswordAssistantForm::slide(int length) {
    _length = uint64_t(std::max(length, _options.minLength.value_or(_minLength)));
    if (_generatorType != GeneratorType::diceware)
        setup();
}

void PasswordAssistantForm::slideEnd(int length) {
    _length = uint64_t(std::max(length, _options.minLength.value_or(_minLength)));
    if (_generatorType == GeneratorType::diceware)
        setup();
}

void PasswordAssistantForm::redraw() {
    // Every cell is built once and then updated in place: a control made
    // anew would drop the keyboard focus out of the dialog.
    const AppLocalizations &messages = controlCatalogue(this);
    if (!_options.generatorType) {
        if (!_typeCell) {
            _typeCell = new PassphraseTypeFormCell([this](GeneratorType t) { chooseType(t); },
                                                   _generatorType);
            _typeCell->setObjectName(QStringLiteral("password-assistant:type-cell"));
            _column->insertWidget(0, _typeCell);
        }
    }
    if (_suggestionCell) {
        _suggestionCell->setSuggestions(_suggestions, _current.value_or(GeneratedPassword{}));
    } else {
        CellDecoration middle;
        middle.first = !_typeCell;
        _suggestionCell = new PassphraseSuggestionFormCell(
            [this](const GeneratedPassword &p) { pickSuggestion(p); }, _suggestions,
            _current.value_or(GeneratedPassword{}), middle);
        _column->insertWidget(_typeCell ? 1 : 0, _suggestionCell);
    }

    const QString label =
        _generatorType == GeneratorType::diceware ? messages.words() : messages.characters();
    const int lower = _options.minLength.value_or(_minLength);
    if (!_lengthCell) {
        LengthSliderFormCell::Options s;
        s.value = int(_length);
        s.min = lower;
        s.label = label;
        s.onChanged = [this](double v) { slide(int(v)); };
        s.onChangeEnd = [this](double v) { slideEnd(int(v)); };
        _lengthCell = new LengthSliderFormCell(std::move(s));
        _column->insertWidget(_column->indexOf(_suggestionCell) + 1, _lengthCell);
    } else if (!_lengthCell->slider()->isSliderDown()) {
        // A thumb being dragged is left where the person holds it.
        _lengthCell->setLength(lower, int(_length), label);
    }
    if (!_qualityCell) {
        _qualityCell = new PassphraseQualityFormCell(_current);
        _column->addWidget(_qualityCell);
    } else {
        _qualityCell->setPassword(_current);
    }
}
