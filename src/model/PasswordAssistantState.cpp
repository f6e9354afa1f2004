/*
 * Raises small amounts to the stored type's minimum: 5 becomes 6 for diceware, otherwise 8.
 */
#include "model/PasswordAssistantState.h"

void PasswordAssistantState::setAmount(uint64_t amount) {
    const uint64_t minimum =
        _generatorType == GeneratorType::diceware ? minimumWords : minimumCharacters;
    _amount = amount < minimum ? minimum : amount;
}
