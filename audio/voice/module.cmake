# Spoken questions: pocketsphinx for live recognition, FFTW for the log-mel front end
# and, when Debian's libtorch-dev is installed, TorchScript for neural transcription.
pkg_check_modules(ZORV_POCKETSPHINX REQUIRED pocketsphinx)
pkg_check_modules(ZORV_FFTW REQUIRED IMPORTED_TARGET fftw3f)

# Debian's pocketsphinx.pc lists an include folder that does not exist; an imported
# target refuses missing folders, so keep only those that are there.
set(zorv_pocketsphinx_includes)
foreach(dir ${ZORV_POCKETSPHINX_INCLUDE_DIRS})
  if(IS_DIRECTORY ${dir})
    list(APPEND zorv_pocketsphinx_includes ${dir})
  endif()
endforeach()
target_include_directories(zorv_audio SYSTEM PRIVATE ${zorv_pocketsphinx_includes})
target_link_directories(zorv_audio PUBLIC ${ZORV_POCKETSPHINX_LIBRARY_DIRS})
target_link_libraries(zorv_audio PRIVATE ${ZORV_POCKETSPHINX_LIBRARIES} PkgConfig::ZORV_FFTW)

# GLOBAL: the targets that link zorv_audio live in other folders.
find_package(Torch QUIET GLOBAL)
option(ZORV_WITH_TORCH "Neural transcription of spoken questions with libtorch" ${Torch_FOUND})
if(ZORV_WITH_TORCH)
  if(NOT Torch_FOUND)
    message(FATAL_ERROR "ZORV_WITH_TORCH is on but libtorch was not found (Debian: libtorch-dev)")
  endif()
  target_compile_definitions(zorv_audio PUBLIC ZORV_WITH_TORCH=1)
  # Public: the tests build their own tiny models with it.
  target_link_libraries(zorv_audio PUBLIC ${TORCH_LIBRARIES})
  message(STATUS "Neural transcription: libtorch ${Torch_VERSION}")
else()
  message(STATUS "Neural transcription: off (libtorch not found)")
endif()
