# zlib: raw DEFLATE of ZIP members.
find_package(ZLIB REQUIRED)
target_link_libraries(zorv_core PUBLIC ZLIB::ZLIB)
