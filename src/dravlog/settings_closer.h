#pragma once

#include "app/core/user_settings.h"

// The store is the toolkit's global configuration object while it is open,
// and the toolkit deletes that object at its own clean-up: a command that
// opens it closes it first.
struct SettingsCloser
{
    ~SettingsCloser() { CloseUserSettings(); }
};
