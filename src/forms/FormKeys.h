#pragma once

#include "forms/FormKey.h"
#include "forms/FormWidgetState.h"
#include "forms/StateKey.h"

// The keys of the small forms that hosts share: each one object for the
// whole application, made on first use. Two hosts sharing a key are never
// shown at the same time.
namespace FormKeys {
using FormStateKey = StateKey<FormWidgetState>;

FormStateKey &confirmDeleteForm();
FormStateKey &newFolderForm();
FormKey &nameFormKey();
FormStateKey &newFieldForm();
FormKey &newFieldFormKey();
FormStateKey &renameFieldForm();
FormKey &renameFieldFormKey();
FormStateKey &addressNameForm();
FormKey &addressNameFormKey();
FormStateKey &renameAccountForm();
FormKey &editIdentityNameFormKey();
FormStateKey &renameServerForm();
FormKey &renameServerFormKey();
FormStateKey &editFolderForm();
FormKey &editFolderNameFormKey();
FormKey &identityNameFormKey();
FormStateKey &urlForm();
FormKey &urlFormKey();
FormStateKey &serverForm();
FormKey &serverFormKey();
FormStateKey &fileImportForm();
FormStateKey &folderImportForm();
FormStateKey &archiveRestoreForm();
FormKey &fileImportFormKey();

FormStateKey &loginPassphraseForm();
FormKey &signinPassphraseFormKey();
FormStateKey &verifyPassphraseForm();
FormKey &verifyPassphraseFormKey();
FormStateKey &folderPassphraseForm();
FormKey &passphraseFormKey();
FormStateKey &archivePassphraseForm();
FormStateKey &chooseGeneratedPassphraseForm();
FormKey &chooseGeneratedPassphraseFormKey();
FormStateKey &chooseManualPassphraseForm();
FormKey &chooseManualPassphraseFormKey();
FormKey &rotatePasswordFormKey();
FormKey &confirmVaultNameFormKey();
FormKey &confirmSecretNameFormKey();
} // namespace FormKeys
