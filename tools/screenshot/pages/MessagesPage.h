#pragma once

#include "Page.h"

// The system messages above the transfers page, over the account fake.
Page messagesPage();
