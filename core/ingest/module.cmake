# Ingestion: PDF documents through poppler-cpp, text recognition through
# tesseract (with leptonica). tesseract runs its own OpenMP regions; each
# recognition worker switches them off, which needs the OpenMP runtime.
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_link_libraries(zorv_core PUBLIC PkgConfig::POPPLER_CPP PkgConfig::TESSERACT OpenMP::OpenMP_CXX)
