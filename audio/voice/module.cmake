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

# The TorchScript runner is a module of its own, opened on the first model load, so that
# neither the program's start nor the tests that never transcribe load libtorch's
# hundreds of libraries. Its sources stay out of zorv_audio.
get_target_property(zorv_audio_sources zorv_audio SOURCES)
list(FILTER zorv_audio_sources EXCLUDE REGEX "/voice/torch_plugin/")
set_property(TARGET zorv_audio PROPERTY SOURCES ${zorv_audio_sources})

# GLOBAL: the test that builds tiny models links libtorch from another folder.
find_package(Torch QUIET GLOBAL)
option(ZORV_WITH_TORCH "Neural transcription of spoken questions with libtorch" ${Torch_FOUND})
if(ZORV_WITH_TORCH)
  if(NOT Torch_FOUND)
    message(FATAL_ERROR "ZORV_WITH_TORCH is on but libtorch was not found (Debian: libtorch-dev)")
  endif()
  set(ZORV_TORCH_LIBRARIES ${TORCH_LIBRARIES} CACHE INTERNAL "libtorch, for the tests that build models")
  add_library(zorv_voice_torch MODULE
              ${CMAKE_CURRENT_LIST_DIR}/torch_plugin/torch_transcription_plugin.cpp
              ${CMAKE_CURRENT_LIST_DIR}/log_mel_front_end.cpp)
  target_include_directories(zorv_voice_torch PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(zorv_voice_torch PRIVATE ${TORCH_LIBRARIES} PkgConfig::ZORV_FFTW)
  set_target_properties(zorv_voice_torch PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  zorv_target_warnings(zorv_voice_torch)
  add_dependencies(zorv_audio zorv_voice_torch)
  target_compile_definitions(zorv_audio PRIVATE ZORV_WITH_TORCH=1
                             ZORV_VOICE_TORCH_MODULE="$<TARGET_FILE:zorv_voice_torch>")
  target_link_libraries(zorv_audio PRIVATE ${CMAKE_DL_LIBS})
  message(STATUS "Neural transcription: libtorch ${Torch_VERSION}")
else()
  message(STATUS "Neural transcription: off (ZORV_WITH_TORCH; Debian: libtorch-dev)")
endif()
