/* Test-only exports of the scripted core library. Tests queue the replies it
 * gives and read back what the bridge sent it. */
#ifndef TVM_SCRIPTED_CORELIB_H
#define TVM_SCRIPTED_CORELIB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets queued replies, records and counters; keeps the post function and tag. */
typedef void (*tvmtest_reset_fn)(void);
/* The tag corelib_content_hash answers from now on. */
typedef void (*tvmtest_set_content_hash_fn)(int32_t hash);
/* Queues the next reply to the call with this id. reported_len is the length
 * a synchronous reply claims (normally len); an async reply ignores it. */
typedef void (*tvmtest_queue_reply_fn)(int32_t call_id, const uint8_t *data, int32_t len,
                                       int32_t reported_len);
/* The next call with this id gets no reply at all. */
typedef void (*tvmtest_queue_silence_fn)(int32_t call_id);
/* How many dispatches were recorded, and the one at index: fills the call id,
 * port (0 for sync), capacity and data length, copies up to max argument
 * bytes and answers the number of argument bytes. */
typedef int32_t (*tvmtest_dispatch_count_fn)(void);
typedef int32_t (*tvmtest_dispatch_fn)(int32_t index, int32_t *call_id, int64_t *port,
                                       int32_t *capacity, int32_t *length, uint8_t *bytes,
                                       int32_t max);
/* A named counter: "buffer_new", "buffer_resize", "buffer_free", "buffer_free_wiped"
 * (a buffer freed with every byte zero), "sync_free",
 * "store_post_message", "init_host_api", "retain_<Type>", "release_<Type>". */
typedef int32_t (*tvmtest_counter_fn)(const char *name);
/* The growth requests in order: fills old and new capacity of the one at index. */
typedef int32_t (*tvmtest_resize_fn)(int32_t index, int32_t *old_capacity, int32_t *new_capacity);
/* The pointer of the last retain or release of a handle type. */
typedef uint64_t (*tvmtest_last_handle_fn)(const char *name);
/* Posts a message to a port from another thread through the stored post
 * function and answers its result. */
typedef int32_t (*tvmtest_post_fn)(int64_t port, const uint8_t *data, int32_t len);

#ifdef __cplusplus
}
#endif

#endif
