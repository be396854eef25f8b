#pragma once

#include <string>

#include "model/app_language.h"
#include "model/enums.h"
#include "model/uuid.h"

namespace zorv {

// The description of a refused protected file. Each construction draws a
// fresh `id`, so two detections of the same file never compare equal.
struct DRMDetectionInfo {
    DRMDetectionInfo(std::string fileName, BookSourceFormat format, std::string reasonES,
                     std::string reasonEN);

    Uuid id;
    std::string fileName;  // with its extension, without its folder
    BookSourceFormat format;
    std::string reasonES;
    std::string reasonEN;

    const std::string& reason(AppLanguage language) const {
        return language == AppLanguage::english ? reasonEN : reasonES;
    }

    friend bool operator==(const DRMDetectionInfo& a, const DRMDetectionInfo& b);
};

}  // namespace zorv
