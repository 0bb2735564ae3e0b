#pragma once

// How Windows spells the files the log-file streams treat apart; shared by
// platform_file_win.cpp and save_target_win.cpp only.

#include <string>

/// Whether the name stands for a device rather than a file: the device
/// namespace ("\\.\COM3") or a reserved name such as CON, NUL or COM1 as
/// its last part, with or without an extension.
bool IsWindowsDeviceName(const std::wstring& name);

/// Whether the name is that of a named pipe ("\\.\pipe\NAME").
bool IsWindowsPipeName(const std::wstring& name);

/// ERROR_DIRECTORY_NOT_SUPPORTED ("An operation is not supported on a
/// directory."), which older headers lack: a folder named as a file.
constexpr int kFolderNamedError = 336;
