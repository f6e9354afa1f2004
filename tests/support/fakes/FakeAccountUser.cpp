/*
 * Defines a single function, the destructor, so a program that uses the fake must link this
 * source.
 */
#include "fakes/FakeAccountUser.h"

FakeAccountUser::~FakeAccountUser() = default;
