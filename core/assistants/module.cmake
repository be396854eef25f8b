# The installed bridge's location goes into the assistants' entries.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/zorvane_mcp_auto_configurator.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS ZORV_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}")
