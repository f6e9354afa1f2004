#pragma once

// TVM_FOR_EACH(macro, context, a, b, c) expands to
// macro(context, a) macro(context, b) macro(context, c), for up to 340
// arguments. The rescans of TVM_DETAIL_EXPAND let the helper call itself.
#define TVM_DETAIL_PARENS ()
#define TVM_DETAIL_EXPAND(...)                                                                     \
    TVM_DETAIL_EXPAND4(TVM_DETAIL_EXPAND4(TVM_DETAIL_EXPAND4(TVM_DETAIL_EXPAND4(__VA_ARGS__))))
#define TVM_DETAIL_EXPAND4(...)                                                                    \
    TVM_DETAIL_EXPAND3(TVM_DETAIL_EXPAND3(TVM_DETAIL_EXPAND3(TVM_DETAIL_EXPAND3(__VA_ARGS__))))
#define TVM_DETAIL_EXPAND3(...)                                                                    \
    TVM_DETAIL_EXPAND2(TVM_DETAIL_EXPAND2(TVM_DETAIL_EXPAND2(TVM_DETAIL_EXPAND2(__VA_ARGS__))))
#define TVM_DETAIL_EXPAND2(...)                                                                    \
    TVM_DETAIL_EXPAND1(TVM_DETAIL_EXPAND1(TVM_DETAIL_EXPAND1(TVM_DETAIL_EXPAND1(__VA_ARGS__))))
#define TVM_DETAIL_EXPAND1(...) __VA_ARGS__

#define TVM_FOR_EACH(macro, context, ...)                                                          \
    __VA_OPT__(TVM_DETAIL_EXPAND(TVM_DETAIL_FOR_EACH_STEP(macro, context, __VA_ARGS__)))
#define TVM_DETAIL_FOR_EACH_STEP(macro, context, first, ...)                                       \
    macro(context, first)                                                                          \
        __VA_OPT__(TVM_DETAIL_FOR_EACH_AGAIN TVM_DETAIL_PARENS(macro, context, __VA_ARGS__))
#define TVM_DETAIL_FOR_EACH_AGAIN() TVM_DETAIL_FOR_EACH_STEP
