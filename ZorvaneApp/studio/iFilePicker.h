#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/app_language.h"

namespace zorv {

// What the open panel for a book file asks of the windows.
struct BookFilePanelRequest {
    std::string title;
    // The studio's language, which the whole panel speaks.
    AppLanguage language = AppLanguage::spanish;
    // In the order offered: EPUB, PDF, plain text (Markdown is plain text too).
    std::vector<std::string> allowedExtensions;
    bool allowsMultipleSelection = false;
    bool canChooseDirectories = false;
};

// Lets the user pick one file; none when the user cancels.
class IFilePicker {
public:
    virtual ~IFilePicker() = default;
    virtual std::optional<std::filesystem::path> pickBookFile(
        const BookFilePanelRequest& request) = 0;
};

}  // namespace zorv
