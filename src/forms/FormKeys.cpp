#include "forms/FormKeys.h"

namespace FormKeys {

FormStateKey &confirmDeleteForm() {
    static FormStateKey key;
    return key;
}

FormStateKey &newFolderForm() {
    static FormStateKey key;
    return key;
}

FormKey &nameFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &newFieldForm() {
    static FormStateKey key;
    return key;
}

FormKey &newFieldFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &renameFieldForm() {
    static FormStateKey key;
    return key;
}

FormKey &renameFieldFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &addressNameForm() {
    static FormStateKey key;
    return key;
}

FormKey &addressNameFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &renameAccountForm() {
    static FormStateKey key;
    return key;
}

FormKey &editIdentityNameFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &renameServerForm() {
    static FormStateKey key;
    return key;
}

FormKey &renameServerFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &editFolderForm() {
    static FormStateKey key;
    return key;
}

FormKey &editFolderNameFormKey() {
    static FormKey key;
    return key;
}

FormKey &identityNameFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &urlForm() {
    static FormStateKey key;
    return key;
}

FormKey &urlFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &serverForm() {
    static FormStateKey key;
    return key;
}

FormKey &serverFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &fileImportForm() {
    static FormStateKey key;
    return key;
}

FormStateKey &folderImportForm() {
    static FormStateKey key;
    return key;
}

FormStateKey &archiveRestoreForm() {
    static FormStateKey key;
    return key;
}

FormKey &fileImportFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &loginPassphraseForm() {
    static FormStateKey key;
    return key;
}

FormKey &signinPassphraseFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &verifyPassphraseForm() {
    static FormStateKey key;
    return key;
}

FormKey &verifyPassphraseFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &folderPassphraseForm() {
    static FormStateKey key;
    return key;
}

FormKey &passphraseFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &archivePassphraseForm() {
    static FormStateKey key;
    return key;
}

FormStateKey &chooseGeneratedPassphraseForm() {
    static FormStateKey key;
    return key;
}

FormKey &chooseGeneratedPassphraseFormKey() {
    static FormKey key;
    return key;
}

FormStateKey &chooseManualPassphraseForm() {
    static FormStateKey key;
    return key;
}

FormKey &chooseManualPassphraseFormKey() {
    static FormKey key;
    return key;
}

FormKey &rotatePasswordFormKey() {
    static FormKey key;
    return key;
}

FormKey &confirmVaultNameFormKey() {
    static FormKey key;
    return key;
}

FormKey &confirmSecretNameFormKey() {
    static FormKey key;
    return key;
}

} // namespace FormKeys
