// The large library both the index and the bridge benchmarks measure: 300
// books of 400 beats, four beats a page, every text drawn from one fixed seed
// so that every run, and both programs, store the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "library/zorvane_index.h"
#include "support/test_books.h"

namespace zorv::bench {

inline constexpr int kBooks = 300;
inline constexpr int kBeatsPerBook = 400;
inline constexpr int kBeatsPerPage = 4;
inline constexpr std::uint64_t kLibrarySeed = 20260101;

// Deterministic pseudo-random numbers, the same library on every run.
struct Lcg {
    std::uint64_t state;
    std::uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
    std::size_t below(std::size_t n) { return next() % n; }
};

inline constexpr const char* kWordsES[] = {
    "casa",   "mar",    "viento", "puerta",   "ventana", "río",   "montaña", "ciudad", "calle",
    "árbol",  "piedra", "fuego",  "agua",     "sombra",  "voz",   "mano",    "carta",  "libro",
    "pueblo", "campo",  "cielo",  "estrella", "mañana",  "tarde", "jardín",  "muro"};
inline constexpr const char* kWordsEN[] = {
    "house",   "sea",   "wind", "door",  "window",  "river",   "mountain", "city",   "street",
    "tree",    "stone", "fire", "water", "shadow",  "voice",   "hand",     "letter", "book",
    "village", "field", "sky",  "star",  "morning", "evening", "garden",   "wall"};

// Each language's sentence holds "noche" 95% of the time, "camino" and "canción"
// 1%, "reloj" and "tren" 0.5% each, "zafiro" 0.01%; a beat has two sentences.
inline std::string sentence(Lcg& rng, bool spanish) {
    std::string text;
    const int words = 12 + static_cast<int>(rng.below(10));
    for (int i = 0; i < words; ++i) {
        if (!text.empty()) text += ' ';
        text += spanish ? kWordsES[rng.below(std::size(kWordsES))]
                        : kWordsEN[rng.below(std::size(kWordsEN))];
    }
    if (rng.below(100) < 95) text += spanish ? " en la noche" : " at night noche";
    if (rng.below(100) == 0) text += spanish ? " por el camino" : " along the camino";
    if (rng.below(100) == 0) text += spanish ? " una canción" : " a song canción";
    if (rng.below(200) == 0) text += spanish ? " con un reloj" : " with a clock reloj";
    if (rng.below(200) == 0) text += spanish ? " junto al tren" : " by the train tren";
    if (rng.below(10000) == 0) text += spanish ? " y un zafiro" : " and a sapphire zafiro";
    return text + ".";
}

inline BookRecord makeBook(const std::string& id, std::int64_t pages, double addedAt) {
    BookRecord book = testing_support::plainBook(id, pages, 1, addedAt);
    book.anchorProfile = AnchorPhotoProfile{"studio_hero", "", "", "", "", "", ""};
    return book;
}

inline std::vector<SceneBeat> makeBeats(const std::string& bookId, int count, Lcg& rng) {
    std::vector<SceneBeat> beats;
    beats.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string textES = sentence(rng, true);
        SceneBeat beat = testing_support::plainBeat(bookId, i, 1 + i / kBeatsPerPage, textES,
                                                    sentence(rng, false));
        beat.chapterIndex = 1 + i / 40;
        beat.chapterTitleES = "Capítulo";
        beat.chapterTitleEN = "Chapter";
        beats.push_back(std::move(beat));
    }
    return beats;
}

// Stores the whole library (kBooks books of kBeatsPerBook beats) into index.
inline void fillLargeLibrary(ZorvaneIndex& index) {
    Lcg rng{kLibrarySeed};
    for (int b = 0; b < kBooks; ++b) {
        const std::string id = "book-" + std::to_string(b);
        index.upsert(makeBook(id, kBeatsPerBook / kBeatsPerPage, 1000.0 + b),
                     makeBeats(id, kBeatsPerBook, rng));
    }
}

}  // namespace zorv::bench
