#pragma once

#include <functional>

namespace zorv::ingest {

// How far an import is, for a caller that shows it ("page N of M"). Only PDF
// imports report, once per page read, N counting up to M.
struct IngestProgress {
    int page = 0;       // pages done so far, from 1
    int pageCount = 0;  // pages the import reads
    // Pages whose drawing for text recognition failed or ran past its budget:
    // they keep their text layer and are not waited for.
    int skippedPages = 0;
};

// Called on the import's own threads, one call at a time.
using IngestProgressHandler = std::function<void(const IngestProgress&)>;

}  // namespace zorv::ingest
