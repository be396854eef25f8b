#pragma once

#include <string>
#include <variant>
#include <vector>

#include "model/book_record.h"
#include "model/drm_detection_info.h"
#include "model/scene_beat.h"

namespace zorv {

// The file was read.
struct IngestionSuccess {
    BookRecord book;
    std::vector<SceneBeat> beats;  // in reading order
    double elapsedMs;              // wall-clock time of the ingestion
};

// The file is protected and was refused without reading its protected content.
struct IngestionDrmProtected {
    DRMDetectionInfo info;
};

// The file could not be used; the messages say why, one per language.
struct IngestionFailure {
    std::string messageES;
    std::string messageEN;
};

// The result of one ingestion, taken apart by the caller case by case.
using BookIngestionOutcome =
    std::variant<IngestionSuccess, IngestionDrmProtected, IngestionFailure>;

}  // namespace zorv
