# libuuid: random identifiers of messages, citations and DRM detections.
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
target_link_libraries(zorv_core PUBLIC PkgConfig::UUID)
