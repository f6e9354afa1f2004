#pragma once

#include "ffi/api/types/GeneratorType.h"

#include <cstdint>

// The password generator's last settings. The amount is the length in
// characters, or in words for diceware, and never drops below the minimum
// of the generator type stored when it is set.
class PasswordAssistantState {
public:
    static constexpr uint64_t defaultAmount = 16;
    static constexpr uint64_t minimumWords = 6;
    static constexpr uint64_t minimumCharacters = 8;

    GeneratorType generatorType() const { return _generatorType; }
    uint64_t amount() const { return _amount; }

    void setGeneratorType(GeneratorType type) { _generatorType = type; }
    // Stores the minimum of the current generator type when the amount is below it.
    void setAmount(uint64_t amount);

private:
    GeneratorType _generatorType = GeneratorType::lettersNumbers;
    uint64_t _amount = defaultAmount;
};
