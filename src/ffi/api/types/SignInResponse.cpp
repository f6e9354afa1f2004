/*
 * Describes SignInResponse to the value codec, its seven fields in declaration order.
 */
#include "ffi/api/types/SignInResponse.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SignInResponse, account, documentCount, folders, currentDevice, servers, devices,
           messageCount)
