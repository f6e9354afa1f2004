/* The C interface between the application and libtvm_bindings.
 *
 * Both sides include this header: the core library defines the exports, the
 * application resolves them by name at run time. Everything here is plain C
 * so that the contract does not depend on a C++ ABI. */
#ifndef TVM_CORELIB_ABI_H
#define TVM_CORELIB_ABI_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define CORELIB_EXPORT __declspec(dllexport)
#else
#define CORELIB_EXPORT __attribute__((visibility("default")))
#endif

/* The tag of the call description both sides were generated from. */
#define CORELIB_CONTENT_HASH ((int32_t)0x68E94729)

/* The panic text of a call that stopped on a fault inside the core library;
 * the details are in the log. The host shows its own general sentence. */
#define CORELIB_INTERNAL_FAULT "The core library stopped on an internal fault."

/* The error text of a restore (call 111) whose password does not open the
 * archive: the host then asks for the password the archive was made with. */
#define CORELIB_ARCHIVE_PASSWORD_REFUSED "The password does not open this archive."

/* The error text of a sync, a server's result or a status report on a device
 * that another device of the account has revoked: the host shows its own
 * wording of that state rather than a failure. */
#define CORELIB_DEVICE_REVOKED                                                                     \
    "Another device of this account revoked this device: it no longer syncs, and what it "         \
    "changes stays on this device."

/* Error texts the host words in the person's language: a wrong account
 * password, and the pairing failures a person can act on. */
#define CORELIB_PASSWORD_NOT_CORRECT "The password is not correct."
#define CORELIB_PAIRING_LINK_INVALID "This pairing link is not valid."
#define CORELIB_PAIRING_LINK_EXPIRED                                                               \
    "The pairing link has expired; start the pairing again on the other device."
#define CORELIB_PAIRING_LINK_USED                                                                  \
    "This pairing link was already used; start the pairing again on the other device."
#define CORELIB_PAIRING_STOPPED_BY_OTHER                                                           \
    "The other device stopped the pairing, or the link has expired or was already used."
#define CORELIB_PAIRING_ENDED_BY_OTHER                                                             \
    "The other device ended the pairing; nothing was handed over."
#define CORELIB_ACCOUNT_ALREADY_HERE "This account is already on this device."

/* Error texts of a server (a sync, a server's status, adding a server,
 * pairing) the host words in the person's language. "%1" of
 * CORELIB_SERVER_ANSWERED_STATUS stands for the HTTP status. */
#define CORELIB_SERVER_UNREACHABLE "The server could not be reached."
/* Also what adding a server (call 47) answers when the server wants a user
 * name and password, or refused the ones given: the host then asks for them. */
#define CORELIB_SERVER_LOGIN_REFUSED "The server refused the user name or password."
#define CORELIB_SERVER_NO_SPACE "The server has no space left."
#define CORELIB_SERVER_TIMED_OUT "The server did not answer in time."
#define CORELIB_SERVER_CERTIFICATE "The server's certificate could not be verified."
#define CORELIB_SERVER_ANSWER_CUT "The server's answer was cut short."
#define CORELIB_SERVER_ANSWERED_STATUS "The server answered with an error (status %1)."
#define CORELIB_SERVER_FOLDER_MISSING "The server folder is missing or cannot be reached."
#define CORELIB_SERVER_FOLDER_NOT_CREATED "The server folder cannot be created."
#define CORELIB_SERVER_FOLDER_NOT_WRITABLE "The server folder cannot be written to."
#define CORELIB_SERVER_HOLDS_NO_ACCOUNT "The server holds no data of this account yet."
#define CORELIB_SERVER_ADDRESS_BLANK "The server address is empty or has surrounding blanks."
#define CORELIB_SERVER_ADDRESS_SCHEME "A server address must start with file:, https: or http:."
#define CORELIB_SERVER_ADDRESS_NO_HOST "The server address has no host."
#define CORELIB_SERVER_ALREADY_ADDED "The account already has this server."

/* What a sync says while another device's records wait because its clock is
 * more than a day ahead of this computer's. */
#define CORELIB_SYNC_CLOCK_AHEAD                                                                   \
    "Another device's clock is more than a day ahead of this computer's: what it wrote "           \
    "since waits until this computer's time comes within a day of it. Check the date and "         \
    "time on each device."

/* The error text of an import (call 76) whose file is not the chosen
 * program's export; "%1" stands for the program's name. */
#define CORELIB_NOT_AN_EXPORT "This is not a %1 export."

/* The other error texts of that import the host words in the person's
 * language. "%1" stands for a file's name inside an archive, the program's
 * name, a line, a count or a size; CORELIB_IMPORT_ROWS_REFUSED's for the
 * refused rows ("line 3: reason; credentials.csv line 9: reason"), and a
 * file the reader refuses as a whole names one of the CORELIB_CSV_ reasons
 * there. */
#define CORELIB_IMPORT_FILE_EMPTY "The file is empty."
#define CORELIB_IMPORT_ENTRY_EMPTY "The file %1 is empty."
#define CORELIB_IMPORT_FILE_NOT_TEXT "The file is not a text file."
#define CORELIB_IMPORT_ENTRY_NOT_TEXT "The file %1 is not a text file."
#define CORELIB_IMPORT_FILE_TOO_LARGE "The file is larger than 64 MiB."
#define CORELIB_IMPORT_FILE_CHANGED "The file changed while it was read."
#define CORELIB_IMPORT_ARCHIVE_TOO_MANY_ROWS "The archive holds more than 100,000 rows."
#define CORELIB_IMPORT_NO_CSV_IN_ARCHIVE                                                           \
    "The ZIP archive holds no CSV file; this is not a %1 export."
#define CORELIB_IMPORT_ROWS_REFUSED "The file cannot be imported: %1."
#define CORELIB_IMPORT_ENTRY_ROWS_REFUSED "The file %1 cannot be imported: %2."
#define CORELIB_IMPORT_TOO_MANY_VALUES                                                             \
    "Line %1 of the file holds more than 100 values that fit no field; the file cannot be "        \
    "imported."
#define CORELIB_IMPORT_TOO_MUCH_MEMORY                                                             \
    "The file would take too much memory to import; split it into smaller files."
#define CORELIB_CSV_TOO_MANY_ROWS "the file has more than 100,000 rows"
#define CORELIB_CSV_HEADER_TOO_WIDE "the header has more than 1,000 columns"
#define CORELIB_ZIP_NOT_AN_ARCHIVE "The file is not a ZIP archive."
#define CORELIB_ZIP_DAMAGED "The ZIP archive is damaged."
#define CORELIB_ZIP_ENTRY_CHECKSUM "An entry of the ZIP archive fails its checksum."
#define CORELIB_ZIP_OUT_OF_MEMORY "There is not enough memory to read the archive."
#define CORELIB_ZIP_UNREADABLE "The ZIP archive could not be read."
#define CORELIB_ZIP_COMPRESSION "The ZIP archive uses a compression this program cannot read."
#define CORELIB_ZIP_ENCRYPTED "The ZIP archive is encrypted; export it again without a password."
#define CORELIB_ZIP_NAME_OUTSIDE "The ZIP archive holds an entry whose name leads outside it."
#define CORELIB_ZIP_NAME_TWICE "The ZIP archive holds two entries of one name."
#define CORELIB_ZIP_TOO_MANY_ENTRIES "The ZIP archive holds more than %1 entries."
#define CORELIB_ZIP_ENTRY_TOO_LARGE "An entry of the ZIP archive unpacks to more than %1."
#define CORELIB_ZIP_TOO_LARGE "The ZIP archive unpacks to more than %1."

/* Error texts of a chosen file that cannot be read, for an import as for a
 * stored file. */
#define CORELIB_FILE_MISSING "The chosen file does not exist."
#define CORELIB_FILE_NOT_READABLE "The chosen file may not be read."
#define CORELIB_FILE_NOT_OPENED "The chosen file could not be opened."
#define CORELIB_FILE_READ_CUT "The chosen file could not be read to its end."
#define CORELIB_FILE_IS_FOLDER "The chosen path is a folder, not a file."
#define CORELIB_FILE_IS_PIPE                                                                       \
    "The chosen path is a pipe or a socket; only ordinary files can be stored."
#define CORELIB_FILE_IS_DEVICE "The chosen path is a device; only ordinary files can be stored."
#define CORELIB_FILE_NOT_ORDINARY "The chosen path is not an ordinary file."

/* Error texts of a folder file's import (calls 105 and 77) the host words in
 * the person's language. */
#define CORELIB_FOLDER_FILE_NOT_ONE "This is not a folder file."
#define CORELIB_FOLDER_FILE_DAMAGED "The folder file is damaged."
#define CORELIB_FOLDER_FILE_STRAY_ENTRY "The folder file holds an entry it should not."
#define CORELIB_FOLDER_FILE_HEADER_TOO_LARGE "The folder file's description is larger than 1 MiB."
#define CORELIB_FOLDER_FILE_KDF_COSTS                                                              \
    "The folder file asks for key derivation costs this app never uses."
#define CORELIB_FOLDER_FILE_FILE_MISSING "The folder file is missing a stored file."
#define CORELIB_FOLDER_FILE_NEWER "This folder file was made by a newer version."
#define CORELIB_FOLDER_FILE_PASSWORD_REFUSED "The password does not open this folder file."
#define CORELIB_FOLDER_FILE_REFUSED "This folder file cannot be imported."
#define CORELIB_FOLDER_ALREADY_HERE                                                                \
    "The account already has this folder; choose to overwrite it to replace it."

/* Error texts of a vCard import (call 80) the host words in the person's
 * language. A line or a card the reader refuses is named by its number and
 * the reason ("%2", "%3"), a sentence's end such as CORELIB_VCARD_NOT_UTF8. */
#define CORELIB_VCARD_FILE_TOO_LARGE "The contact file is larger than 64 MiB."
#define CORELIB_VCARD_TOO_MUCH_MEMORY                                                              \
    "The contact file would take too much memory to read; split it into smaller files."
#define CORELIB_VCARD_TOO_MANY_CARDS "The contact file holds more than 20,000 cards."
#define CORELIB_VCARD_NO_CARD "The file holds no contact card."
#define CORELIB_VCARD_LINE_REFUSED "Line %1 of the contact file %2"
#define CORELIB_VCARD_CARD_REFUSED "Contact card %1 (line %2) %3"
#define CORELIB_VCARD_NOT_UTF8 "is not UTF-8 text."

/* Action byte at the start of every reply. */
enum {
    CORELIB_ACTION_SUCCESS = 0,
    CORELIB_ACTION_ERROR = 1,
    CORELIB_ACTION_STREAM_END = 2,
    CORELIB_ACTION_PANIC = 3
};

/* A synchronous reply: the bytes stay the core library's until handed back
 * through corelib_free_sync_reply. 16 bytes: pointer, length, padding. */
typedef struct CoreLibSyncReply {
    uint8_t *data;
    int32_t len;
    int32_t _padding;
} CoreLibSyncReply;

/* A message posted to the host. The host copies the bytes before returning;
 * the core library keeps ownership of `data`. */
typedef struct CoreLibMessage {
    const uint8_t *data;
    int32_t len;
} CoreLibMessage;

/* Posts a message to a reply port; callable from any thread. Returns true
 * when the message was queued for that port. */
typedef bool (*CoreLibPostMessageFn)(int64_t port, const CoreLibMessage *message);

/* The host's native-API table handed to corelib_init_host_api. The core
 * library only records it; the layout belongs to the host. */
typedef struct CoreLibHostApi {
    uint32_t version;
    uint32_t reserved;
} CoreLibHostApi;

int32_t corelib_content_hash(void);
void corelib_store_post_message(CoreLibPostMessageFn post);
intptr_t corelib_init_host_api(const CoreLibHostApi *api);

uint8_t *corelib_buffer_new(int32_t capacity);
uint8_t *corelib_buffer_resize(uint8_t *buffer, int32_t old_capacity, int32_t new_capacity);
/* Frees a buffer that the host could not finish writing and never dispatched. */
void corelib_buffer_free(uint8_t *buffer, int32_t capacity);

void corelib_dispatch_async(int32_t call_id, int64_t port, uint8_t *buffer, int32_t capacity,
                            int32_t data_len);
CoreLibSyncReply corelib_dispatch_sync(int32_t call_id, uint8_t *buffer, int32_t capacity,
                                       int32_t data_len);
void corelib_free_sync_reply(CoreLibSyncReply reply);

/* Ends the core library before the host goes: stops accepting calls, ends
 * every stream, joins every thread and signs every account out (its keys
 * wiped). Returns once all of that is done; idempotent. Calls, buffers and
 * handle counts arriving afterwards are ignored safely (a synchronous call
 * answers a panic). */
void corelib_shutdown(void);

void tolvenmarrisca_handle_retain_AccountUser(void *handle);
void tolvenmarrisca_handle_release_AccountUser(void *handle);
void tolvenmarrisca_handle_retain_PairingAccept(void *handle);
void tolvenmarrisca_handle_release_PairingAccept(void *handle);
void tolvenmarrisca_handle_retain_Application(void *handle);
void tolvenmarrisca_handle_release_Application(void *handle);

#ifdef __cplusplus
}
#endif

#endif
