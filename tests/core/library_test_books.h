/*
 * Builds book and beat records for the library tests from the shared plain ones, filling in the
 * fields these tests care about. Callers give ids, pages and texts; titles, chapters and the
 * English text have defaults.
 */
#pragma once

#include <cstdint>
#include <string>

#include "model/book_record.h"
#include "model/scene_beat.h"
#include "support/temp_home.h"
#include "support/test_books.h"

namespace zorv::testbooks {

// A plain imported book with the given pages and bookmark.
inline BookRecord makeBook(const std::string& id, std::int64_t totalPages, std::int64_t bookmark,
                           double addedAt, const std::string& titleES = "Libro de prueba",
                           const std::string& titleEN = "Test book") {
    BookRecord book = testing_support::plainBook(id, totalPages, bookmark, addedAt);
    book.titleES = titleES;
    book.titleEN = titleEN;
    book.author = "Autora Anónima";
    // The path is derived from the id, so books with different ids never share a source path.
    book.sourcePath = std::string("/home/lectora/libros/") + id + ".txt";
    return book;
}

// Beats that take the default English text differ only in their Spanish one, which keeps ranking
// tests easy to reason about.
inline SceneBeat makeBeat(const std::string& bookId, std::int64_t beatIndex, std::int64_t page,
                          const std::string& textES, const std::string& textEN = "english text",
                          const std::string& chapterES = "Capítulo 1",
                          const std::string& chapterEN = "Chapter 1") {
    SceneBeat beat = testing_support::plainBeat(bookId, beatIndex, page, textES, textEN);
    beat.chapterTitleES = chapterES;
    beat.chapterTitleEN = chapterEN;
    return beat;
}

// A fresh temporary folder, removed at the end of the test.
using TempFolder = testing_support::TempHome;

}  // namespace zorv::testbooks
