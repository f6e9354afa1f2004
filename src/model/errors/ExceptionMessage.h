#pragma once

#include <QString>

#include <exception>
#include <optional>

class AppLocalizations;

// The text shown to the person for any failure: the core library's own
// message for its failures, one general sentence for internal faults (of the
// bridge or inside the core library), the text form of every other exception.
QString getExceptionMessage(const std::exception &error);
QString getExceptionMessage(std::exception_ptr error);

// The full text of a failure for the log and the error report: an internal
// fault's details included, which the person is never shown in a banner.
QString getExceptionDetails(std::exception_ptr error);

// The text shown for a sentence of the core library: the sentence itself,
// except the states the core library names by a fixed sentence
// (corelib_abi.h), which are worded in the person's language.
QString coreMessageText(const QString &message, const AppLocalizations &texts);

// One of the core library's fixed sentences (corelib_abi.h) in `texts`'
// language; nothing for any other sentence.
std::optional<QString> coreSentenceText(const QString &message, const AppLocalizations &texts);

// Whether a failure is the core library telling that another device of the
// account revoked this one: a state to show as such, not an error.
bool isDeviceRevoked(const QString &message);
bool isDeviceRevoked(std::exception_ptr error);

// Whether a failure is a server refusing to be reached without a user name
// and password, or with the ones given: the person is asked for them.
bool isServerLoginRefused(std::exception_ptr error);

// A refusal of an import (another program's export, a folder file, a
// contact file), as the core library words it, in `texts`' language;
// `program` is the other program's name as the person chose it, empty for
// the application's own files. Nothing for a failure the application cannot
// name.
std::optional<QString> importRefusalText(const QString &message, const QString &program,
                                         const AppLocalizations &texts);

// `failure` as the person reads it: a refusal importRefusalText names,
// worded in `texts`' language; any other failure unchanged.
std::exception_ptr importRefusal(std::exception_ptr failure, const QString &program,
                                 const AppLocalizations &texts);
