#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "error/zorv_error.h"

// File steps shared by the writers of the assistants' configuration files.
namespace zorv::assistants {

// Writes `bytes` as a new regular file at `url`, owner-only (0600) from its
// creation: whatever was at `url` (an older copy, a symbolic link) is removed
// first, never written through. A copy left half-written is removed. Throws
// std::filesystem::filesystem_error.
void writeOwnerOnlyCopy(const std::filesystem::path& url, std::string_view bytes);

// "Zorvane.Config" code 1: a configuration file that was read but cannot be
// understood, named by its last path component.
ZorvError unreadableConfigError(const std::filesystem::path& url);

}  // namespace zorv::assistants
