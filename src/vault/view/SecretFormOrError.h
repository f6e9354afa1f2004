#pragma once

#include "secret_forms/SecretForm.h"

// The secret's form, or, for a type whose form this build lacks, a line
// saying so in its place: a page must never fail for a type it cannot show.
// Control key of the line: "secret:form-unavailable".
QWidget *buildSecretFormOrError(SecretForm::Options options, QWidget *parent);
